#include "engine/eval/evaluate.h"

#include <random>

#include "engine/board/fen.h"
#include "engine/board/random_play.h"
#include "engine/eval/endgame.h"
#include "eval_fixture.h"

namespace {

using EvaluateTest = EvalTest;

TEST_F(EvaluateTest, InitialPositionIsLevelInEveryGroup) {
  set_from_fen(START_FEN);
  EvalBreakdown parts;
  EXPECT_EQ(evaluate_breakdown(eval, tree, SIDE_RED, &parts), 0);
  EXPECT_EQ(parts.endgame, 0);
  EXPECT_EQ(parts.stage, 1);
  EXPECT_EQ(parts.structure, 0);
  EXPECT_EQ(parts.material, 0);
  EXPECT_EQ(parts.knights, 0);
  EXPECT_EQ(parts.cannons, 0);
  EXPECT_EQ(parts.rooks, 0);
  EXPECT_EQ(parts.king_safety, 0);
}

struct MaterialCase {
  const char* name;
  Placement pieces;
  int material;
};

// Heavy material, then the stage weights of pawns, elephants and advisors, then the corrections
// for equal major-piece weight.
const MaterialCase material_cases[] = {
    // Weights 2 and 2: a rook (1000) against knight and cannon (800), and the rook's +120.
    {"rook against two minors", {{40, 'K'}, {80, 'R'}, {59, 'k'}, {19, 'n'}, {77, 'c'}}, 320},
    // Weights 2 and 2, endgame weights: two knights without a cannon -120; Red one pawn up
    // (+110) and one advisor up (+130).
    {"two knights",
     {{40, 'K'},
      {30, 'A'},
      {12, 'N'},
      {72, 'N'},
      {35, 'P'},
      {55, 'P'},
      {59, 'k'},
      {19, 'n'},
      {77, 'c'},
      {46, 'p'}},
     120},
    // Weights 4 and 2 (sum 6, stage 3: pawn 80, elephant 140): unequal weights, no correction.
    // 2000 - 800, Red two pawns down (-160) and two elephants up (+280).
    {"stage 3",
     {{40, 'K'},
      {20, 'B'},
      {60, 'B'},
      {0, 'R'},
      {80, 'R'},
      {35, 'P'},
      {59, 'k'},
      {19, 'n'},
      {77, 'c'},
      {66, 'p'},
      {46, 'p'},
      {26, 'p'}},
     1320},
    // Weights 2 and 2, two cannons on each side and no rook: Red's -120 and Black's +120.
    {"two cannons each", {{40, 'K'}, {12, 'C'}, {72, 'C'}, {59, 'k'}, {17, 'c'}, {77, 'c'}}, 0},
};

TEST_F(EvaluateTest, MaterialWithStageWeightsAndCorrections) {
  for (const MaterialCase& c : material_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    EvalBreakdown parts;
    evaluate_breakdown(eval, tree, SIDE_RED, &parts);
    EXPECT_EQ(parts.material, c.material);
  }
}

TEST_F(EvaluateTest, WeightSumSixRunsTheMiddleGameAndFiveTheEndgame) {
  // Red rook and knight (3) against Black rook and knight (3), then Black's knight removed.
  set({{40, 'K'}, {0, 'R'}, {12, 'N'}, {59, 'k'}, {89, 'r'}, {77, 'n'}});
  EvalBreakdown parts;
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.endgame, 0);
  EXPECT_EQ(parts.stage, 3);
  set({{40, 'K'}, {0, 'R'}, {12, 'N'}, {59, 'k'}, {89, 'r'}});
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.endgame, 1);
}

TEST_F(EvaluateTest, BlackToMoveGetsTheNegation) {
  set({{40, 'K'},
       {30, 'A'},
       {42, 'C'},
       {26, 'N'},
       {64, 'R'},
       {35, 'P'},
       {49, 'k'},
       {48, 'a'},
       {39, 'a'},
       {87, 'r'},
       {63, 'c'}});
  const int red = evaluate(eval, tree, SIDE_RED);
  EXPECT_NE(red, 0);
  EXPECT_EQ(evaluate(eval, tree, SIDE_BLACK), -red);
}

TEST_F(EvaluateTest, ElephantEyeCountsWhenTheEyeIsEmpty) {
  // Red elephants 20 and 42 leave the eye 31; the Red king standing on it takes the bonus away.
  set({{40, 'K'},
       {20, 'B'},
       {42, 'B'},
       {12, 'R'},
       {0, 'R'},
       {13, 'N'},
       {49, 'k'},
       {1, 'r'},
       {81, 'r'},
       {17, 'n'}});
  EvalBreakdown parts;
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.elephant_eye, 20);
  set({{31, 'K'},
       {20, 'B'},
       {42, 'B'},
       {12, 'R'},
       {0, 'R'},
       {13, 'N'},
       {49, 'k'},
       {1, 'r'},
       {81, 'r'},
       {17, 'n'}});
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.elephant_eye, 0);
}

TEST_F(EvaluateTest, DrawnVerdictEmptiesThePieceTermsButKeepsMaterial) {
  // A Black rook against Red's full defenders and no pawns.
  set({{40, 'K'}, {30, 'A'}, {50, 'A'}, {20, 'B'}, {60, 'B'}, {59, 'k'}, {86, 'r'}});
  EvalBreakdown parts;
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.endgame, 1);
  EXPECT_EQ(parts.verdict_code, VERDICT_DRAWN);
  EXPECT_NE(parts.rooks, 0);
  EXPECT_EQ(parts.knights + parts.cannons + parts.rooks + parts.elephant_eye + parts.verdict, 0);
  // -1000 for the rook, +2 x 130 for the advisors, +2 x 120 for the elephants.
  EXPECT_EQ(parts.material, -500);
  EXPECT_EQ(parts.total, parts.structure + parts.material + parts.king_safety);
}

TEST_F(EvaluateTest, NoVerdictWhileBothSidesHaveMajorPieces) {
  set({{40, 'K'}, {35, 'P'}, {55, 'P'}, {12, 'N'}, {59, 'k'}, {77, 'c'}});
  EvalBreakdown parts;
  evaluate_breakdown(eval, tree, SIDE_RED, &parts);
  EXPECT_EQ(parts.endgame, 1);
  EXPECT_EQ(parts.verdict_code, VERDICT_NONE);
  EXPECT_EQ(parts.verdict, 0);
}

TEST_F(EvaluateTest, CachedEvaluationAgreesAlongRandomLines) {
  // Both calls of each position: the first may fill the cache, the second reads it. The lines
  // pass through middle games and endgames, captures and transpositions.
  std::mt19937 random(7);
  const char* starts[] = {
      START_FEN,
      "2bakab2/9/1cn3n2/p1r1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB2 b",
      "3ak4/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK1R2 w",
  };
  for (const char* fen : starts) {
    SCOPED_TRACE(fen);
    const FenPosition position = fen_position(fen);
    for (int line = 0; line < 20; ++line) {
      set_board_array(position.board);
      random_line(tree, position.side, 40, random, [&](int, int side) {
        const int expected = evaluate(eval, tree, side);
        EXPECT_EQ(evaluate_cached(eval, tree, side), expected);
        EXPECT_EQ(evaluate_cached(eval, tree, side), expected);
        EXPECT_EQ(evaluate_cached(eval, tree, side ^ 1), -expected);
      });
    }
  }
}

TEST_F(EvaluateTest, CacheTellsApartRooksThatTradedPlaces) {
  // Red's rook on 14 faces Black's rook on 10 across Red's cannon; the rook term then reads the
  // mobility of the Black rook listed first, here the boxed-in one on 10 (no penalty) or, once
  // the two Black rooks have traded places, the free one on 77 (-44).
  set({{40, 'K'}, {14, 'R'}, {12, 'C'}, {49, 'k'}, {10, 'r'}, {77, 'r'}});
  const int before = evaluate(eval, tree, SIDE_RED);
  EXPECT_EQ(evaluate_cached(eval, tree, SIDE_RED), before);
  const Move trade[] = {make_move_word(10, 11, ROOK, 0), make_move_word(77, 10, ROOK, 0),
                        make_move_word(11, 77, ROOK, 0)};
  for (int ply = 1; ply <= 3; ++ply) make_move(tree, ply, trade[ply - 1], SIDE_BLACK);
  const int after = evaluate(eval, tree, SIDE_RED);
  EXPECT_EQ(after, before - 44);
  EXPECT_EQ(evaluate_cached(eval, tree, SIDE_RED), after);
}

}  // namespace
