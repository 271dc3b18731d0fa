// ParseMoveText and ParseMoveCandidates on any text and board, with MoveText and BriefMoveText
// on what they read. Input: a board and a move text (move_input.h).
//
// What must hold: ParseMoveText gives the first candidate; every candidate moves a piece of the
// side from where it stands to a point of the board and captures what stands there; and on a
// board the engine accepts, the text MoveText writes for a candidate reads back to that move.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "game/notation.h"
#include "move_input.h"

namespace {

bool on_board(int square) {
  return square >= 0 && square < BOARD_SQUARES;
}

bool same(GuiMove a, GuiMove b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::engine();  // the board tables
  const std::optional<fuzz::MoveInput> input = fuzz::read_move_input(data, size);
  if (!input) return 0;
  const auto& [side, board, text] = *input;

  const std::optional<GuiMove> parsed = ParseMoveText(board, text, side);
  const std::vector<GuiMove> candidates = ParseMoveCandidates(board, text, side);
  if (parsed.has_value() != !candidates.empty()) fuzz::fail("ParseMoveText and candidates differ");
  if (parsed && !same(*parsed, candidates.front()))
    fuzz::fail("ParseMoveText is not the first candidate");

  const bool accepted = board_refusal(board.squares) == nullptr;
  for (const GuiMove move : candidates) {
    if (!on_board(move.from) || !on_board(move.to) || move.from == move.to)
      fuzz::fail("a candidate leaves the board");
    if (board.squares[move.from] != move.piece || move.piece == 0 ||
        (move.piece > 0) != (side == SIDE_RED))
      fuzz::fail("a candidate moves no piece of the side");
    if (board.squares[move.to] != move.captured) fuzz::fail("a candidate's capture is wrong");
    (void)BriefMoveText(move);
    const std::string written = MoveText(board, move);
    if (!accepted) continue;
    const std::vector<GuiMove> back = ParseMoveCandidates(board, written, side);
    if (std::none_of(back.begin(), back.end(), [&](GuiMove m) { return same(m, move); }))
      fuzz::fail("MoveText writes a text that does not read back to its move");
  }
  return 0;
}
