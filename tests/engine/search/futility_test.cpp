// Futility at the last plies prunes only null-window nodes near the horizon, never in check and
// never where a mate or a repetition ruling sets the bounds; its margin grows with the depth left.
#include "engine/search/futility.h"

#include <gtest/gtest.h>

#include "engine/board/types.h"

namespace {

struct FutilityCase {
  const char* what;
  int alpha;
  int depth;
  bool in_check;
  bool pv;
  bool applies;
};

const FutilityCase futility_cases[] = {
    {"one ply left, null window", 100, ONE_PLY, false, false, true},
    {"a fraction of a ply left", -50, ONE_PLY / 2, false, false, true},
    {"three plies left", 0, 3 * ONE_PLY, false, false, true},
    {"more than three plies left", 0, 3 * ONE_PLY + 1, false, false, false},
    {"in check", 0, ONE_PLY, true, false, false},
    {"on the principal variation", 0, ONE_PLY, false, true, false},
    {"the side to move has a ruling win in reach", RULING_SCORE - 10, ONE_PLY, false, false, false},
    {"the side to move faces a ruling loss", -RULING_SCORE + 10, ONE_PLY, false, false, false},
    {"the side to move is mated", -MATE_SCORE + 5, ONE_PLY, false, false, false},
    {"the side to move mates", MATE_SCORE - 6, ONE_PLY, false, false, false},
};

TEST(Futility, PrunesOnlyQuietShallowNullWindowNodesAwayFromMatesAndRulings) {
  for (const FutilityCase& c : futility_cases) {
    const int beta = c.alpha + (c.pv ? 100 : 1);
    EXPECT_EQ(futility_applies(c.alpha, beta, c.depth, c.in_check), c.applies) << c.what;
  }
}

TEST(Futility, MarginGrowsWithTheDepthLeft) {
  EXPECT_GT(futility_margin(ONE_PLY), 0);
  for (int depth = 1; depth <= FUTILITY_MAX_DEPTH; ++depth)
    EXPECT_GE(futility_margin(depth), futility_margin(depth - 1));
  EXPECT_EQ(futility_margin(2 * ONE_PLY), 2 * futility_margin(ONE_PLY));
}

}  // namespace
