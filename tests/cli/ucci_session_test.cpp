// UCCI sessions as a GUI holds them: handshake, positions with moves, searches by depth, by
// time and pondering, stop and isready while a search runs, malformed lines, quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/game_setup.h"
#include "cli/ucci.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "protocol_fixture.h"

namespace {

constexpr const char* MIDDLE_GAME =
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";

// A UCCI session that has shaken hands. The searches, not an opening book that may lie in
// the working folder, are under test.
class UcciSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    gui.send("ucci");
    gui.expect("ucciok");
    gui.send("setoption usebook false");
  }
  ScriptedGui gui{ProtocolChoice::UCCI};
};

TEST(UcciHandshake, IdOptionsUcciokReadyokAndByeOnQuit) {
  ScriptedGui gui(ProtocolChoice::UCCI);
  gui.send("ucci");
  gui.expect("ucciok");
  std::string before;
  for (const std::string& line : gui.skipped()) before += line + "\n";
  EXPECT_NE(before.find("id name Tervalo"), std::string::npos) << before;
  for (const char* option : {"usemillisec", "ponder", "usebook", "newgame", "batch", "debug",
                             "multipv", "threads", "level"})
    EXPECT_NE(before.find(std::string("option ") + option + " type"), std::string::npos) << option;
  gui.send("isready");
  gui.expect("readyok");
  gui.send("quit");
  gui.expect("bye");
  EXPECT_EQ(gui.wait_for_end(), 0);
}

TEST_F(UcciSessionTest, PositionWithMovesKeepsTheHistoryAndGoDepthAnswers) {
  // Knights out and back: the start position stands again after four plies, and the engine
  // must know it stood there before (the repetition rulings depend on it).
  gui.send("position startpos moves h0g2 h9g7 g2h0 g7h9");
  gui.send("isready");
  gui.expect("readyok");
  EXPECT_EQ(gui.engine().repeat_distance(), 4);
  EXPECT_EQ(format_fen(gui.engine().position().board, SIDE_RED), START_FEN);

  gui.send("go depth 3");
  const std::string best = gui.expect("bestmove");
  // One line per iteration, 1 to 3, each with a score and a line of legal length.
  std::vector<std::string> depths;
  for (const std::string& line : gui.skipped()) {
    if (line.rfind("info depth", 0) != 0) continue;
    depths.push_back(word_after(line, "depth"));
    EXPECT_NE(word_after(line, "score"), "") << line;
    EXPECT_NE(word_after(line, "pv"), "") << line;
  }
  EXPECT_EQ(depths, (std::vector<std::string>{"1", "2", "3"}));
  const Move move = session_move(gui, SIDE_RED, word_after(best, "bestmove"));
  ASSERT_NE(move, NO_MOVE) << best;
  const std::string ponder = word_after(best, "ponder");
  if (!ponder.empty()) {
    int from, to;
    ASSERT_TRUE(iccs_squares(ponder, &from, &to)) << best;
    const int8_t piece = gui.engine().position().board[from];
    // The expected reply is Black's, from the position after the engine's move.
    EXPECT_TRUE(piece < 0 || from == move_to(move)) << best;
  }
}

TEST_F(UcciSessionTest, MultipvGivesNumberedDistinctLines) {
  gui.send("setoption multipv 2");
  gui.send("position startpos moves h2e2 h9g7");
  gui.send("go depth 3");
  const std::string best = gui.expect("bestmove");
  expect_multipv_lines(gui.skipped(), best, 2, 3);
  gui.send("setoption multipv 9");
  EXPECT_NE(gui.expect("info string").find("multipv"), std::string::npos);
}

TEST_F(UcciSessionTest, ThreadsSetsTheSearchThreads) {
  gui.send("setoption threads 2");
  gui.send(std::string("position fen ") + MIDDLE_GAME);
  gui.send("go depth 6");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  EXPECT_EQ(gui.engine().threads(), 2);
}

TEST_F(UcciSessionTest, GoPonderRunsUntilPonderhitThenFollowsTheClock) {
  gui.send("setoption usemillisec true");
  gui.send("position startpos moves h2e2");
  // 4 s left: a few tenths of a second for this move once the ponder search is hit.
  gui.send("go ponder time 4000 increment 0 opptime 4000");
  gui.expect("info depth 1");
  gui.send("isready");
  gui.expect("readyok");
  for (const std::string& line : gui.skipped()) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  EXPECT_EQ(gui.engine().clocks().time_remaining,
            400u);  // hundredths: milliseconds were understood

  gui.send("ponderhit");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_BLACK, word_after(best, "bestmove")), NO_MOVE) << best;
  // Timed from the hit, the search stops long before its last iteration.
  for (const std::string& line : gui.skipped())
    EXPECT_NE(word_after(line, "depth"), std::to_string(MAX_ITERATIONS)) << line;
}

// A match program's short clock: 6 s and 60 ms a move. The engine plans a twenty-fifth of its
// clock plus the increment, and it knows the opponent's last move (the easy-move rule answers
// a recapture quickly) from the position's move list.
TEST_F(UcciSessionTest, AShortClockWithAnIncrementIsSpent) {
  gui.send("setoption usemillisec true");
  gui.send("position startpos moves h2e2 h9g7");
  gui.send("go time 6000 increment 60 opptime 6000 oppincrement 60");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  EXPECT_EQ(gui.engine().main_worker().time_limit, 29u);  // hundredths: (600 - 20) / 25 + 6
  EXPECT_EQ(move_to_iccs(gui.engine().shared().memory.opponent_last_move), "h9g7");
}

TEST_F(UcciSessionTest, StopAndIsreadyAnswerWhileALongSearchRuns) {
  gui.send(std::string("position fen ") + MIDDLE_GAME);
  gui.send("go depth 10");
  gui.expect("info depth 1");
  gui.send("isready");
  gui.expect("readyok");
  for (const std::string& line : gui.skipped()) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;

  gui.send("stop");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  for (const std::string& line : gui.skipped())
    EXPECT_NE(word_after(line, "depth"), "10") << "the search was not cut short: " << line;

  // Nothing runs any more.
  gui.send("stop");
  gui.expect("nobestmove");
}

TEST_F(UcciSessionTest, DepthsBeyondTenAreSearchedAndInfiniteGoesToTheDeepest) {
  // Advisors cannot cross the river: a small tree, every iteration done in moments.
  gui.send("position fen 3k5/9/9/9/9/9/9/9/4A4/4K4 w");
  gui.send("go depth 20");
  gui.expect("info depth 20");
  gui.expect("bestmove");
  gui.send("go depth infinite");
  gui.expect("info depth " + std::to_string(MAX_ITERATIONS));
  gui.send("stop");
  gui.expect("bestmove");
}

TEST_F(UcciSessionTest, QuitDuringASearchEndsTheSession) {
  gui.send(std::string("position fen ") + MIDDLE_GAME);
  gui.send("go depth 10");
  gui.expect("info depth 1");
  gui.send("quit");
  gui.expect("bestmove");
  gui.expect("bye");
  EXPECT_EQ(gui.wait_for_end(), 0);
}

TEST_F(UcciSessionTest, BannedMovesAreNotPlayedUntilTheNextPosition) {
  // Red takes the rook on a1 unless that move is banned. Its king cannot move; its rook has
  // a0a1, a0b0 and a0c0.
  const std::string position = "position fen 4k4/9/9/9/9/9/9/9/r8/R2K5 w";
  gui.send(position);
  gui.send("go depth 3");
  EXPECT_EQ(word_after(gui.expect("bestmove"), "bestmove"), "a0a1");

  gui.send("banmoves a0a1 a0b0");
  gui.send("go depth 3");
  EXPECT_EQ(word_after(gui.expect("bestmove"), "bestmove"), "a0c0");

  gui.send(position);
  gui.send("go depth 3");
  EXPECT_EQ(word_after(gui.expect("bestmove"), "bestmove"), "a0a1");
}

TEST_F(UcciSessionTest, MalformedLinesAreReportedAndChangeNothing) {
  gui.send("position startpos moves h2e2");
  gui.send("isready");
  gui.expect("readyok");
  const std::string before = format_fen(gui.engine().position().board, SIDE_BLACK);

  const char* const bad_lines[] = {
      "fly",                                     // unknown command
      "position",                                // neither startpos nor fen
      "position fen",                            // no FEN
      "position fen rnbakabnr/9/9 w",            // too few rows
      "position fen 4k4/9/9/9/9/9/9/9/9/4K4 w",  // the kings face each other
      "position startpos moves h2e2 h2e2",       // the second is not Black's move
      "position startpos moves h2e2 z9z9",       // not a move
      "position startpos junk",                  // neither moves nor end
      "go depth",                                // missing number
      "go depth three",                          // not a number
      "go nodes -5",                             // out of range
      "go time 60 increment",                    // missing number
      "go movestogo 10",                         // no time to share
      "go sideways",                             // unknown word
      "setoption",                               // no name
      "setoption usebook maybe",                 // not a switch
      "setoption colour red",                    // unknown option
      "setoption threads 65",                    // beyond the most threads
      "setoption level expert",                  // no such level
      "setoption level",                         // no level named
      "banmoves a0a9",                           // not a legal move
  };
  for (const char* line : bad_lines) {
    gui.send(line);
    gui.send("isready");
    const std::string info = gui.expect("info string");
    EXPECT_FALSE(info.empty()) << line;
    gui.expect("readyok");
    EXPECT_TRUE(gui.skipped().empty()) << line << ": " << gui.skipped().front();
  }
  EXPECT_EQ(format_fen(gui.engine().position().board, SIDE_BLACK), before);

  // Still playing the position it had.
  gui.send("go depth 2");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_BLACK, word_after(best, "bestmove")), NO_MOVE) << best;
}

TEST_F(UcciSessionTest, LevelSetsTheStrengthOfTheMoves) {
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    const Level level = static_cast<Level>(i);
    gui.send(std::string("setoption level ") + level_key(level));
    gui.send("isready");
    gui.expect("readyok");
    EXPECT_EQ(gui.engine().settings().level, level);
  }
  gui.send("setoption level beginner");
  gui.send("position startpos");
  gui.send("go depth 8");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(gui.expect("bestmove"), "bestmove")), NO_MOVE);
}

TEST_F(UcciSessionTest, NoLegalMoveAnswersNobestmove) {
  // Black is mated: the rook checks on the back rank, the other rook covers the rank below.
  gui.send("position fen 1R2k4/R8/9/9/9/9/9/9/9/3K5 b");
  gui.send("go depth 3");
  gui.expect("nobestmove");
}

struct UcciGoCase {
  const char* words;
  bool millisec;
  long long time_ms, increment_ms, opponent_ms;
  int moves_to_go, depth;
  uint64_t nodes;
  bool ponder, infinite;
};

TEST(UcciGo, ReadsModesAndTimeUnits) {
  const UcciGoCase cases[] = {
      {"depth 8", false, 0, 0, -1, 0, 8, 0, false, false},
      {"nodes 50000", false, 0, 0, -1, 0, 0, 50000, false, false},
      {"depth infinite", false, 0, 0, -1, 0, 0, 0, false, true},
      {"time 300 increment 2 opptime 250", false, 300000, 2000, 250000, 0, 0, 0, false, false},
      {"time 300000 increment 2000 opptime 250000", true, 300000, 2000, 250000, 0, 0, 0, false,
       false},
      {"ponder time 90 movestogo 20", false, 90000, 0, -1, 20, 0, 0, true, false},
      {"draw time 90000 movestogo 20", true, 90000, 0, -1, 20, 0, 0, false, false},
  };
  for (const UcciGoCase& c : cases) {
    GoCommand go;
    std::string reason;
    ASSERT_TRUE(parse_ucci_go(split_words(c.words), c.millisec, &go, &reason))
        << c.words << ": " << reason;
    const bool clock = c.time_ms != 0;
    EXPECT_EQ(go.limits.clock, clock) << c.words;
    EXPECT_EQ(go.limits.time_ms, c.time_ms) << c.words;
    EXPECT_EQ(go.limits.increment_ms, c.increment_ms) << c.words;
    EXPECT_EQ(go.limits.opponent_time_ms, c.opponent_ms) << c.words;
    EXPECT_EQ(go.limits.moves_to_go, c.moves_to_go) << c.words;
    EXPECT_EQ(go.limits.depth, c.depth) << c.words;
    EXPECT_EQ(go.limits.nodes, c.nodes) << c.words;
    EXPECT_EQ(go.ponder, c.ponder) << c.words;
    EXPECT_EQ(go.infinite, c.infinite) << c.words;
  }
}

}  // namespace
