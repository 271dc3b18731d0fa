// The FEN readers on any text: the engine's (protocols, tervalo) and the game file's FEN tag.
// What must hold: a FEN that reads writes back to a FEN that reads to the same board and side,
// and a position the engine accepts can be set up and asked for its moves.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/board/fen.h"
#include "fuzz_common.h"
#include "game/pgn_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = fuzz::engine();
  const std::string text(reinterpret_cast<const char*>(data), size);

  FenPosition position{};
  if (parse_fen(text, &position) == nullptr) {
    FenPosition again{};
    if (parse_fen(format_fen(position.board, position.side), &again) != nullptr ||
        std::memcmp(again.board, position.board, BOARD_SQUARES) != 0 || again.side != position.side)
      fuzz::fail("a FEN written from a read FEN reads differently");
    if (position_refusal(position.board, position.side) == nullptr) {
      if (engine.set_board(position.board) != 1)
        fuzz::fail("an accepted position cannot be set up");
      (void)engine.game_status(position.side);
      (void)engine.side_gives_check(position.side);
    }
  }

  GuiBoard board;
  int first_side = SIDE_RED;
  if (read_fen_tag_value(text, &board, &first_side) == nullptr) {
    GuiBoard again;
    int again_side = SIDE_RED;
    if (read_fen_tag_value(fen_tag_value(board, first_side), &again, &again_side) != nullptr ||
        std::memcmp(again.squares, board.squares, BOARD_SQUARES) != 0 || again_side != first_side)
      fuzz::fail("a FEN tag written from a read tag reads differently");
  }

  int from = 0, to = 0;
  if (iccs_squares(text, &from, &to) &&
      (from < 0 || from >= BOARD_SQUARES || to < 0 || to >= BOARD_SQUARES))
    fuzz::fail("ICCS squares off the board");
  return 0;
}
