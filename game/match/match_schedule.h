#pragma once
// Who plays whom, with which colour and opening, in each game of a tournament. A round robin
// pairs every engine with every other, a gauntlet the first engine with each of the others; a
// match of two engines is either with two. In each round every pair plays two games on one
// opening, each engine taking Red once, and each new pair of games takes the next opening.
// Games are numbered round by round, so that the first games played are whole rounds.

#include <utility>
#include <vector>

enum class TournamentKind { ROUND_ROBIN, GAUNTLET };

struct ScheduledGame {
  int index = 0;  // from 0; the game file's Round is index + 1
  int round = 0;  // from 0
  int red = 0;    // the engines, as numbered in the tournament
  int black = 0;
  int opening = 0;  // which of the openings, from 0
};

class MatchSchedule {
 public:
  MatchSchedule() = default;
  // `engines` >= 2 and `openings` >= 1; `games` > 0 keeps only the first games.
  MatchSchedule(TournamentKind kind, int engines, int rounds, int openings, int games = 0);

  int Games() const { return games_; }
  int Pairs() const { return static_cast<int>(pairs_.size()); }
  ScheduledGame At(int index) const;

 private:
  std::vector<std::pair<int, int>> pairs_;
  int openings_ = 1;
  int games_ = 0;
};
