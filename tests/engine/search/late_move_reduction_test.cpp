// The reductions of late quiet moves: deeper nodes and later moves are reduced more, the
// principal variation less, and no reduction is ever negative.
#include "engine/search/late_move_reduction.h"

#include <gtest/gtest.h>

#include "engine/board/types.h"

TEST(LateMoveReduction, GrowsWithDepthAndMoveNumberAndSparesThePrincipalVariation) {
  for (int depth = LMR_MIN_DEPTH; depth <= 62 * ONE_PLY; depth += ONE_PLY) {
    for (int searched = LMR_FIRST_MOVES; searched < 100; ++searched) {
      const int r = late_move_reduction(depth, searched, false);
      EXPECT_GE(r, late_move_reduction(depth, searched - 1, false));
      EXPECT_GE(r, late_move_reduction(depth - ONE_PLY, searched, false));
      EXPECT_LE(late_move_reduction(depth, searched, true), r);
      EXPECT_GE(late_move_reduction(depth, searched, true), 0);
    }
  }
  // A late move deep in the tree loses plies, not a fraction of one.
  EXPECT_GE(late_move_reduction(20 * ONE_PLY, 30, false), 3 * ONE_PLY);
  EXPECT_GE(late_move_reduction(LMR_MIN_DEPTH, LMR_FIRST_MOVES, false), ONE_PLY / 2);
}
