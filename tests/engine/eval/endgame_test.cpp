/*
 * Checks endgame_verdict against hand-placed material, one named case at a time, all in one test.
 * For each case the EvalTest fixture's set clears the shared structure table, builds the position
 * from the (square, letter) pairs and fills the structure entry. endgame_verdict then reads that
 * position and entry and returns a Verdict, compared with the expected one. The cases go from
 * pawns and defenders only, through lone Black and Red pieces, to pairs of rooks, cannons and
 * minor pieces.
 */
#include "engine/eval/endgame.h"

#include "eval_fixture.h"

namespace {

using EndgameTest = EvalTest;

// One position and the verdict its material should give; the name goes into the failure message,
// so it tells which case failed.
struct VerdictCase {
  const char* name;
  // (square, FEN letter) pairs, upper case Red and lower case Black; squares left out stay empty.
  // A letter with no piece code fails the test in set.
  Placement pieces;
  Verdict verdict;
};

// Mirror pairs check that a rule holds for both colours. A lone knight or cannon with a pawn
// against full defenders is better for the side that has it, Red or Black. VERDICT_NONE marks
// material the function gives no verdict for, such as one pawn each or a knight against a bare
// king.
const VerdictCase verdict_cases[] = {
    // Pawns and defenders only.
    {"bare king against two pawns",
     {{50, 'K'}, {49, 'k'}, {33, 'p'}, {53, 'p'}},
     VERDICT_BLACK_BETTER},
    {"two pawns against a bare king",
     {{40, 'K'}, {35, 'P'}, {55, 'P'}, {59, 'k'}},
     VERDICT_RED_BETTER},
    {"two pawns against one pawn and no advisor",
     {{40, 'K'}, {35, 'P'}, {55, 'P'}, {59, 'k'}, {46, 'p'}},
     VERDICT_DRAWN},
    {"three pawns each",
     {{50, 'K'}, {35, 'P'}, {55, 'P'}, {75, 'P'}, {39, 'k'}, {34, 'p'}, {54, 'p'}, {74, 'p'}},
     VERDICT_DRAWN},
    {"three pawns and an advisor against two",
     {{50, 'K'}, {41, 'A'}, {35, 'P'}, {55, 'P'}, {75, 'P'}, {39, 'k'}, {34, 'p'}, {54, 'p'}},
     VERDICT_RED_BETTER},
    {"one pawn each", {{50, 'K'}, {35, 'P'}, {39, 'k'}, {34, 'p'}}, VERDICT_NONE},
    // A Black rook.
    {"rook against full defenders",
     {{40, 'K'}, {30, 'A'}, {50, 'A'}, {20, 'B'}, {60, 'B'}, {59, 'k'}, {86, 'r'}},
     VERDICT_DRAWN},
    {"rook and pawn against full defenders",
     {{40, 'K'}, {30, 'A'}, {50, 'A'}, {20, 'B'}, {60, 'B'}, {59, 'k'}, {86, 'r'}, {46, 'p'}},
     VERDICT_NONE},
    // A lone Black knight.
    {"knight against an elephant", {{50, 'K'}, {20, 'B'}, {49, 'k'}, {77, 'n'}}, VERDICT_DRAWN},
    {"knight against a bare king", {{50, 'K'}, {49, 'k'}, {77, 'n'}}, VERDICT_NONE},
    {"knight and pawn against full defenders",
     {{40, 'K'}, {30, 'A'}, {50, 'A'}, {20, 'B'}, {60, 'B'}, {59, 'k'}, {77, 'n'}, {33, 'p'}},
     VERDICT_BLACK_BETTER},
    {"knight against a pawn", {{50, 'K'}, {35, 'P'}, {49, 'k'}, {77, 'n'}}, VERDICT_DRAWN},
    // A lone Black cannon.
    {"cannon and pawn against full defenders",
     {{40, 'K'},
      {30, 'A'},
      {50, 'A'},
      {20, 'B'},
      {60, 'B'},
      {59, 'k'},
      {48, 'a'},
      {77, 'c'},
      {33, 'p'}},
     VERDICT_BLACK_BETTER},
    {"cannon without advisor", {{50, 'K'}, {49, 'k'}, {77, 'c'}}, VERDICT_DRAWN},
    // Red pieces against Black pawns and defenders. The lone knight or cannon with a pawn
    // against full defenders is better for Red, as it is for Black the other way round.
    {"red knight and pawn against full defenders",
     {{40, 'K'}, {12, 'N'}, {35, 'P'}, {49, 'k'}, {39, 'a'}, {59, 'a'}, {29, 'b'}, {69, 'b'}},
     VERDICT_RED_BETTER},
    {"red knight against a pawn", {{50, 'K'}, {12, 'N'}, {49, 'k'}, {34, 'p'}}, VERDICT_DRAWN},
    {"red cannon, pawn and advisor against full defenders",
     {{40, 'K'},
      {30, 'A'},
      {12, 'C'},
      {35, 'P'},
      {49, 'k'},
      {39, 'a'},
      {59, 'a'},
      {29, 'b'},
      {69, 'b'}},
     VERDICT_RED_BETTER},
    {"red cannon and pawn without advisor",
     {{40, 'K'}, {12, 'C'}, {35, 'P'}, {49, 'k'}, {39, 'a'}, {59, 'a'}, {29, 'b'}, {69, 'b'}},
     VERDICT_DRAWN},
    {"red cannon and knight", {{40, 'K'}, {12, 'C'}, {22, 'N'}, {59, 'k'}}, VERDICT_RED_BETTER},
    // A rook without a cannon: full defenders hold without a pawn.
    {"red rook against full defenders",
     {{40, 'K'}, {0, 'R'}, {49, 'k'}, {39, 'a'}, {59, 'a'}, {29, 'b'}, {69, 'b'}},
     VERDICT_DRAWN},
    {"red rook against broken defenders",
     {{40, 'K'}, {0, 'R'}, {49, 'k'}, {39, 'a'}, {59, 'a'}, {29, 'b'}},
     VERDICT_RED_BETTER},
    {"red rook and pawn against full defenders",
     {{40, 'K'}, {0, 'R'}, {35, 'P'}, {49, 'k'}, {39, 'a'}, {59, 'a'}, {29, 'b'}, {69, 'b'}},
     VERDICT_RED_BETTER},
    {"two red rooks", {{40, 'K'}, {0, 'R'}, {80, 'R'}, {59, 'k'}}, VERDICT_NONE},
    // Two Black cannons likewise.
    {"two cannons against full defenders",
     {{40, 'K'}, {30, 'A'}, {50, 'A'}, {20, 'B'}, {60, 'B'}, {59, 'k'}, {17, 'c'}, {77, 'c'}},
     VERDICT_DRAWN},
    {"two cannons and pawn against full defenders",
     {{40, 'K'},
      {30, 'A'},
      {50, 'A'},
      {20, 'B'},
      {60, 'B'},
      {59, 'k'},
      {17, 'c'},
      {77, 'c'},
      {33, 'p'}},
     VERDICT_BLACK_BETTER},
    // A Black knight with more minor pieces.
    {"knight and cannon, no pawns",
     {{40, 'K'}, {59, 'k'}, {17, 'n'}, {77, 'c'}},
     VERDICT_BLACK_BETTER},
    {"knight and two cannons",
     {{40, 'K'}, {59, 'k'}, {17, 'n'}, {77, 'c'}, {27, 'c'}},
     VERDICT_NONE},
};

// Each case gets a fresh structure, so no earlier placement leaks into the next one's verdict.
TEST_F(EndgameTest, VerdictsFromTheMaterial) {
  for (const VerdictCase& c : verdict_cases) {
    // With every case in one test, this trace names the case that failed.
    SCOPED_TRACE(c.name);
    set(c.pieces);
    // The verdict must come after set. set recomputes the structure entry for this placement, and
    // endgame_verdict reads that entry.
    EXPECT_EQ(endgame_verdict(tree, eval->structure), c.verdict);
  }
}

}  // namespace
