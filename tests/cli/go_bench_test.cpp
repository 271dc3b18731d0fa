/*
 * Drives the go and bench commands through run_command and reads their printed text, mostly its
 * last line, where go puts its bestmove and bench its node total. The go tests cover search lines,
 * moves played after a FEN, refused options and FENs with exit code 2, several threads and a side
 * left with no move. The bench test checks that the node total is the same on every run and that
 * bad arguments are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/bench_cmd.h"
#include "cli/go_cmd.h"
#include "command_run.h"
#include "engine/engine.h"

namespace {

// Gives the last line that is not empty, skipping trailing newlines. For "a\nbestmove x\n\n", end
// is the index of 'x' and start the newline after 'a', and the length end - start runs from start
// + 1 through end. With no newline, start is npos and end - start wraps round to end + 1, so the
// text is taken from index 0. Empty text gives "".
std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST(GoCommand, ReportsLinesAndEndsWithTheBestMove) {
  std::string out;
  ASSERT_EQ(run_command(run_go, {"go", "--depth", "7", "--nobook"}, &out), 0) << out;
  EXPECT_NE(out.find("depth 7 score "), std::string::npos) << out;
  EXPECT_NE(out.find("马"), std::string::npos) << out;  // the line in Chinese notation too
  EXPECT_EQ(last_line(out).rfind("bestmove ", 0), 0u) << out;
}

TEST(GoCommand, PlaysTheMovesAfterTheFenAndFindsTheMate) {
  std::string out;
  // The rook and the king go and come back; then Red mates along the back rank.
  ASSERT_EQ(run_command(run_go,
                        {"go", "--depth", "4", "4k4/R8/9/9/9/9/9/9/9/1R1K5", "w", "b0b1", "e9f9",
                         "b1b0", "f9e9"},
                        &out),
            0)
      << out;
  EXPECT_EQ(last_line(out), "bestmove b0b9") << out;
  EXPECT_NE(out.find("score 32766"), std::string::npos) << out;
}

TEST(GoCommand, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each bound is tried one step past its edge: depth 0 and MAX_ITERATIONS + 1, threads 0 and
  // MAX_THREADS + 1. The FEN's last rank holds only eight squares, and the second h2e2 is illegal
  // because the first has already moved that piece.
  const Case cases[] = {
      {{"go", "--depth"}, "--depth needs a value"},
      {{"go", "--depth", "0"}, "bad value for --depth"},
      {{"go", "--depth", std::to_string(MAX_ITERATIONS + 1)}, "bad value for --depth"},
      {{"go", "--threads", "0"}, "bad value for --threads"},
      {{"go", "--threads", std::to_string(MAX_THREADS + 1)}, "bad value for --threads"},
      {{"go", "--speed", "3"}, "unknown option --speed"},
      {{"go", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABN w"}, "bad FEN"},
      {{"go", "h2e2", "h2e2"}, "illegal move h2e2"},
      {{"go", "banana"}, "cannot read 'banana'"},
  };
  for (const Case& c : cases) {
    std::string out;
    // Every refusal exits with code 2, and the output names what was wrong.
    EXPECT_EQ(run_command(run_go, c.args, &out), 2) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST(GoCommand, SeveralThreadsFindTheMateToo) {
  std::string out;
  ASSERT_EQ(run_command(run_go,
                        {"go", "--depth", "4", "--threads", "2", "4k4/R8/9/9/9/9/9/9/9/1R1K5", "w"},
                        &out),
            0)
      << out;
  EXPECT_EQ(last_line(out), "bestmove b0b9") << out;
}

TEST(GoCommand, SearchesAsDeepAsAsked) {
  // Advisors cannot cross the river: a small tree, searched to the deepest iteration at once.
  const std::string deepest = std::to_string(MAX_ITERATIONS);
  std::string out;
  ASSERT_EQ(run_command(run_go, {"go", "--depth", deepest, "3k5/9/9/9/9/9/9/9/4A4/4K4", "w"}, &out),
            0);
  EXPECT_NE(out.find("depth " + deepest + " score "), std::string::npos) << out;
}

TEST(GoCommand, SaysSoWhenThereIsNoMove) {
  std::string out;
  ASSERT_EQ(run_command(run_go, {"go", "--depth", "3", "5k3/4R4/9/9/9/9/9/9/9/3K5", "b"}, &out), 0);
  EXPECT_EQ(last_line(out), "bestmove (none)") << out;
}

TEST(BenchCommand, TotalNodeCountIsTheLastLineAndRepeats) {
  std::string first, second;
  ASSERT_EQ(run_command(run_bench, {"bench", "3"}, &first), 0) << first;
  ASSERT_EQ(run_command(run_bench, {"bench", "3"}, &second), 0) << second;
  EXPECT_EQ(last_line(first).rfind("nodes ", 0), 0u) << first;
  // The search must repeat exactly: two separate runs at depth 3 print the same node total.
  EXPECT_EQ(last_line(first), last_line(second));
  EXPECT_NE(first.find("nodes per second"), std::string::npos);
  std::string threaded;
  ASSERT_EQ(run_command(run_bench, {"bench", "3", "2"}, &threaded), 0) << threaded;
  EXPECT_EQ(last_line(threaded).rfind("nodes ", 0), 0u) << threaded;
  // Refused: a depth beyond MAX_ITERATIONS, zero threads, more than MAX_THREADS, and a fourth
  // argument.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"bench", std::to_string(MAX_ITERATIONS + 1)},
        {"bench", "3", "0"},
        {"bench", "3", std::to_string(MAX_THREADS + 1)},
        {"bench", "3", "2", "1"}}) {
    std::string out;
    EXPECT_EQ(run_command(run_bench, bad, &out), 2) << out;
  }
}

}  // namespace
