#include "engine/eval/cannon.h"

#include "eval_fixture.h"

namespace {

using CannonTest = EvalTest;

TEST_F(CannonTest, InitialPositionCancels) {
  set_from_fen(START_FEN);
  EXPECT_EQ(evaluate_cannons(tree, eval->structure), 0);
  EXPECT_EQ(evaluate_cannons_end(tree, eval->structure), 0);
}

struct CannonCase {
  const char* name;
  Placement pieces;
  int middle;
  int endgame;
};

// Worked by hand; Red minus Black.
const CannonCase cannon_cases[] = {
    // Central cannon 42 (105) behind Red knight 44 and Black knight 47 with 48 empty: m1 a Black
    // knight +100, 48 empty +25; up the file its second piece is the Black knight 47 with the
    // king beyond: +15.
    {"central cannon, empty centre",
     {{50, 'K'}, {42, 'C'}, {44, 'N'}, {47, 'n'}, {49, 'k'}},
     245,
     245},
    // The same behind a Black advisor on 48 with Black's corner 39 open and a Red rook behind it
    // on 33: rook at the corner +8; 48 taken +45, rook at the corner +80 (no second rook, the Red
    // king on 40 is not on file 3, the knight 44 is short of the river).
    {"central cannon, rook at the corner",
     {{40, 'K'}, {42, 'C'}, {44, 'N'}, {33, 'R'}, {49, 'k'}, {48, 'a'}, {59, 'a'}},
     238,
     238},
    // Black king 39 on a side file with Black knight 38 and Black rook 37 before Red cannon 33
    // (95): m2 a Black rook +150, m1 a Black knight +100; up the file the second piece is the
    // knight with the king beyond: +15.
    {"cannon on the king's side file",
     {{40, 'K'}, {33, 'C'}, {37, 'r'}, {38, 'n'}, {39, 'k'}},
     360,
     360},
    // Cannons 2 and 72 (80 each) each see the Red knight 32 as their second piece along rank 2:
    // +32 twice.
    {"knight between two cannons",
     {{40, 'K'}, {2, 'C'}, {12, 'p'}, {32, 'N'}, {52, 'p'}, {72, 'C'}, {59, 'k'}},
     224,
     224},
    // Black central cannon 47 (105) behind Red rook 43 and Red knight 41 before the Red king 40:
    // m2 a Red rook +150 for Black, 41 taken +45 (Red's corner is not open); down the file its
    // second piece is the Red knight with the king beyond: +15.
    {"black central cannon", {{40, 'K'}, {41, 'N'}, {43, 'R'}, {47, 'c'}, {59, 'k'}}, -315, -315},
    // Black's middle-game table has 60 on 82 where the mirror gives 65; the endgame table is
    // the mirror (60).
    {"black cannon on 82", {{40, 'K'}, {43, 'P'}, {49, 'k'}, {82, 'c'}}, -60, -60},
    // Central cannon 42 (105) behind Red pawn 46 and Black advisor 48, corner 39 open but no rook
    // behind it; a Red rook (27), knight (17) and pawn (28) on that wing: 48 taken +45, then +200
    // in the middle game; the endgame counts only the rook on the wing: +40.
    {"wing attack beside the open corner",
     {{50, 'K'},
      {42, 'C'},
      {46, 'P'},
      {27, 'R'},
      {17, 'N'},
      {28, 'P'},
      {49, 'k'},
      {48, 'a'},
      {59, 'a'}},
     350,
     190},
    // Red cannon 19 (80; 55 in the endgame) third from the Black king along rank 9, with a Black
    // knight (39) first and a Black rook (29) second: +100 and +60. Along its rank the cannon's
    // second piece is that knight, but the king stands beyond it, not a rook.
    {"cannon along the king's back rank",
     {{30, 'K'}, {19, 'C'}, {29, 'r'}, {39, 'n'}, {49, 'k'}},
     240,
     215},
};

TEST_F(CannonTest, HandWorkedScores) {
  for (const CannonCase& c : cannon_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EXPECT_EQ(evaluate_cannons(tree, eval->structure), c.middle);
    EXPECT_EQ(evaluate_cannons_end(tree, eval->structure), c.endgame);
  }
}

}  // namespace
