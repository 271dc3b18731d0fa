#include "engine/eval/king_safety.h"

#include "eval_fixture.h"

namespace {

using KingSafetyTest = EvalTest;

TEST_F(KingSafetyTest, InitialPositionFindsNothing) {
  set_from_fen(START_FEN);
  EXPECT_EQ(king_safety(tree, eval->structure), 0);
  EXPECT_EQ(king_safety_end(tree, eval->structure), 0);
}

struct SafetyCase {
  const char* name;
  Placement pieces;
  int score;
};

// Middle-game function, worked by hand; penalties go to the defender, the result is Red minus
// Black.
const SafetyCase middle_cases[] = {
    // No Black advisor, both Red rooks across the river (-300), a Red knight on rank 7 (-150), a
    // Red pawn in the Black palace (-250); the home-square list finds no cannon.
    {"palace without advisors",
     {{40, 'K'}, {6, 'R'}, {86, 'R'}, {17, 'N'}, {58, 'P'}, {49, 'k'}},
     700},
    // Black king 47: with a Red rook across, a knight (27) and a cannon (19) on the left wing:
    // -420.
    {"front centre",
     {{40, 'K'}, {43, 'P'}, {66, 'R'}, {27, 'N'}, {19, 'C'}, {47, 'k'}, {39, 'a'}, {59, 'a'}},
     420},
    // Red king 32 faced by a Black cannon on file 3, no Black rook across, a Black knight across
    // on 43: -200 and the knight value 80.
    {"red side file faced by a cannon",
     {{32, 'K'}, {30, 'A'}, {50, 'A'}, {37, 'c'}, {43, 'n'}, {49, 'k'}},
     -280},
    // The mirror against the Black king on 37 costs Black the knight value 120.
    {"black side file faced by a cannon",
     {{40, 'K'}, {32, 'C'}, {46, 'N'}, {37, 'k'}, {39, 'a'}, {59, 'a'}},
     320},
    // Black king 57: one Red rook reaches rank 7 on the right wing, no wing cannon or knight, a
    // Red pawn in the corner area: -300.
    {"side file, rook and pawn",
     {{40, 'K'}, {64, 'R'}, {77, 'P'}, {57, 'k'}, {48, 'a'}, {59, 'a'}},
     300},
    // Black king 38: one rook reaching rank 7 (26), a wing cannon (7) and a wing knight (16):
    // -420.
    {"side file, rook, cannon and knight",
     {{40, 'K'}, {26, 'R'}, {7, 'C'}, {16, 'N'}, {38, 'k'}, {48, 'a'}, {59, 'a'}},
     420},
    // Black king at home faced along rank 9 by the bottom cannon 19; one rook (25) reaches rank 8
    // on the left, no wing knight, no second cannon, no pawn in the corner, 48 taken: -330.
    {"bottom cannon, one rook",
     {{40, 'K'}, {19, 'C'}, {25, 'R'}, {84, 'R'}, {49, 'k'}, {48, 'a'}, {59, 'a'}},
     330},
    // The same with a Red knight on the wing (16): -450.
    {"bottom cannon, rook and knight",
     {{40, 'K'}, {19, 'C'}, {25, 'R'}, {84, 'R'}, {16, 'N'}, {49, 'k'}, {48, 'a'}, {59, 'a'}},
     450},
    // Both rooks (5, 25) reach rank 8 on the left: -580.
    {"bottom cannon, two rooks",
     {{40, 'K'}, {19, 'C'}, {25, 'R'}, {5, 'R'}, {49, 'k'}, {48, 'a'}, {59, 'a'}},
     580},
    // The mirror on the right: the bottom cannon 79, one rook (65) reaching rank 8 on files 5-8,
    // the other (24) on the left, 48 taken: -330.
    {"right bottom cannon, one rook",
     {{40, 'K'}, {79, 'C'}, {65, 'R'}, {24, 'R'}, {49, 'k'}, {48, 'a'}, {39, 'a'}},
     330},
    // Black king at home with both advisors faced by the cannon 44, no Red rook across: -200; the
    // Red knight on 36 has crossed and stands on one of the four squares: -250 more.
    {"home king faced by a cannon, knight near",
     {{40, 'K'}, {44, 'C'}, {36, 'N'}, {49, 'k'}, {39, 'a'}, {59, 'a'}},
     450},
    // One Black advisor, both Red rooks across (-80) and a Red pawn in the palace (-60).
    {"one advisor, two rooks across and a pawn in the palace",
     {{40, 'K'}, {15, 'R'}, {75, 'R'}, {57, 'P'}, {49, 'k'}, {48, 'a'}},
     140},
    // Black king 39: a Red knight on 57 (-100); Red's first cannon on the corner point 9 with both
    // rooks reaching rank 8 on the left (-550); the knight on 57 reaches 49, so the cannon 33
    // facing the king counts: -300 with rooks across, -80 for the knight.
    {"back corner",
     {{40, 'K'},
      {9, 'C'},
      {33, 'C'},
      {5, 'R'},
      {15, 'R'},
      {57, 'N'},
      {39, 'k'},
      {48, 'a'},
      {59, 'a'}},
     1030},
};

TEST_F(KingSafetyTest, MiddleGamePatterns) {
  for (const SafetyCase& c : middle_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EXPECT_EQ(king_safety(tree, eval->structure), c.score);
  }
}

TEST_F(KingSafetyTest, EndgameFunctionFallsBackWhileASideHasMoreThanThree) {
  // Red's major weight is 5.
  set({{40, 'K'}, {6, 'R'}, {86, 'R'}, {17, 'N'}, {58, 'P'}, {49, 'k'}});
  EXPECT_EQ(king_safety_end(tree, eval->structure), 700);
}

// Endgame function with both major weights 3 or less.
const SafetyCase endgame_cases[] = {
    // No Black advisor, a Red rook across: the knight on rank 7 (-150) and the pawn in the palace
    // (-250), without the -300 of two rooks.
    {"palace without advisors", {{40, 'K'}, {6, 'R'}, {17, 'N'}, {58, 'P'}, {49, 'k'}}, 400},
    // Black king 57: a rook reaching rank 7 on the right, no wing cannon or knight, a pawn in the
    // corner area: -100.
    {"side file", {{40, 'K'}, {64, 'R'}, {77, 'P'}, {57, 'k'}, {48, 'a'}, {59, 'a'}}, 100},
    // Red king 40 along rank 0 from Black's first cannon on 80, no Black rook reaching rank 1, a
    // Black knight on 63 and a Black pawn on 61 in the corner: -50 (Red's own value).
    {"red home, right bottom cannon",
     {{40, 'K'}, {30, 'A'}, {41, 'A'}, {80, 'c'}, {63, 'n'}, {61, 'p'}, {49, 'k'}},
     -50},
    // The mirror against the Black king costs Black -150.
    {"black home, right bottom cannon",
     {{40, 'K'}, {89, 'C'}, {66, 'N'}, {68, 'P'}, {49, 'k'}, {39, 'a'}, {48, 'a'}},
     150},
};

TEST_F(KingSafetyTest, EndgamePatterns) {
  for (const SafetyCase& c : endgame_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EXPECT_EQ(king_safety_end(tree, eval->structure), c.score);
  }
}

}  // namespace
