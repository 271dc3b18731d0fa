#include "engine/eval/rook.h"

#include "eval_fixture.h"

namespace {

using RookTest = EvalTest;

TEST_F(RookTest, InitialPositionCancels) {
  set_from_fen(START_FEN);
  EXPECT_EQ(evaluate_rooks(tree), 0);
}

struct RookCase {
  const char* name;
  Placement pieces;
  int score;
};

// Worked by hand: table value, file freedom F, rank freedom K (captures count on the rank),
// total T = F + K, then the doubled-rook and facing-rook terms. Red minus Black.
const RookCase rook_cases[] = {
    // Rook 4: F 9 (+24), K 8 (+18), table 55.
    {"open lines", {{50, 'K'}, {4, 'R'}, {49, 'k'}}, 97},
    // Red rook 33: F 3 (down to 30, knight 34 above), K 2 (the adjacent Black pawns 23 and 43 are
    // captures), T 5: -12; table 65 -> 53. Black rook 46: F 4 (nothing), K 8 (+18), table 75 ->
    // 93.
    {"captures count on the rank only",
     {{50, 'K'}, {33, 'R'}, {34, 'N'}, {23, 'p'}, {43, 'p'}, {49, 'k'}, {46, 'r'}},
     -40},
    // Rooks 3 and 83: F 9, K 7 each: 40 + 24 + 18 twice, then -24 for idling on rank 3.
    {"doubled in own half", {{50, 'K'}, {3, 'R'}, {83, 'R'}, {39, 'k'}}, 140},
    // The same on rank 5 (table 50): not in Red's half, no penalty.
    {"doubled across the river", {{50, 'K'}, {5, 'R'}, {85, 'R'}, {39, 'k'}}, 184},
    // Red rook 42 (F 2, K 8: 40 + 18 = 58), Red knight 43 pinned by Black rook 47 (F 5, K 8: 40 +
    // 24 + 18 = 82): Red -80.
    {"knight pinned on the file", {{50, 'K'}, {42, 'R'}, {43, 'N'}, {39, 'k'}, {47, 'r'}}, -104},
    // Red rook 20 (F 1, K 4, T 5: 30 - 12 - 20 = -2), Red cannon 22, Black rook 24 (F 6, K 8: 65 +
    // 24 + 18 = 107); cannon and Black rook on Red's half: Red -160.
    {"cannon pinned in own half", {{50, 'K'}, {20, 'R'}, {22, 'C'}, {39, 'k'}, {24, 'r'}}, -269},
    // The same with a Red knight on 41 a knight's jump from the Red rook: no pin term.
    {"pin covered by a knight",
     {{50, 'K'}, {20, 'R'}, {22, 'C'}, {41, 'N'}, {39, 'k'}, {24, 'r'}},
     -109},
    // Red rook 3 (F 9, K 2 with the capture of 23: 40 + 24 = 64), Black cannon 23 and Black rook
    // 43 four files away (F 8, K 5: 95 + 24 = 119): Black -120.
    {"cannon pinned on the rank", {{30, 'K'}, {3, 'R'}, {23, 'c'}, {43, 'r'}, {49, 'k'}}, 65},
    // Black rook on 53 instead, five files away (F 9, K 5: 85 + 24 = 109): no pin term.
    {"five files apart", {{30, 'K'}, {3, 'R'}, {23, 'c'}, {53, 'r'}, {49, 'k'}}, -45},
    // Red rook 29 above Black knight 27 and Black rook 25: Red F 1, K 3 (Black advisor 39 is a
    // capture), T 4: 30 - 20 - 20 = -10. Black F 6, K 8, T 14: 70 + 24 + 18 = 112, and with its
    // total 5 or more the pinned knight costs Black 80.
    {"knight pinned below",
     {{30, 'K'}, {29, 'R'}, {27, 'n'}, {25, 'r'}, {49, 'k'}, {39, 'a'}},
     -42},
};

TEST_F(RookTest, HandWorkedScores) {
  for (const RookCase& c : rook_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EXPECT_EQ(evaluate_rooks(tree), c.score);
  }
}

}  // namespace
