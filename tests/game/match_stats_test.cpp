/*
 * Checks the match statistics against worked numbers: Elo estimates and their error bars from win,
 * draw and loss counts, and the SPRT log-likelihood ratio with its stopping bounds.
 */
#include "game/match/match_stats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MatchStats, EloAndErrorBarOfKnownScores) {
  // 60 % over 100 games (50 wins, 20 draws, 30 losses): 70.4 Elo, 95 % interval +-62.6.
  const EloEstimate sixty = elo_estimate({50, 20, 30});
  EXPECT_NEAR(sixty.score, 0.6, 1e-12);
  // -400 × log10(1 / 0.6 − 1) ≈ 70.44.
  EXPECT_NEAR(sixty.elo, 70.44, 0.01);
  EXPECT_NEAR(sixty.error95, 62.59, 0.01);
  // The mirror image loses as much.
  EXPECT_NEAR(elo_estimate({30, 20, 50}).elo, -70.44, 0.01);
  EXPECT_EQ(elo_estimate({0, 0, 0}).elo, 0);
  // All wins give a score of 1, whose Elo is infinite.
  EXPECT_TRUE(std::isinf(elo_estimate({3, 0, 0}).elo));
  EXPECT_NEAR(expected_score(elo_of_score(0.73)), 0.73, 1e-12);
}

TEST(MatchStats, LogLikelihoodRatioAndBounds) {
  const SprtTest test;  // elo0 0, elo1 5, alpha and beta 0.05
  // These are ln(0.05 / 0.95) ≈ −2.944 and ln(0.95 / 0.05) ≈ 2.944, from alpha and beta of 0.05.
  EXPECT_NEAR(test.lower_bound(), -2.944, 0.001);
  EXPECT_NEAR(test.upper_bound(), 2.944, 0.001);
  EXPECT_NEAR(sprt_llr({30, 40, 20}, test), 0.2478, 0.0001);
  EXPECT_LT(sprt_llr({3000, 4000, 3300}, test), test.lower_bound());
  EXPECT_GT(sprt_llr({3400, 4000, 3000}, test), test.upper_bound());
  EXPECT_EQ(sprt_llr({0, 0, 0}, test), 0);
}

}  // namespace
