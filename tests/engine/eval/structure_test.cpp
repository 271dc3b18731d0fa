#include "engine/eval/structure.h"

#include "engine/eval/evaluate.h"
#include "eval_fixture.h"

namespace {

using StructureTest = EvalTest;

TEST_F(StructureTest, InitialPositionIsLevelWithNoPalacePoints) {
  set_from_fen(START_FEN);
  const StructureEntry& e = eval->structure;
  EXPECT_EQ(e.score, 0);
  EXPECT_EQ(e.red_pawns, 5);
  EXPECT_EQ(e.black_pawns, 5);
  EXPECT_EQ(e.red_advisors, 2);
  EXPECT_EQ(e.black_elephants, 2);
  EXPECT_EQ(e.red_defenders, 4);
  EXPECT_EQ(e.black_defenders, 4);
  EXPECT_EQ(e.red_eye, 0);
  EXPECT_EQ(e.black_eye, 0);
  EXPECT_EQ(e.red_open_corner, 0);
  EXPECT_EQ(e.black_open_corner, 0);
}

struct StructureCase {
  const char* name;
  Placement pieces;
  int middle;
  int endgame;
};

// Worked by hand from the tables and the pawn rules; Red minus Black.
const StructureCase structure_cases[] = {
    // Red pawns 37, 47, 57 before the Black king on 49, Black advisors 39 and 59 (two advisors:
    // no distance terms). Table 160 + 140 + 160; 37 and 47 each have a pawn one file up (+30,
    // +30); deep pawns on files 3-5: the second +100, the third +200. Black scores 0.
    {"massed central pawns",
     {{40, 'K'}, {37, 'P'}, {47, 'P'}, {57, 'P'}, {49, 'k'}, {39, 'a'}, {59, 'a'}},
     820,
     820},
    // Black has one advisor (48: +25). Red pawn 25: 110, d = 2 + 4 = 6: +5 (endgame +3). Pawn
    // 58: 180, d = 1 + 1 = 2: +80 (+40). Pawn 69 level with the king: -40, level table at 2:
    // +60 (+30). Red 395 (323) - Black 25.
    {"one advisor", {{40, 'K'}, {25, 'P'}, {58, 'P'}, {69, 'P'}, {49, 'k'}, {48, 'a'}}, 370, 298},
    // No Black advisor, Black king 38 (-50). Red king 50: -25. Pawn 29 past the king one rank and
    // one file away: -40 - 20. Pawn 68 level: 155 + level table at 3: 60 (30). Pawn 44: 20 +
    // approach at d = 1 + 4: 20 (10).
    {"no advisor", {{50, 'K'}, {29, 'P'}, {68, 'P'}, {44, 'P'}, {38, 'k'}}, 220, 180},
    // Black's own tables: pawn on 44 is 110 (not 120), king on 47 is -120 (not -160); the Red
    // king's two advisors make the pawn's distance worth nothing. 0 - (-120 + 110).
    {"black tables", {{40, 'K'}, {30, 'A'}, {50, 'A'}, {44, 'p'}, {47, 'k'}}, 10, 10},
    // Red elephants 20 and 42 (+20 for 42), pawn 24 beside them: 30 + 8, no Black advisor: approach
    // at d = 2 + 5: 4 (2). Black elephants 29 and 65 do not cover each other (sum 94): -50 in the
    // middle game, and 65 is -5. Middle 62 - (-55), endgame 60 - (-5).
    {"elephants",
     {{40, 'K'}, {20, 'B'}, {42, 'B'}, {24, 'P'}, {49, 'k'}, {29, 'b'}, {65, 'b'}},
     117,
     65},
    // Black's corner 39 is open (advisors 48, 59) with the king at home: the deep pawn on 27 gets
    // +30 beside 135. Red advisors 30, 41: +25. Black advisor 48: +25.
    {"open corner",
     {{40, 'K'}, {30, 'A'}, {41, 'A'}, {27, 'P'}, {49, 'k'}, {48, 'a'}, {59, 'a'}},
     165,
     165},
    // Black king 59 on the right wing, two advisors (48: +25, king -25). Pawns 17 and 27 deep on
    // the other wing: 100 + 135, +30 (27 one file up from 17), -30 each for the wing, -40 for the
    // second deep pawn of a wing. Pawn 19 level with the king on the other wing: -50 - 40.
    {"other wing",
     {{40, 'K'}, {17, 'P'}, {27, 'P'}, {19, 'P'}, {59, 'k'}, {48, 'a'}, {39, 'a'}},
     75,
     75},
};

TEST_F(StructureTest, HandWorkedScores) {
  for (const StructureCase& c : structure_cases) {
    SCOPED_TRACE(c.name);
    set(c.pieces);
    eval->table->clear();
    EXPECT_EQ(evaluate_structure(eval, tree), c.middle);
    eval->table->clear();
    EXPECT_EQ(evaluate_structure_end(eval, tree), c.endgame);
  }
}

TEST_F(StructureTest, PalacePointsFollowTheDefendersSquares) {
  set({{40, 'K'},
       {30, 'A'},
       {41, 'A'},
       {20, 'B'},
       {42, 'B'},
       {49, 'k'},
       {48, 'a'},
       {59, 'a'},
       {69, 'b'},
       {47, 'b'}});
  const StructureEntry& e = eval->structure;
  EXPECT_EQ(e.red_open_corner, 50);
  EXPECT_EQ(e.black_open_corner, 39);
  EXPECT_EQ(e.red_eye, 31);
  EXPECT_EQ(e.black_eye, 58);
  EXPECT_EQ(e.red_defenders, 4);
}

TEST_F(StructureTest, TableHitRestoresEveryField) {
  set({{40, 'K'},
       {30, 'A'},
       {41, 'A'},
       {20, 'B'},
       {42, 'B'},
       {24, 'P'},
       {49, 'k'},
       {48, 'a'},
       {59, 'a'},
       {66, 'p'}});
  const StructureEntry computed = eval->structure;
  eval->structure = StructureEntry{};
  const uint64_t hits = eval->structure_hits;
  EXPECT_EQ(evaluate_structure(eval, tree), computed.score);
  EXPECT_EQ(eval->structure_hits, hits + 1);
  EXPECT_EQ(std::memcmp(&eval->structure, &computed, sizeof computed), 0);
}

TEST_F(StructureTest, DriverFindsTheScoreInTheTreeOnTheSecondCall) {
  set_from_fen(START_FEN);
  eval->structure = StructureEntry{};
  eval->table->clear();
  const uint64_t hits = eval->structure_hits;
  const uint64_t calls = eval->evaluations;
  evaluate(eval, tree, SIDE_RED);
  EXPECT_EQ(eval->structure_hits, hits);
  evaluate(eval, tree, SIDE_BLACK);
  EXPECT_EQ(eval->structure_hits, hits + 1);
  EXPECT_EQ(eval->evaluations, calls + 2);
}

}  // namespace
