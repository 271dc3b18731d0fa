/*
 * Holds the initial board and the validation a set-up must pass. board_refusal counts pieces per
 * side and kind. It also checks that each king, advisor, elephant and pawn stands on a point it
 * can reach. position_refusal adds the kings-facing and wrong-side-in-check tests on a position
 * built from the board.
 */
#include "engine/board/start_position.h"

#include <memory>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/tables.h"

// File by file, rank 0 to rank 9.
const int8_t initial_position[BOARD_SQUARES] = {
    2, 0, 0, 7, 0, 0, -7, 0,  0, -2,  // file 0
    3, 0, 4, 0, 0, 0, 0,  -4, 0, -3,  // file 1
    6, 0, 0, 7, 0, 0, -7, 0,  0, -6,  // file 2
    5, 0, 0, 0, 0, 0, 0,  0,  0, -5,  // file 3
    1, 0, 0, 7, 0, 0, -7, 0,  0, -1,  // file 4
    5, 0, 0, 0, 0, 0, 0,  0,  0, -5,  // file 5
    6, 0, 0, 7, 0, 0, -7, 0,  0, -6,  // file 6
    3, 0, 4, 0, 0, 0, 0,  -4, 0, -3,  // file 7
    2, 0, 0, 7, 0, 0, -7, 0,  0, -2,  // file 8
};

namespace {

bool pawn_may_stand(int square, int side) {
  // Ranks are counted from the side's own back rank, so Black's rank 6 is its own rank 3.
  const int own_rank = side == SIDE_RED ? rank_of[square] : 9 - rank_of[square];
  if (own_rank < 3) return false;
  // Before the river (own ranks 3 and 4) a pawn only moves forward, so it stays on the even files
  // it starts on; from own rank 5 on, any file is possible. A Red pawn on square 13 (file 1, rank
  // 3) is refused.
  return own_rank >= 5 || file_of[square] % 2 == 0;
}

}  // namespace

const char* board_refusal(const int8_t board[BOARD_SQUARES]) {
  // Rows follow the side value, Black's first; column 0 is never read because empty squares are
  // skipped.
  static const char* const too_many[2][8] = {
      {nullptr, "Black has more than one king", "Black has more than 2 rooks",
       "Black has more than 2 knights", "Black has more than 2 cannons",
       "Black has more than 2 advisors", "Black has more than 2 elephants",
       "Black has more than 5 pawns"},
      {nullptr, "Red has more than one king", "Red has more than 2 rooks",
       "Red has more than 2 knights", "Red has more than 2 cannons", "Red has more than 2 advisors",
       "Red has more than 2 elephants", "Red has more than 5 pawns"},
  };
  int count[2][8] = {};
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int code = board[s];
    if (code == 0) continue;
    // Codes are bounded before they index the count arrays.
    if (code < -PAWN || code > PAWN) return "a square holds an unknown piece code";
    const int side = code > 0 ? SIDE_RED : SIDE_BLACK;
    const int kind = code > 0 ? code : -code;
    // Counts are checked as they grow, so the first excess piece met in square order is reported.
    if (++count[side][kind] > indices_of_kind[kind]) return too_many[side][kind];
    switch (kind) {
      case KING:
        if (!palace_point(s, side))
          return side == SIDE_RED ? "the Red king stands outside its palace"
                                  : "the Black king stands outside its palace";
        break;
      case ADVISOR:
        if (!advisor_point(s, side))
          return side == SIDE_RED ? "a Red advisor stands off the advisor points"
                                  : "a Black advisor stands off the advisor points";
        break;
      case ELEPHANT:
        if (!elephant_point(s, side))
          return side == SIDE_RED ? "a Red elephant stands off the elephant points"
                                  : "a Black elephant stands off the elephant points";
        break;
      case PAWN:
        if (!pawn_may_stand(s, side))
          return side == SIDE_RED ? "a Red pawn stands where no pawn can get"
                                  : "a Black pawn stands where no pawn can get";
        break;
    }
  }
  // A missing king can only be known after every square is read.
  if (count[SIDE_RED][KING] == 0) return "Red has no king";
  if (count[SIDE_BLACK][KING] == 0) return "Black has no king";
  return nullptr;
}

const char* position_refusal(const int8_t board[BOARD_SQUARES], int side) {
  if (const char* reason = board_refusal(board)) return reason;
  auto pos = std::make_unique<Position>();
  set_up_position(pos.get(), board);
  // The board must pass board_refusal before set_up_position derives the rest of the position from
  // it.
  if (kings_facing(pos.get())) return "the kings face each other";
  // The side that just moved cannot have left its own king attacked, so the side not to move must
  // not be in check.
  if (side_in_check(pos.get(), side ^ 1))
    return side == SIDE_RED ? "Black is in check with Red to move"
                            : "Red is in check with Black to move";
  return nullptr;
}
