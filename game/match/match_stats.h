#pragma once
// The statistics of a match between two engines, seen from the first: the score, its Elo
// difference with a 95 % error bar, and the log-likelihood ratio of a sequential probability
// ratio test between two Elo hypotheses (the normal approximation of the trinomial results,
// with logistic Elo).

struct MatchScore {
  int wins = 0;
  int draws = 0;
  int losses = 0;

  int games() const { return wins + draws + losses; }
  double points() const { return wins + 0.5 * draws; }
};

// The expected score at an Elo difference, and the Elo difference of an expected score.
double expected_score(double elo);
double elo_of_score(double score);

struct EloEstimate {
  double score = 0.5;  // points per game
  double elo = 0;      // 0 when no game is played
  double error95 = 0;  // half the width of the 95 % interval, in Elo; infinite at 0 % or 100 %
};
EloEstimate elo_estimate(const MatchScore& score);

struct SprtTest {
  double elo0 = 0;
  double elo1 = 5;
  double alpha = 0.05;
  double beta = 0.05;

  double lower_bound() const;  // H0 is accepted at or below it
  double upper_bound() const;  // H1 is accepted at or above it
};

// The LLR of H1 (elo1) against H0 (elo0) after `score`; 0 while it cannot be told (no game,
// or every game with one result).
double sprt_llr(const MatchScore& score, const SprtTest& test);
