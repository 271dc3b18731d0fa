#pragma once
// How the library stores a game's moves and the moves of its position index, and the replay of
// stored moves on a board. Stored bytes come from a file that may be damaged, so every reading
// checks what it reads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/gui_move.h"

// The main line: two bytes a move, from-square then to-square.
std::string encode_moves(const std::vector<GuiMove>& moves);

// The index's move word: 0 for none, else 1 + from * 90 + to.
int index_move_code(int from, int to);
// False for a word no move has.
bool index_move_squares(int64_t code, int* from, int* to);

// A game's start as the library stores it: NULL (empty) for the initial position with Red to
// move, else a FEN tag value.
std::string start_fen_of(const GuiBoard& start, int first_side);
// False when the stored text gives no position the rules allow.
bool start_of_fen(const std::string& fen, GuiBoard* start, int* first_side);

// Plays stored moves on `board`, calling step(move, ply) with the move made (piece and capture
// filled in) and the ply after it; the replay ends early when step returns false. Stops and
// returns false at a move that does not move a piece of the side to move; `side` ends as the
// side to move after the last move played.
template <typename Step>
bool replay_moves(std::string_view stored, GuiBoard& board, int& side, Step step) {
  const size_t count = stored.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    const int from = static_cast<unsigned char>(stored[2 * i]);
    const int to = static_cast<unsigned char>(stored[2 * i + 1]);
    if (from >= BOARD_SQUARES || to >= BOARD_SQUARES || from == to) {
      return false;
    }
    const int8_t piece = board.squares[from];
    const int8_t captured = board.squares[to];
    const int sign = side == SIDE_RED ? 1 : -1;
    if (piece * sign <= 0 || captured * sign > 0) {
      return false;
    }
    board.squares[from] = 0;
    board.squares[to] = piece;
    side ^= 1;
    if (!step(GuiMove{piece, captured, static_cast<int8_t>(from), static_cast<int8_t>(to)},
              static_cast<int>(i) + 1)) {
      return true;
    }
  }
  return stored.size() % 2 == 0;
}
