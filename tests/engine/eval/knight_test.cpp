#include "engine/eval/knight.h"

#include "eval_fixture.h"

namespace {

using KnightTest = EvalTest;

TEST_F(KnightTest, InitialPositionCancels) {
  set_from_fen(START_FEN);
  EXPECT_EQ(evaluate_knights(tree, eval->structure), 0);
  EXPECT_EQ(evaluate_knights_end(tree, eval->structure), 0);
}

struct KnightCase {
  const char* name;
  Placement pieces;
  int middle;
  int endgame;
};

// Worked by hand; Red minus Black.
const KnightCase knight_cases[] = {
    // Knight 10 (table -25) with a Black rook in front of it: -200 on file 1.
    {"rook in front on the edge", {{50, 'K'}, {10, 'N'}, {11, 'r'}, {49, 'k'}}, -225, -225},
    // Knight 30 (table -5), Black rook on 31: -50 on file 3.
    {"rook in front in the middle", {{50, 'K'}, {30, 'N'}, {31, 'r'}, {49, 'k'}}, -55, -55},
    // Knight 10 with a Black pawn in front: -60.
    {"other piece in front", {{50, 'K'}, {10, 'N'}, {11, 'p'}, {49, 'k'}}, -85, -85},
    // Red knight 2 (10) beside its elephant on 20 with a Black rook on 12: -40 + 8; leg 3 taken:
    // -20; Black pawn 23 crowds it: -20 -> -62. Black knight 87 (10) beside its elephant 69 with a
    // Red rook on 77: -40 + 8; leg 86 taken: -20 -> -42.
    {"edge files",
     {{30, 'K'},
      {2, 'N'},
      {20, 'B'},
      {12, 'r'},
      {3, 'P'},
      {23, 'p'},
      {49, 'k'},
      {87, 'n'},
      {69, 'b'},
      {77, 'R'},
      {86, 'P'}},
     -20,
     -20},
    // Knights 22 (30; endgame 45) and 43 (65; endgame 80) guard each other, legs 32 and 33
    // empty: +18.
    {"guarding pair", {{50, 'K'}, {22, 'N'}, {43, 'N'}, {49, 'k'}}, 113, 143},
    // Knights 21 (5) and 42 (15), legs 31 and 32 empty, one on rank 1: +9.
    {"guarding pair at home", {{50, 'K'}, {21, 'N'}, {42, 'N'}, {49, 'k'}}, 29, 29},
    // Knight 57 (110) a jump from the Black king with a Black cannon on the leg 58: +100.
    {"cannon blocks the check", {{40, 'K'}, {43, 'P'}, {57, 'N'}, {58, 'c'}, {49, 'k'}}, 210, 210},
    {"rook blocks the check", {{40, 'K'}, {43, 'P'}, {57, 'N'}, {58, 'r'}, {49, 'k'}}, 170, 170},
    // Knight 41 (-55) before its king with a Black rook up the file and no elephant eye: -250.
    {"central knight, no eye", {{40, 'K'}, {41, 'N'}, {47, 'r'}, {59, 'k'}}, -305, -305},
    // Elephants 2 and 60 give the eye 31: -100; a Black rook on 51: -40.
    {"central knight with eye",
     {{40, 'K'}, {41, 'N'}, {2, 'B'}, {60, 'B'}, {47, 'r'}, {51, 'r'}, {59, 'k'}},
     -195,
     -195},
    // Black knight 48 (-55) before its king; the second piece below it is a Red cannon (43, the
    // Red pawn 46 first) and a Red rook stands on file 3: Black -415.
    {"black central knight",
     {{50, 'K'}, {30, 'R'}, {43, 'C'}, {46, 'P'}, {48, 'n'}, {49, 'k'}},
     470,
     470},
    // Black's knight beside its king on the back rank is worth 5, not the mirror's -5.
    {"black knight on 39", {{40, 'K'}, {43, 'P'}, {49, 'k'}, {39, 'n'}}, -5, -5},
    // Knight 42 (15) alone between the kings: -50 in the endgame only.
    {"knight between the kings", {{40, 'K'}, {42, 'N'}, {49, 'k'}}, 15, -35},
};

TEST_F(KnightTest, HandWorkedScores) {
  for (const KnightCase& c : knight_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EXPECT_EQ(evaluate_knights(tree, eval->structure), c.middle);
    EXPECT_EQ(evaluate_knights_end(tree, eval->structure), c.endgame);
  }
}

}  // namespace
