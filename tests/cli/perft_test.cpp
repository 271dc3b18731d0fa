/*
 * Runs the perft command in process through run_command and checks three things: its leaf counts,
 * the per-move divide listing, and that bad input gets one error line with status 2.
 */
#include "cli/perft.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_run.h"

namespace {

// The command's own name goes first, as in a full argument list, so each test passes only the
// words that follow it.
CommandRun perft_command(std::vector<std::string> args) {
  args.insert(args.begin(), "perft");
  return run_command(run_perft, std::move(args));
}

TEST(PerftCommand, CountsFromTheStartPosition) {
  const CommandRun run = perft_command({"3"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("leaves: 79666\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("time: "), std::string::npos);
  EXPECT_NE(run.out.find("nodes per second: "), std::string::npos);
}

TEST(PerftCommand, DivideListsEachRootMoveInIccs) {
  // The FEN as separate arguments, as a shell passes it unquoted.
  const CommandRun run = perft_command({"2", "4k4/9/9/9/4N4/9/9/9/9/4K4", "w", "--divide"});
  EXPECT_EQ(run.status, 0);
  // Divide prints one "move: count" line per root move before the total. Here 2 + 2 + 3 gives the
  // 7 leaves checked on the next line.
  EXPECT_EQ(run.out.substr(0, run.out.find("leaves")), "e0d0: 2\ne0f0: 2\ne0e1: 3\n");
  EXPECT_NE(run.out.find("leaves: 7\n"), std::string::npos);
}

TEST(PerftCommand, BadInputGetsOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"x"},
      {"-1"},
      {"3", "rnbakabnr/9/1c5c1 w"},
      {"1", "3k5/9/9/9/9/9/9/9/9/RRR1K4 w"},
      {"1", "R2k5/9/9/9/9/9/9/9/9/4K4 w"},
  };
  for (const auto& args : bad) {
    const CommandRun run = perft_command(args);
    EXPECT_EQ(run.status, 2);
    // A refused input writes nothing to standard output; the message goes only to the error text.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(run.err.empty());
  }
  // One refused case is run again to pin the exact message, which is prefixed with the program and
  // command names.
  const CommandRun run = perft_command({"1", "3k5/9/9/9/9/9/9/9/9/RRR1K4 w"});
  EXPECT_EQ(run.err, "tervalo perft: bad FEN: Red has more than 2 rooks\n");
}

}  // namespace
