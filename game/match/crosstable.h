#pragma once
// The results of a tournament: each engine's score against each other, its total with the
// Elo it played at against the engines it met (from its own score, with a 95 % error bar), and
// the engines ranked by points.

#include <string>
#include <vector>

#include "game/match/match_referee.h"
#include "game/match/match_stats.h"

class Crosstable {
 public:
  explicit Crosstable(std::vector<std::string> names = {});

  void Add(int red, int black, MatchResult result);

  int Size() const { return static_cast<int>(names_.size()); }
  const std::string& Name(int engine) const { return names_[static_cast<size_t>(engine)]; }
  // `engine`'s wins, draws and losses against `opponent`.
  const MatchScore& Against(int engine, int opponent) const;
  MatchScore Total(int engine) const;
  int Games() const { return games_; }
  // The engines, most points first; between equal points the one with fewer games (the better
  // share) first, then in their order.
  std::vector<int> Ranking() const;

 private:
  std::vector<std::string> names_;
  std::vector<MatchScore> scores_;  // [engine * size + opponent]
  int games_ = 0;
};

// "+12.3 +- 45.6" (the error bar as "inf" when one side won or lost every game), "+inf" and
// "-inf" for a perfect or a null score.
std::string elo_text(const EloEstimate& estimate);

// The table in English for the command: rank, engine, games, points, W-D-L, Elo, then the
// points against each engine in the order of the ranks ("1.5/2").
std::string crosstable_text(const Crosstable& table);
