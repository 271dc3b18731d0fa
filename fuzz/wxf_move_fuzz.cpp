// The WXF move reader (and the ICCS one beside it) on any text and board, with the WXF and ICCS
// writers on what they read. Input: a board and a move text (move_input.h).
//
// What must hold: a text the reader takes has WXF's form; every candidate moves a piece of the
// side from where it stands to another point of the board and captures what stands there; and
// on a board the engine accepts, the WXF and ICCS texts written for a candidate read back to it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/text/wxf_notation.h"
#include "fuzz_common.h"
#include "game/notation.h"
#include "move_input.h"

namespace {

bool same(GuiMove a, GuiMove b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::engine();  // the board tables, filled once
  const std::optional<fuzz::MoveInput> input = fuzz::read_move_input(data, size);
  if (!input) return 0;
  const auto& [side, board, text] = *input;
  // The text as the readers see it: without the spaces around it, of either width.
  std::string_view trimmed = text;
  for (bool cut = true; cut;) {
    cut = false;
    for (std::string_view space : {std::string_view(" "), std::string_view("\xE3\x80\x80")}) {
      if (trimmed.starts_with(space)) {
        trimmed.remove_prefix(space.size());
        cut = true;
      }
      if (trimmed.ends_with(space)) {
        trimmed.remove_suffix(space.size());
        cut = true;
      }
    }
  }

  const NotationReading reading = read_wxf_move(board.squares, text, side);
  if (reading.count > 0 && !is_wxf_move_text(text)) fuzz::fail("a move read from no WXF form");
  if ((reading.count == 0) != (reading.failure != nullptr)) fuzz::fail("no move without a reason");

  const bool accepted = board_refusal(board.squares) == nullptr;
  for (const GuiMove move : ParseMoveCandidates(board, text, side)) {
    if (move.from < 0 || move.from >= BOARD_SQUARES || move.to < 0 || move.to >= BOARD_SQUARES ||
        move.from == move.to)
      fuzz::fail("a candidate leaves the board");
    if (board.squares[move.from] != move.piece || move.piece == 0 ||
        (move.piece > 0) != (side == SIDE_RED))
      fuzz::fail("a candidate moves no piece of the side");
    if (board.squares[move.to] != move.captured) fuzz::fail("a candidate's capture is wrong");
    (void)BriefMoveText(move, Notation::WXF);
    if (!accepted || (move.captured != 0 && (move.captured > 0) == (move.piece > 0))) continue;
    // ICCS names any pair of squares, WXF only the steps a piece can take.
    const bool stepped = notation_of_text(trimmed) == Notation::WXF;
    for (Notation notation : {Notation::WXF, Notation::ICCS}) {
      if (notation == Notation::WXF && !stepped) continue;
      const std::vector<GuiMove> back =
          ParseMoveCandidates(board, MoveText(board, move, notation), side);
      if (std::none_of(back.begin(), back.end(), [&](GuiMove m) { return same(m, move); }))
        fuzz::fail("a written move does not read back to itself");
    }
  }
  return 0;
}
