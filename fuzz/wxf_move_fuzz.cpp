// The WXF move reader (and the ICCS one beside it) on any text and board, with the WXF and ICCS
// writers on what they read. Input: the side to move, a count of pieces to change on the
// initial position, (square, piece) byte pairs, then the move text.
//
// What must hold: a text the reader takes has WXF's form; every candidate moves a piece of the
// side from where it stands to another point of the board and captures what stands there; and
// on a board the engine accepts, the WXF and ICCS texts written for a candidate read back to it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/text/wxf_notation.h"
#include "fuzz_common.h"
#include "game/notation.h"

namespace {

bool same(GuiMove a, GuiMove b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::engine();  // the board tables, filled once
  if (size < 2) return 0;
  const int side = data[0] & 1;
  size_t changes = data[1];
  size_t at = 2;
  GuiBoard board;
  std::memcpy(board.squares, initial_position, BOARD_SQUARES);
  for (; changes > 0 && at + 1 < size; --changes, at += 2) {
    board.squares[data[at] % BOARD_SQUARES] = static_cast<int8_t>(data[at + 1] % 15 - 7);
  }
  at = std::min(at, size);
  const std::string_view text(reinterpret_cast<const char*>(data) + at, size - at);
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
