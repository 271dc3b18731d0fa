/*
 * Reduces a win, draw and loss count to a mean score per game and converts between score and Elo
 * through the logistic curve. The per-game variance of points feeds two things: the 95 % margin
 * that elo_estimate turns into an Elo error bar, and the normal-approximation LLR in sprt_llr.
 */
#include "game/match/match_stats.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Z95 = 1.959963984540054;  // two-sided 95 % of the normal distribution

// The variance of one game's points about `mean`.
double variance(const MatchScore& score, double mean) {
  const double n = score.games();
  return (score.wins * (1 - mean) * (1 - mean) + score.draws * (0.5 - mean) * (0.5 - mean) +
          score.losses * mean * mean) /
         n;
}

}  // namespace

double expected_score(double elo) {
  return 1 / (1 + std::pow(10.0, -elo / 400));
}

double elo_of_score(double score) {
  // Scores at or past 0 or 1, which score plus or minus the margin can reach, map to infinities
  // rather than the log of a non-positive number.
  if (score <= 0) return -std::numeric_limits<double>::infinity();
  if (score >= 1) return std::numeric_limits<double>::infinity();
  return -400 * std::log10(1 / score - 1);
}

EloEstimate elo_estimate(const MatchScore& score) {
  EloEstimate estimate;
  const int n = score.games();
  if (n == 0) return estimate;
  estimate.score = score.points() / n;
  estimate.elo = elo_of_score(estimate.score);
  // The margin is in score units, e.g. 10 wins and 10 draws in 20 games: mean 0.75, variance
  // 0.0625, margin 1.96 * sqrt(0.0625 / 20) ≈ 0.110, so Elo is taken at about 0.640 and 0.860.
  const double margin = Z95 * std::sqrt(variance(score, estimate.score) / n);
  const double high = elo_of_score(estimate.score + margin);
  const double low = elo_of_score(estimate.score - margin);
  estimate.error95 = (high - low) / 2;
  return estimate;
}

double SprtTest::lower_bound() const {
  return std::log(beta / (1 - alpha));
}

double SprtTest::upper_bound() const {
  return std::log((1 - beta) / alpha);
}

double sprt_llr(const MatchScore& score, const SprtTest& test) {
  const int n = score.games();
  if (n == 0) return 0;
  const double mean = score.points() / n;
  const double var = variance(score, mean);
  // If every game has the same result the variance is 0, and the formula below would divide by it.
  if (var <= 0) return 0;
  const double s0 = expected_score(test.elo0);
  const double s1 = expected_score(test.elo1);
  return n * (s1 - s0) * (2 * mean - s0 - s1) / (2 * var);
}
