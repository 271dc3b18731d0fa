#include "game/handicap.h"

#include <cstring>
#include <iterator>

#include "engine/board/start_position.h"

namespace {

// Squares of Red's pieces in the initial position (file * 10 + rank).
constexpr int LEFT_ROOK = 0, RIGHT_ROOK = 80, LEFT_KNIGHT = 10, RIGHT_KNIGHT = 70;
constexpr int LEFT_CANNON = 12, RIGHT_CANNON = 72;
constexpr int PAWN_C = 23, PAWN_E = 43, PAWN_G = 63;

// A square seen from the other side of the board: files and ranks turned round.
constexpr int turned(int square) {
  return BOARD_SQUARES - 1 - square;
}

}  // namespace

const HandicapPreset HANDICAP_PRESETS[] = {
    {"让单马", {LEFT_KNIGHT}, 1},
    {"让双马", {LEFT_KNIGHT, RIGHT_KNIGHT}, 2},
    {"让单车", {LEFT_ROOK}, 1},
    {"让车马", {LEFT_ROOK, LEFT_KNIGHT}, 2},
    {"让双车", {LEFT_ROOK, RIGHT_ROOK}, 2},
    {"让九子",
     {LEFT_ROOK, RIGHT_ROOK, LEFT_KNIGHT, RIGHT_KNIGHT, LEFT_CANNON, RIGHT_CANNON, PAWN_C, PAWN_E,
      PAWN_G},
     9},
};
const size_t HANDICAP_PRESET_COUNT = std::size(HANDICAP_PRESETS);

GuiBoard handicap_board(const HandicapPreset& preset, int giving_side) {
  GuiBoard board;
  std::memcpy(board.squares, initial_position, BOARD_SQUARES);
  for (int i = 0; i < preset.count; ++i) {
    const int square = preset.squares[i];
    board.squares[giving_side == SIDE_RED ? square : turned(square)] = 0;
  }
  return board;
}
