/*
 * Checks how MatchSchedule lays out a tournament's games. Games() counts them, At(index) gives
 * each game's engines, colours, round and opening, and Pairs() is the number of engine pairs.
 * Games come two at a time: the second replays the first's opening with the colours swapped. Each
 * round runs 2 * Pairs() games.
 */
#include "game/match/match_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

TEST(MatchScheduleTest, EveryPairPlaysBothColoursOnEachOfItsOpenings) {
  struct Case {
    TournamentKind kind;
    int engines;
    int rounds;
    int openings;
    int games;  // expected
    std::set<std::pair<int, int>> pairs;
  };
  // The game count is 2 × pairs × rounds, whatever the number of openings. Three engines make 3
  // pairs, so 2 × 3 × 2 = 12. A four-engine gauntlet pairs only engine 0 with each of the others,
  // giving 2 × 3 × 2 = 12.
  const Case cases[] = {
      {TournamentKind::ROUND_ROBIN, 2, 3, 5, 6, {{0, 1}}},
      {TournamentKind::ROUND_ROBIN, 3, 2, 1, 12, {{0, 1}, {0, 2}, {1, 2}}},
      {TournamentKind::ROUND_ROBIN, 4, 1, 3, 12, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
      {TournamentKind::GAUNTLET, 4, 2, 2, 12, {{0, 1}, {0, 2}, {0, 3}}},
      {TournamentKind::GAUNTLET, 2, 1, 1, 2, {{0, 1}}},
  };
  for (const Case& c : cases) {
    const MatchSchedule schedule(c.kind, c.engines, c.rounds, c.openings);
    ASSERT_EQ(schedule.Games(), c.games);
    std::set<std::pair<int, int>> pairs;
    std::map<std::pair<int, int>, int> red_games;  // (red, black) -> games
    for (int index = 0; index < schedule.Games(); ++index) {
      const ScheduledGame game = schedule.At(index);
      EXPECT_EQ(game.index, index);
      EXPECT_NE(game.red, game.black);
      // The lower engine is stored first, so both colourings of a pair count as one pair.
      pairs.insert({std::min(game.red, game.black), std::max(game.red, game.black)});
      ++red_games[{game.red, game.black}];
      // With 3 pairs a round holds 6 games, so index 7 falls in round 7 / 6 = 1.
      EXPECT_EQ(game.round, index / (2 * schedule.Pairs())) << index;
      EXPECT_LT(game.opening, c.openings);
      // The two games of a pair share their opening, with the colours swapped.
      if (index % 2 == 1) {
        const ScheduledGame first = schedule.At(index - 1);
        EXPECT_EQ(first.opening, game.opening);
        EXPECT_EQ(first.red, game.black);
        EXPECT_EQ(first.black, game.red);
      }
    }
    EXPECT_EQ(pairs, c.pairs);
    // Each pair: every engine Red in as many games as the other.
    for (const auto& [first, second] : c.pairs) {
      const int first_red = red_games[std::make_pair(first, second)];
      EXPECT_EQ(first_red, red_games[std::make_pair(second, first)]);
    }
  }
}

TEST(MatchScheduleTest, EachPairOfGamesTakesTheNextOpening) {
  const MatchSchedule schedule(TournamentKind::ROUND_ROBIN, 3, 2, 4);
  std::vector<int> openings;
  for (int index = 0; index < schedule.Games(); index += 2)
    openings.push_back(schedule.At(index).opening);
  // Openings cycle by pair of games. Six pairs of games over four openings give 0, 1, 2, 3, 0, 1.
  EXPECT_EQ(openings, (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

TEST(MatchScheduleTest, AMatchOfTwoIsCutToItsGames) {
  // An odd number of games: the first engine has Red once more.
  const MatchSchedule schedule(TournamentKind::ROUND_ROBIN, 2, 3, 1, 5);
  ASSERT_EQ(schedule.Games(), 5);
  EXPECT_EQ(schedule.At(4).red, 0);
  EXPECT_EQ(schedule.At(4).round, 2);
}

}  // namespace
