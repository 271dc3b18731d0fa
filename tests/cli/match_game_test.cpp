// The match tool's driver against real engine processes: two tervalo processes playing short
// games, and a misbehaving fake engine that must lose each game by its fault, never hang it.
#include "cli/match_game.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/match/match_referee.h"

namespace {

constexpr int ANSWER_BOUND_MS = 30000;  // only catches a hang
constexpr int SILENCE_MS = 300;         // how long the silent and the mute engine are given

EngineEntry tervalo(const std::string& name, EngineProtocol protocol) {
  EngineEntry entry;
  entry.name = name;
  entry.command = TERVALO_BINARY;
  entry.protocol = protocol;
  entry.options = {{protocol == EngineProtocol::UCI ? "OwnBook" : "usebook", "false"}};
  return entry;
}

EngineEntry fake(const std::string& mode) {
  EngineEntry entry;
  entry.name = "fake";
  entry.command = FAKE_ENGINE_BINARY;
  entry.args = {mode};
  return entry;
}

class MatchGameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    initialize_engine_tables();
    signal(SIGPIPE, SIG_IGN);
  }
  GameSettings depth(int plies) {
    GameSettings settings;
    settings.limits.depth = plies;
    settings.no_clock_answer_ms = ANSWER_BOUND_MS;
    settings.max_plies = 400;
    return settings;
  }
};

TEST_F(MatchGameTest, TwoTervalosPlayToAnEndTheRefereeRules) {
  MatchEngine ucci(tervalo("ucci", EngineProtocol::UCCI));
  MatchEngine uci(tervalo("uci", EngineProtocol::UCI));
  MatchOpening opening;
  opening.moves = {"h2e2", "h9g7"};
  for (MatchEngine* red : {&ucci, &uci}) {
    MatchEngine* black = red == &ucci ? &uci : &ucci;
    MatchGameRecord record;
    play_match_game(*red, *black, opening, depth(2), &record);
    EXPECT_EQ(record.red, red->Entry().name);
    ASSERT_NE(record.verdict.result, MatchResult::NONE);
    // Every move the engines played was legal, or the verdict would name a fault.
    for (const char* fault : {"illegal", "crashed", "answer", "time"})
      EXPECT_EQ(record.verdict.reason.find(fault), std::string::npos) << record.verdict.reason;
    EXPECT_GT(record.moves.size(), opening.moves.size());
    // The referee's rulings hold for the game as played.
    MatchReferee referee(400);
    std::string reason;
    ASSERT_TRUE(referee.Start(record.start, &reason));
    MatchVerdict verdict;
    for (const Move move : record.moves) verdict = referee.Play(move);
    EXPECT_EQ(verdict.result, record.verdict.result);
  }
}

TEST_F(MatchGameTest, AFaultyEngineLosesTheGame) {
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
  };
  MatchEngine black(tervalo("tervalo", EngineProtocol::UCCI));
  for (const Case& c : cases) {
    MatchEngine red(fake(c.mode), SILENCE_MS);
    GameSettings settings = depth(1);
    settings.no_clock_answer_ms = SILENCE_MS;
    if (c.clock) settings.limits = MoveLimits{true, 500, 0, 0, 0};
    // Twice: the engine is started afresh after its fault and faults again the same way.
    for (int game = 0; game < 2; ++game) {
      MatchGameRecord record;
      play_match_game(red, black, MatchOpening{}, settings, &record);
      EXPECT_EQ(record.verdict.result, MatchResult::BLACK_WINS) << c.mode;
      EXPECT_EQ(record.verdict.reason, c.reason) << c.mode << " game " << game;
      EXPECT_TRUE(record.moves.empty()) << c.mode;
    }
  }
}

TEST_F(MatchGameTest, AProgramThatCannotStartLosesWithTheReason) {
  EngineEntry missing = fake("crash");
  missing.command = "/nonexistent/engine";
  MatchEngine red(missing), black(tervalo("tervalo", EngineProtocol::UCCI));
  MatchGameRecord record;
  play_match_game(red, black, MatchOpening{}, depth(1), &record);
  EXPECT_EQ(record.verdict.result, MatchResult::BLACK_WINS);
  EXPECT_NE(record.verdict.reason.find("cannot start /nonexistent/engine"), std::string::npos)
      << record.verdict.reason;
}

// An engine given by a path relative to the match's folder still starts when it runs in a
// folder of its own.
TEST_F(MatchGameTest, ARelativeProgramPathIsSeenFromTheMatchNotTheEnginesFolder) {
  EngineEntry red_entry = tervalo("red", EngineProtocol::UCCI);
  red_entry.command = std::filesystem::relative(TERVALO_BINARY).string();
  red_entry.dir = std::filesystem::temp_directory_path().string();
  ASSERT_NE(red_entry.command.front(), '/');
  MatchEngine red(red_entry), black(tervalo("black", EngineProtocol::UCCI));
  MatchGameRecord record;
  play_match_game(red, black, MatchOpening{}, depth(1), &record);
  EXPECT_EQ(record.verdict.reason.find("cannot start"), std::string::npos) << record.verdict.reason;
  EXPECT_FALSE(record.moves.empty());
}

}  // namespace
