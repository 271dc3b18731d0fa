/*
 * Checks the match table built from games given as Red's index, Black's index and result: per-pair
 * tallies that count both colours together, each engine's points, the ranking, and the printed
 * table.
 */
#include "game/match/crosstable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CrosstableTest, ScoresRanksAndPrintsTheResults) {
  Crosstable table({"alpha", "beta", "gamma"});
  table.Add(0, 1, MatchResult::RED_WINS);    // alpha beats beta
  table.Add(1, 0, MatchResult::DRAW);        // beta - alpha drawn
  table.Add(2, 0, MatchResult::BLACK_WINS);  // alpha beats gamma with Black
  table.Add(1, 2, MatchResult::BLACK_WINS);  // gamma beats beta with Black
  EXPECT_EQ(table.Games(), 4);
  EXPECT_EQ(table.Against(0, 1).wins, 1);
  EXPECT_EQ(table.Against(0, 1).draws, 1);
  EXPECT_EQ(table.Against(1, 0).losses, 1);
  EXPECT_EQ(table.Against(2, 0).losses, 1);
  EXPECT_EQ(table.Total(0).points(), 2.5);
  EXPECT_EQ(table.Total(1).points(), 0.5);
  EXPECT_EQ(table.Total(2).points(), 1.0);
  EXPECT_EQ(table.Ranking(), (std::vector<int>{0, 2, 1}));
  const std::string text = crosstable_text(table);
  // Each cell is the row engine's points over games against the column engine, as alpha's 1.0/1
  // against gamma; the Elo column agrees with 400·log10(share/(1−share)), so alpha's 2.5 of 3
  // gives 400·log10 5 ≈ 279.6.
  EXPECT_EQ(text,
            "Rank  Engine Games Points       W-D-L  Elo                    1       2       3\n"
            "   1  alpha      3    2.5       2-1-0  +279.6 +- inf        ---   1.0/1   1.5/2\n"
            "   2  gamma      2    1.0       1-0-1  +0.0 +- inf        0.0/1     ---   1.0/1\n"
            "   3  beta       3    0.5       0-1-2  -279.6 +- inf      0.5/2   0.0/1     ---\n");
}

TEST(CrosstableTest, EqualPointsRankTheBetterShareFirst) {
  Crosstable table({"a", "b", "c"});
  table.Add(0, 1, MatchResult::DRAW);
  table.Add(1, 0, MatchResult::DRAW);      // a: 1 point from 2 games
  table.Add(2, 1, MatchResult::RED_WINS);  // c: 1 point from 1 game
  // All three end on one point, b's from two draws and a loss, so the shares 1/1, 1/2 and 1/3
  // order c, a, b.
  EXPECT_EQ(table.Ranking(), (std::vector<int>{2, 0, 1}));
}

}  // namespace
