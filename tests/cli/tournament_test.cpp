// The tournament runner with the command's adapter: two tervalo processes play games to an end
// the referee rules, a misbehaving engine loses every game by its fault (and is started afresh
// for the next), and games read back from a game file count when a tournament goes on.
#include "game/match/tournament.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_processes.h"
#include "cli/poll_host.h"
#include "engine/engine.h"

namespace {

constexpr int ANSWER_BOUND_MS = 30000;  // only catches a hang
constexpr int SILENCE_MS = 300;         // how long the silent engine is given for a move
// How long a greeting is awaited: the mute engine waits it out, and tervalo, built with the
// sanitizers on a busy machine, takes near a third of a second to greet.
constexpr int GREETING_MS = 2000;

EngineSetup tervalo(const std::string& name, EngineProtocol protocol) {
  EngineSetup setup;
  setup.name = name;
  setup.command.program = TERVALO_BINARY;
  setup.protocol = protocol;
  setup.options = {{protocol == EngineProtocol::UCI ? "OwnBook" : "usebook", "false"}};
  return setup;
}

EngineSetup fake(const std::string& mode) {
  EngineSetup setup;
  setup.name = "fake";
  setup.command.program = FAKE_ENGINE_BINARY;
  setup.command.arguments = {mode};
  return setup;
}

TournamentSettings match(EngineSetup first, EngineSetup second, int depth) {
  TournamentSettings settings;
  settings.engines = {std::move(first), std::move(second)};
  settings.limits.depth = depth;
  settings.no_clock_answer_ms = ANSWER_BOUND_MS;
  settings.max_plies = 400;
  return settings;
}

// Hears the games as they end.
struct Recorder final : TournamentListener {
  std::vector<MatchGameRecord> games;
  std::string failure;
  void GameFinished(const LiveGame&, const MatchGameRecord& record) override {
    games.push_back(record);
  }
  void TournamentFailed(const std::string& error) override { failure = error; }
};

class TournamentTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }

  // Plays the tournament to its end; its games in the order they ended.
  std::vector<MatchGameRecord> play(const TournamentSettings& settings,
                                    const std::vector<PlayedGame>& played = {}) {
    PollHost host;
    Recorder recorder;
    Tournament tournament(host, recorder);
    std::string error;
    EXPECT_TRUE(tournament.Start(settings, played, &error)) << error;
    host.Run([&] { return !tournament.Running(); });
    EXPECT_TRUE(tournament.Finished());
    EXPECT_TRUE(recorder.failure.empty()) << recorder.failure;
    return recorder.games;
  }
};

TEST_F(TournamentTest, TwoTervalosPlayToAnEndTheRefereeRules) {
  TournamentSettings settings =
      match(tervalo("ucci", EngineProtocol::UCCI), tervalo("uci", EngineProtocol::UCI), 2);
  MatchOpening opening;
  opening.moves = {"h2e2", "h9g7"};
  settings.openings = {opening};
  const std::vector<MatchGameRecord> games = play(settings);
  ASSERT_EQ(games.size(), 2u);
  for (const MatchGameRecord& record : games) {
    // Each engine has Red once, the first in the first game.
    EXPECT_EQ(record.red, record.round == 1 ? "ucci" : "uci");
    ASSERT_NE(record.verdict.result, MatchResult::NONE);
    // Every move the engines played was legal, in time, and no engine failed.
    for (Ending fault : {Ending::ILLEGAL_MOVE, Ending::OUT_OF_TIME, Ending::ENGINE_FAULT})
      EXPECT_NE(record.verdict.ending, fault) << verdict_text(record.verdict, Wording::ENGLISH);
    EXPECT_GT(record.moves.size(), opening.moves.size());
    // The referee's rulings hold for the game as played.
    MatchReferee referee(400);
    std::string reason;
    ASSERT_TRUE(referee.Start(record.start, &reason));
    MatchVerdict verdict;
    for (const Move move : record.moves) verdict = referee.Play(move);
    EXPECT_EQ(verdict.result, record.verdict.result);
  }
  EXPECT_EQ(RunningChildren(), 0);
}

TEST_F(TournamentTest, AFaultyEngineLosesEachGame) {
  struct Case {
    const char* mode;
    bool clock;
    const char* reason;
  };
  const Case cases[] = {
      {"crash", false, "fake crashed"},
      {"illegal", false, "fake played the illegal move a0a5"},
      {"silent", false, "fake stopped answering"},
      {"slow", true, "fake lost on time"},
      {"nobestmove", false, "false draw claim"},
      {"mute", false, "fake did not answer ucci"},
      {"flood", false, "fake reported without end and never moved"},
  };
  for (const Case& c : cases) {
    TournamentSettings settings = match(fake(c.mode), tervalo("tervalo", EngineProtocol::UCCI), 1);
    settings.timeouts.handshake_ms = GREETING_MS;
    settings.no_clock_answer_ms = SILENCE_MS;
    if (c.clock) settings.limits = MoveLimits{true, 500, 0, 0, 0};
    // Two games: the engine is started afresh after its fault and fails again the same way,
    // with either colour.
    const std::vector<MatchGameRecord> games = play(settings);
    ASSERT_EQ(games.size(), 2u) << c.mode;
    for (const MatchGameRecord& record : games) {
      const int fake_side = record.red == "fake" ? SIDE_RED : SIDE_BLACK;
      EXPECT_EQ(record.verdict.result, loss_of(fake_side)) << c.mode;
      EXPECT_EQ(verdict_text(record.verdict, Wording::ENGLISH), c.reason) << c.mode;
      EXPECT_LE(record.moves.size(), 1u) << c.mode;
    }
    EXPECT_EQ(RunningChildren(), 0) << c.mode;
  }
}

TEST_F(TournamentTest, AProgramThatCannotStartLosesWithTheReason) {
  EngineSetup missing = fake("crash");
  missing.command.program = "/nonexistent/engine";
  const std::vector<MatchGameRecord> games =
      play(match(missing, tervalo("tervalo", EngineProtocol::UCCI), 1));
  ASSERT_EQ(games.size(), 2u);
  for (const MatchGameRecord& record : games) {
    EXPECT_EQ(record.verdict.result, loss_of(record.red == "fake" ? SIDE_RED : SIDE_BLACK));
    EXPECT_EQ(verdict_text(record.verdict, Wording::ENGLISH),
              "fake cannot start /nonexistent/engine: No such file or directory");
  }
}

TEST_F(TournamentTest, GamesOfTheFileCountAndAStrangeFileIsRefused) {
  // Every game of a round robin of three is in the file already: nothing is left to play.
  TournamentSettings settings;
  for (const char* name : {"a", "b", "c"}) settings.engines.push_back(fake(name));
  for (EngineSetup& engine : settings.engines) engine.name = engine.command.arguments[0];
  settings.limits.depth = 1;
  const MatchSchedule schedule(TournamentKind::ROUND_ROBIN, 3, 1, 1);
  std::vector<PlayedGame> played;
  for (int index = 0; index < schedule.Games(); ++index) {
    const ScheduledGame game = schedule.At(index);
    played.push_back({index + 1, settings.engines[static_cast<size_t>(game.red)].name,
                      settings.engines[static_cast<size_t>(game.black)].name,
                      MatchResult::RED_WINS});
  }
  PollHost host;
  Recorder recorder;
  Tournament tournament(host, recorder);
  std::string error;
  ASSERT_TRUE(tournament.Start(settings, played, &error)) << error;
  host.Run([&] { return !tournament.Running(); });
  EXPECT_TRUE(tournament.Finished());
  EXPECT_TRUE(recorder.games.empty());
  EXPECT_EQ(tournament.GamesPlayed(), 6);
  for (int engine = 0; engine < 3; ++engine) {
    const MatchScore total = tournament.Table().Total(engine);
    EXPECT_EQ(total.wins, 2);  // Red won each game: each engine was Red twice
    EXPECT_EQ(total.losses, 2);
  }

  // A game whose players are not the schedule's under its number belongs to another one.
  std::swap(played[2].red, played[2].black);
  EXPECT_FALSE(tournament.Start(settings, played, &error));
  EXPECT_EQ(error, "the game file holds another tournament: its game 3 is " + played[2].red +
                       " - " + played[2].black + ", this one's is " + played[2].black + " - " +
                       played[2].red);
  EXPECT_FALSE(tournament.Running());
}

}  // namespace
