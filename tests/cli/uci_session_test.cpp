// UCI sessions as a GUI holds them: handshake, positions with moves, searches by depth, by the
// clock with pondering and without end (infinite), stop and isready while a search runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/game_setup.h"
#include "cli/uci.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine/search/tt.h"
#include "protocol_fixture.h"

namespace {

// Drives whole engine sessions over UCI through ScriptedGui: a test sends lines, expect waits for
// the engine line beginning with the given text and returns it, and skipped gives the lines passed
// over on the way. Most tests start from the fixture's handshake with the opening book off. A few
// build their own ScriptedGui to test the handshake or how the protocol is chosen. Searches are
// judged by their info lines, their bestmove line and session_move, which must not yield NO_MOVE
// for the side to move. The last tests call the score text and the go parser directly, with no
// session.
constexpr const char* MIDDLE_GAME =
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";

// A UCI session that has shaken hands, without the opening book.
class UciSessionTest : public testing::Test {
 protected:
  // Every fixture test starts after uciok; OwnBook false keeps book moves out of the searches, and
  // ucinewgame is sent as a GUI sends it before a game.
  void SetUp() override {
    gui.send("uci");
    gui.expect("uciok");
    gui.send("setoption name OwnBook value false");
    gui.send("ucinewgame");
  }
  ScriptedGui gui{ProtocolChoice::UCI};
};

// The id and option lines come before uciok, so after expect they all sit among the skipped lines;
// quit gets no reply line in UCI, only an exit status of zero.
TEST(UciHandshake, IdOptionsUciokReadyokAndQuit) {
  ScriptedGui gui(ProtocolChoice::UCI);
  gui.send("uci");
  gui.expect("uciok");
  std::string before;
  for (const std::string& line : gui.skipped()) before += line + "\n";
  EXPECT_NE(before.find("id name Tervalo"), std::string::npos) << before;
  EXPECT_NE(before.find("option name Ponder type check"), std::string::npos) << before;
  EXPECT_NE(before.find("option name OwnBook type check"), std::string::npos) << before;
  EXPECT_NE(before.find("option name Threads type spin default 1 min 1 max 64"), std::string::npos)
      << before;
  EXPECT_NE(before.find("option name UCI_LimitStrength type check default false"),
            std::string::npos)
      << before;
  EXPECT_NE(before.find("option name UCI_Elo type spin"), std::string::npos) << before;
  gui.send("isready");
  gui.expect("readyok");
  gui.send("quit");
  EXPECT_EQ(gui.wait_for_end(), 0);
}

// With FIRST_COMMAND the session takes its protocol from the first command; the blank line sent
// before it must not count as that command, and closing input instead of quit must still end with
// status zero.
TEST(EngineSession, TheFirstCommandChoosesTheProtocolWithoutAnArgument) {
  for (const char* handshake : {"uci", "ucci"}) {
    ScriptedGui gui(ProtocolChoice::FIRST_COMMAND);
    gui.send("");
    gui.send(handshake);
    EXPECT_EQ(gui.expect(std::string(handshake) + "ok"), std::string(handshake) + "ok");
    gui.close_input();
    EXPECT_EQ(gui.wait_for_end(), 0);
  }
}

TEST_F(UciSessionTest, FenWithBlackToMoveAndMovesThenGoDepth) {
  // Black to move in the FEN, then one move each: Black is to move again.
  gui.send(std::string("position fen ") +
           "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1 moves h9g7 "
           "h0g2");
  gui.send("go depth 4");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_BLACK, word_after(best, "bestmove")), NO_MOVE) << best;
  int iterations = 0;
  for (const std::string& line : gui.skipped()) {
    if (line.rfind("info depth", 0) != 0) continue;
    ++iterations;
    // Each iteration line must give a centipawn score, a node count and a principal variation.
    EXPECT_EQ(word_after(line, "score"), "cp") << line;
    EXPECT_NE(word_after(line, "nodes"), "") << line;
    EXPECT_NE(word_after(line, "pv"), "") << line;
  }
  // go depth 4 must report four iterations, one info depth line each.
  EXPECT_EQ(iterations, 4);
}

TEST_F(UciSessionTest, HashSetsTheTableSizeAndTheSearchesUseIt) {
  gui.send("setoption name Hash value 100");  // 2^21 buckets of 48 bytes fit, 2^22 do not
  gui.send("isready");
  gui.expect("readyok");
  // 2^21 × 48 = 100,663,296 bytes, exactly 96 MB, so the table takes the most buckets that fit in
  // the 100 MB asked for and reports that size.
  EXPECT_EQ(gui.engine().hash_size_mb(), 96);
  gui.send("position startpos moves h2e2 h9g7");
  gui.send("go depth 6");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(gui.expect("bestmove"), "bestmove")), NO_MOVE);
  gui.send("setoption name Hash value 24");
  gui.send("isready");
  gui.expect("readyok");
  // 2^19 × 48 bytes is exactly 24 MB; the size the test expects after this request is
  // TT_DEFAULT_MB.
  EXPECT_EQ(gui.engine().hash_size_mb(), TT_DEFAULT_MB);
}

TEST_F(UciSessionTest, ThreadsSetsTheSearchThreads) {
  // One search thread before any setoption.
  EXPECT_EQ(gui.engine().threads(), 1);
  gui.send("setoption name Threads value 2");
  gui.send("position fen " + std::string(MIDDLE_GAME));
  gui.send("go depth 6");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  EXPECT_EQ(gui.engine().threads(), 2);
  // The option name is matched without regard to case: lower-case threads is still taken.
  gui.send("setoption name threads value 1");
  gui.send("isready");
  gui.expect("readyok");
  EXPECT_EQ(gui.engine().threads(), 1);
}

TEST_F(UciSessionTest, MultiPVGivesNumberedDistinctLines) {
  gui.send("setoption name MultiPV value 3");
  gui.send(std::string("position fen ") + MIDDLE_GAME);
  gui.send("go depth 4");
  const std::string best = gui.expect("bestmove");
  // The search's info lines are checked against three lines at depth 4.
  expect_multipv_lines(gui.skipped(), best, 3, 4);
  // Refused values leave three lines.
  for (const char* value : {"0", "6", "many"}) {
    gui.send(std::string("setoption name MultiPV value ") + value);
    // Each refused value is answered at once with an info string naming the option, and the next
    // search shows three lines still.
    EXPECT_NE(gui.expect("info string").find("MultiPV"), std::string::npos) << value;
  }
  gui.send("go depth 2");
  expect_multipv_lines(gui.skipped(), gui.expect("bestmove"), 3, 2);
  // One line again: no multipv word.
  gui.send("setoption name MultiPV value 1");
  gui.send("go depth 2");
  gui.expect("bestmove");
  // With a single line the info lines must not carry the multipv word at all.
  for (const std::string& line : gui.skipped()) EXPECT_EQ(line.find("multipv"), std::string::npos);
}

TEST_F(UciSessionTest, SearchmovesKeepsTheSearchToTheMovesGiven) {
  // Red takes the rook on a1 unless told to look only at other moves.
  gui.send("position fen 4k4/9/9/9/9/9/9/9/r8/R2K5 w");
  // searchmoves limits the root to a0c0, so it is played although a0a1 takes the rook; the next go
  // without it plays a0a1 again, so the limit lasts only for its own command.
  gui.send("go depth 3 searchmoves a0c0");
  EXPECT_EQ(word_after(gui.expect("bestmove"), "bestmove"), "a0c0");
  gui.send("go depth 3");
  EXPECT_EQ(word_after(gui.expect("bestmove"), "bestmove"), "a0a1");
}

TEST_F(UciSessionTest, InfiniteWaitsForStopEvenAfterAForcedMate) {
  // b6b9 mates at once; the search ends by itself but may only answer after stop.
  gui.send("position fen 4k4/R8/9/1R7/9/9/9/9/9/3K5 w");
  gui.send("go infinite");
  // The fourth iteration must already report mate 1, so the search could finish on its own.
  const std::string mate = gui.expect("info depth 4");
  EXPECT_EQ(word_after(mate, "mate"), "1") << mate;
  // The pause gives a search that has ended by itself time to print a bestmove too early; the
  // check after readyok shows that none came.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  gui.send("isready");
  gui.expect("readyok");
  for (const std::string& line : gui.skipped()) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  gui.send("stop");
  // Only stop releases the answer, and it is the mating move.
  EXPECT_EQ(gui.expect("bestmove"), "bestmove b6b9");
}

TEST_F(UciSessionTest, StopAndIsreadyAnswerWhileALongSearchRuns) {
  gui.send(std::string("position fen ") + MIDDLE_GAME);
  gui.send("go depth 10");
  // Waiting for the first iteration makes sure the search is running when isready and stop arrive.
  gui.expect("info depth 1");
  gui.send("isready");
  gui.expect("readyok");
  for (const std::string& line : gui.skipped()) EXPECT_NE(line.rfind("bestmove", 0), 0u) << line;
  gui.send("stop");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  // No iteration may reach depth 10, so stop cut the search short instead of waiting for its end.
  for (const std::string& line : gui.skipped())
    EXPECT_NE(word_after(line, "depth"), "10") << "the search was not cut short: " << line;
}

TEST_F(UciSessionTest, PonderThenPonderhitPlaysOnTheClock) {
  // The GUI has played Black's expected reply; Red's clock has 4 s.
  gui.send("position startpos moves h2e2 h9g7");
  // After two plies Red is to move, so wtime and winc are the engine's own clock and btime the
  // opponent's.
  gui.send("go ponder wtime 4000 btime 9000 winc 0 binc 0");
  gui.expect("info depth 1");
  gui.send("isready");
  gui.expect("readyok");
  // 4000 ms is held in hundredths of a second: 4000 / 10 = 400.
  EXPECT_EQ(gui.engine().clocks().time_remaining, 400u);  // Red's time, in hundredths
  gui.send("ponderhit");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
  // Once ponderhit starts the clock, 4 s leaves too little time to reach MAX_ITERATIONS.
  for (const std::string& line : gui.skipped())
    EXPECT_NE(word_after(line, "depth"), std::to_string(MAX_ITERATIONS)) << line;
}

TEST_F(UciSessionTest, StopDuringPonderAnswersAndTheNextGoSearchesAfresh) {
  gui.send("position startpos moves h2e2 h9g7");
  gui.send("go ponder wtime 60000 btime 60000");
  gui.expect("info depth 1");
  gui.send("stop");  // the GUI's opponent played another move
  gui.expect("bestmove");
  // The new position differs in Black's move; the go that follows must still give a legal Red move
  // after the stopped ponder search.
  gui.send("position startpos moves h2e2 b9c7");
  gui.send("go depth 2");
  const std::string best = gui.expect("bestmove");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(best, "bestmove")), NO_MOVE) << best;
}

TEST_F(UciSessionTest, MalformedLinesAreReported) {
  for (const char* line :
       {"go wtime", "go movetime soon", "go mate", "go searchmoves",
        "setoption name Ponder value maybe", "setoption value 3",
        "setoption name Style value risky", "setoption name Hash value 0",
        "setoption name Hash value lots", "setoption name Threads value 0",
        "setoption name Threads value 65", "setoption name UCI_Elo value 100",
        "setoption name UCI_Elo value strong", "setoption name UCI_LimitStrength value 2",
        "debug maybe", "fly", "position fen 4k4/9/9/9/9/9/9/9/9/4K4 w"}) {
    gui.send(line);
    gui.send("isready");
    EXPECT_FALSE(gui.expect("info string").empty()) << line;
    gui.expect("readyok");
    // Each bad line must give an info string before readyok, with no other line between them.
    EXPECT_TRUE(gui.skipped().empty()) << line;
  }
}

// UCI_LimitStrength plays at the level UCI_Elo picks; a refused value leaves the level as it was.
TEST_F(UciSessionTest, LimitStrengthPlaysAtTheLevelOfTheElo) {
  // Sends one line, waits for readyok so the line has been handled, and returns the level the
  // engine's settings then hold.
  const auto level_after = [&](const std::string& line) {
    gui.send(line);
    gui.send("isready");
    gui.expect("readyok");
    return gui.engine().settings().level;
  };
  // UCI_Elo alone changes nothing while UCI_LimitStrength is off.
  EXPECT_EQ(level_after("setoption name UCI_Elo value 1250"), Level::STRONGEST);
  // Switching limiting on applies the Elo given before, 1250, which picks NOVICE.
  EXPECT_EQ(level_after("setoption name UCI_LimitStrength value true"), Level::NOVICE);
  EXPECT_EQ(level_after("setoption name uci_elo value " + std::to_string(lowest_level_elo())),
            Level::BEGINNER);
  // 99999 is refused, so the level stays BEGINNER.
  EXPECT_EQ(level_after("setoption name UCI_Elo value 99999"), Level::BEGINNER);
  gui.send("position startpos");
  gui.send("go depth 8");
  EXPECT_NE(session_move(gui, SIDE_RED, word_after(gui.expect("bestmove"), "bestmove")), NO_MOVE);
  // Turning limiting off returns to the strongest level.
  EXPECT_EQ(level_after("setoption name UCI_LimitStrength value false"), Level::STRONGEST);
}

TEST(UciScore, CentipawnsAreTheEnginePointsAndMatesCountMoves) {
  const std::pair<int, const char*> cases[] = {
      {0, "cp 0"},       {150, "cp 150"},   {-1000, "cp -1000"}, {28990, "cp 28990"},
      {32766, "mate 1"}, {32764, "mate 2"}, {-32765, "mate -1"}, {-32763, "mate -2"},
  };
  // 32766 and 32764 differ by two and give mate 1 and mate 2, as -32765 and -32763 give mate -1
  // and -2, so two score points count one move; 28990 is still plain centipawns.
  for (const auto& [score, text] : cases) EXPECT_EQ(uci_score(score), text) << score;
}

// One parse to check: the words after go, the side to move, and the limits they must yield, with
// -1 where no opponent time is given.
struct UciGoCase {
  const char* words;
  int side;
  long long time_ms, increment_ms, opponent_ms, move_time_ms;
  int depth;
};

TEST(UciGo, TakesTheClockOfTheSideToMove) {
  const UciGoCase cases[] = {
      {"wtime 60000 btime 30000 winc 1000 binc 500", SIDE_RED, 60000, 1000, 30000, 0, 0},
      {"wtime 60000 btime 30000 winc 1000 binc 500", SIDE_BLACK, 30000, 500, 60000, 0, 0},
      {"btime 30000", SIDE_RED, 0, 0, -1, 0, 0},  // Red's clock not given: untimed
      {"movetime 2500 depth 6", SIDE_RED, 0, 0, -1, 2500, 6},
      {"mate 3", SIDE_BLACK, 0, 0, -1, 0, 5},
  };
  for (const UciGoCase& c : cases) {
    GoCommand go;
    std::string reason;
    ASSERT_TRUE(parse_uci_go(split_words(c.words), c.side, &go, &reason)) << c.words << reason;
    EXPECT_EQ(go.limits.clock, c.time_ms != 0) << c.words;
    EXPECT_EQ(go.limits.time_ms, c.time_ms) << c.words;
    EXPECT_EQ(go.limits.increment_ms, c.increment_ms) << c.words;
    EXPECT_EQ(go.limits.opponent_time_ms, c.opponent_ms) << c.words;
    EXPECT_EQ(go.limits.move_time_ms, c.move_time_ms) << c.words;
    EXPECT_EQ(go.limits.depth, c.depth) << c.words;
  }
  GoCommand go;
  std::string reason;
  // searchmoves takes move words until the next keyword, here infinite, which is then read as its
  // own flag.
  ASSERT_TRUE(parse_uci_go(split_words("searchmoves h2e2 b2e2 infinite"), SIDE_RED, &go, &reason));
  EXPECT_EQ(go.search_moves, (std::vector<std::string>{"h2e2", "b2e2"}));
  EXPECT_TRUE(go.infinite);
}

}  // namespace
