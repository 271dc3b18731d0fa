/*
 * Builds the list of engine pairs once, then works out any game's round, pair, colours and opening
 * from its index by arithmetic alone, so no game list is stored and any game can be looked up in
 * any order.
 */
#include "game/match/match_schedule.h"

#include <algorithm>

MatchSchedule::MatchSchedule(TournamentKind kind, int engines, int rounds, int openings, int games)
    : openings_(std::max(openings, 1)) {
  for (int first = 0; first < engines; ++first) {
    for (int second = first + 1; second < engines; ++second) {
      pairs_.emplace_back(first, second);
    }
    if (kind == TournamentKind::GAUNTLET) break;
  }
  // Each pair plays two games per round: three engines in a round robin make three pairs, so two
  // rounds give 2 * 3 * 2 = 12 games, and games = 5 keeps only the first 5.
  const long long all = 2LL * static_cast<long long>(pairs_.size()) * std::max(rounds, 0);
  games_ = static_cast<int>(games > 0 ? std::min<long long>(all, games) : all);
}

ScheduledGame MatchSchedule::At(int index) const {
  ScheduledGame game;
  game.index = index;
  const int encounter = index / 2;  // the pair of games with one opening
  game.round = encounter / Pairs();
  game.opening = encounter % openings_;
  const auto [first, second] = pairs_[static_cast<size_t>(encounter % Pairs())];
  const bool first_red = index % 2 == 0;
  game.red = first_red ? first : second;
  game.black = first_red ? second : first;
  return game;
}
