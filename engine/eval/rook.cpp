/*
 * Scores rooks, Red minus Black. evaluate_rooks runs side_rooks once per side with that side's
 * square table and subtracts Black's result. It then checks every pairing of a Red rook with a
 * Black rook for a single knight or cannon standing between them on a shared file or rank.
 * side_rooks fills a two-entry totals array per side with each rook's file-plus-rank freedom, and
 * the file test reads those totals, so both side_rooks calls must come before the pair loop. In
 * the screen terms the piece's code decides the sign: a positive-code screen gives the weight
 * negated, a negative-code screen gives it as is.
 */
#include "engine/eval/rook.h"

#include "engine/board/attacks.h"
#include "engine/eval/board_questions.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/line_counts.h"

namespace {

// One side's rooks on their own; `totals` receives each rook's mobility total (0 when absent).
template <int Side>
int side_rooks(const Position* pos, const EvalWeights& w, const SquareTable& table, int totals[2]) {
  // The side's two rooks sit at consecutive piece-list positions starting here.
  const int first = side_index(BLACK_ROOK_INDEX, Side);
  int score = 0;
  for (int i = 0; i < 2; ++i) {
    // Zeroed before the absence check, so a missing rook reports 0, which fails the idle-pair test
    // (> 5) and the partner-total tests.
    totals[i] = 0;
    const int s = piece_square_of(pos, first + i);
    if (s == NO_SQUARE) continue;
    score += table[s];
    const int file_free = file_freedom(pos, s);
    // Captures count along the rank but not along the file.
    const int rank_free = rank_empty_count(pos, s) + is_enemy(left_code(pos, s, 0), Side) +
                          is_enemy(right_code(pos, s, 0), Side);
    // Example: file freedom 3 and rank freedom 2 give a total of 5, which picks
    // rook_low_mobility[5] below.
    const int total = file_free + rank_free;
    totals[i] = total;
    if (file_free > 4) score += w.rook_open_file;
    if (rank_free >= 6) {
      score += w.rook_free_rank;
    } else if (rank_free == 0) {
      score += w.rook_blocked_rank;
    }
    // The bound keeps the index within 0..5.
    if (total < 6) {
      score += w.rook_low_mobility[total];
      const int rank = rank_of[s];
      // Ranks count from Red's back rank, so this takes the three outer ranks at either end,
      // whichever side owns the rook.
      if (rank <= 2 || rank >= 7) score += w.rook_low_mobility_home;
    }
  }
  const int a = piece_square_of(pos, first);
  const int b = piece_square_of(pos, first + 1);
  // Both rooks must be present, share a rank in their own half (ranks 0-4 for Red, 5-9 for Black),
  // and both have totals above 5.
  if (a != NO_SQUARE && b != NO_SQUARE && rank_of[a] == rank_of[b] &&
      (Side == SIDE_RED ? rank_of[a] <= 4 : rank_of[a] >= 5) && totals[0] > 5 && totals[1] > 5) {
    score += w.rooks_idle_pair;
  }
  return score;
}

// A Red rook and a Black rook on one file with exactly one knight or cannon between them. Red's
// view. red_partner_total is the total of the Red rook with the Black rook's list position,
// black_partner_total that of the Black rook with the Red rook's list position.
int rooks_on_file(const Position* pos, const EvalWeights& w, int red, int black, int red_total,
                  int black_total, int red_partner_total, int black_partner_total) {
  // The Black rook is the second piece met going up from the Red rook, so the first piece met is
  // the lone piece between them.
  if (up_square(pos, red, 1) == black) {
    const int m = up_square(pos, red, 0);
    switch (pos->board[m]) {
      case KNIGHT:
        return -w.rook_screen_knight;
      case CANNON:
        if (knight_reach(pos, red, SIDE_RED)) return 0;
        return rank_of[m] <= 4 && rank_of[black] <= 4 ? -w.rook_screen_cannon_near
                                                      : -w.rook_screen_cannon;
      case -CANNON:
        if (knight_reach(pos, black, SIDE_BLACK)) return 0;
        // Mirror of the Red case: the near weight applies only when both the screen and the Red
        // rook stand on rank 5 or higher.
        return rank_of[m] <= 4 || rank_of[red] <= 4 ? w.rook_screen_cannon
                                                    : w.rook_screen_cannon_near;
      case -KNIGHT:
        return w.rook_screen_knight;
    }
    return 0;
  }
  if (down_square(pos, red, 1) == black) {
    const int m = down_square(pos, red, 0);
    switch (pos->board[m]) {
      case KNIGHT:
        // A Red rook with total 5 or more takes the full weight; below 5 it takes the stuck
        // weight.
        return red_total >= 5 ? -w.rook_screen_knight : -w.rook_screen_knight_stuck;
      case CANNON:
        if (knight_reach(pos, red, SIDE_RED)) return 0;
        if (rank_of[m] >= 5) return -w.rook_screen_cannon_across;
        // black_partner_total belongs to the Black rook at the Red rook's list position.
        return black_partner_total > 6 ? -w.rook_screen_cannon : 0;
      case -CANNON:
        if (knight_reach(pos, black, SIDE_BLACK)) return 0;
        if (rank_of[m] <= 4) return w.rook_screen_cannon_across;
        return red_partner_total > 6 ? w.rook_screen_cannon : 0;
      case -KNIGHT:
        return black_total >= 5 ? w.rook_screen_knight : w.rook_screen_knight_stuck;
    }
  }
  return 0;
}

// The same on one rank, fewer than five files apart.
int rooks_on_rank(const Position* pos, const EvalWeights& w, int red, int black) {
  int m = NO_SQUARE;
  // A file gap under 5 is required. Example: a Red rook on file 1 qualifies against a Black rook
  // on file 5 (gap 4) but not on file 6.
  if (right_square(pos, red, 1) == black && file_of[black] - file_of[red] < 5) {
    m = right_square(pos, red, 0);
  } else if (left_square(pos, red, 1) == black && file_of[red] - file_of[black] < 5) {
    m = left_square(pos, red, 0);
  }
  // When neither direction matches, m stays NO_SQUARE.
  switch (piece_on(pos, m)) {
    case KNIGHT:
      return -w.rook_screen_knight;
    case CANNON:
      return -w.rook_screen_cannon_rank;
    case -CANNON:
      return w.rook_screen_cannon_rank;
    case -KNIGHT:
      return w.rook_screen_knight;
  }
  return 0;
}

}  // namespace

int evaluate_rooks(const Position* pos, const EvalWeights& w) {
  int red_totals[2];
  int black_totals[2];
  int score = side_rooks<SIDE_RED>(pos, w, w.red_rook, red_totals) -
              side_rooks<SIDE_BLACK>(pos, w, w.black_rook, black_totals);
  for (int i = 0; i < 2; ++i) {
    // Red's rooks are found through side_index; Black's sit directly at BLACK_ROOK_INDEX and the
    // next position.
    const int red = piece_square_of(pos, side_index(BLACK_ROOK_INDEX, SIDE_RED) + i);
    if (red == NO_SQUARE) continue;
    for (int j = 0; j < 2; ++j) {
      const int black = piece_square_of(pos, BLACK_ROOK_INDEX + j);
      if (black == NO_SQUARE) continue;
      if (file_of[red] == file_of[black]) {
        // The partner totals cross over. For i=0, j=1, red_partner_total is red_totals[1], the
        // other Red rook; when i equals j it is the same rook.
        score += rooks_on_file(pos, w, red, black, red_totals[i], black_totals[j], red_totals[j],
                               black_totals[i]);
      } else if (rank_of[red] == rank_of[black]) {
        score += rooks_on_rank(pos, w, red, black);
      }
    }
  }
  return score;
}
