/*
 * Runs the eval command through run_command and checks what it prints: every evaluation group and
 * the total appear, a FEN split over two arguments is read as one, and a FEN it cannot use gives
 * exit code 2.
 */
#include "cli/eval_cmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_run.h"

namespace {

int run(std::vector<std::string> args, std::string* out) {
  return run_command(run_eval, std::move(args), out);
}

TEST(EvalCommand, PrintsEveryGroupAndTheTotal) {
  std::string out;
  // Red rook against a bare Black king with full defenders: the endgame set with a verdict.
  ASSERT_EQ(run({"eval", "2bakab2/9/9/9/9/9/9/9/9/R2K5 b"}, &out), 0) << out;
  for (const char* group : {"structure", "material", "knights", "cannons", "rooks", "elephant eye",
                            "verdict", "king safety", "total"}) {
    EXPECT_NE(out.find(group), std::string::npos) << group;
  }
  EXPECT_NE(out.find("(drawn)"), std::string::npos) << out;
  EXPECT_NE(out.find("for Black to move"), std::string::npos) << out;
}

TEST(EvalCommand, FenMayComeInSeveralArguments) {
  std::string out;
  ASSERT_EQ(run({"eval", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", "w"}, &out),
            0)
      << out;
  EXPECT_NE(out.find("stage 1"), std::string::npos) << out;
  EXPECT_NE(out.find("for Red to move: 0"), std::string::npos) << out;
}

TEST(EvalCommand, BadFenIsOneLineAndExitCodeTwo) {
  // A board with too few ranks, a word that is no FEN at all, and a position with the two kings
  // alone are all refused.
  for (const char* fen : {"rnbakabnr/9/1c5c1 w", "xyz", "4k4/9/9/9/9/9/9/9/9/4K4 w"}) {
    std::string out;
    EXPECT_EQ(run({"eval", fen}, &out), 2) << fen;
    // The only newline is the last character, since find('\n') must equal size() - 1: output like
    // "x\n" passes, and a second line fails.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  }
}

}  // namespace
