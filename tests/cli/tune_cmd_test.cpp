/*
 * Runs the tune command on three test-data games joined into one file and checks the reported
 * losses and the weights file it writes and reads back. It also checks that nothing is written
 * without --out, and the status and message for each kind of bad input.
 */
#include "cli/tune_cmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_run.h"
#include "engine/eval/eval_weights.h"
#include "file_bytes.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class TuneCommand : public ScratchFolderTest {
 protected:
  TuneCommand() : ScratchFolderTest("tervalo-tune-") {}
  // The base SetUp must run first, because it creates the folder that write puts three.pgn into.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    std::string games;
    // A newline after each game's bytes keeps the games apart even when a file lacks a final
    // newline.
    for (const char* name : {"game0001.pgn", "game0002.pgn", "game0005.pgn"})
      games += file_bytes(fs::path(HANBOREL_TESTDATA) / "ccpd/games" / name) + "\n";
    collection = write("three.pgn", games);
  }
  std::string collection;
};

TEST_F(TuneCommand, ReportsTheLossesAndWritesTheFittedSet) {
  const std::string out_file = (folder / "tuned.cpp").string();
  const CommandRun run = run_command(
      run_tune, {"tune", collection, "--held-out-every", "3", "--passes", "2", "--out", out_file});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"read 3 games", "1 held out", "K = ", "before: training loss",
                           "pass 1: training", "pass 2: training", "wrote "})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  // The written file carries the command and the split in its header text, and it must parse back
  // with read_eval_weights.
  const std::string text = file_bytes(out_file);
  EXPECT_NE(text.find("// Command: tervalo tune " + collection), std::string::npos) << text;
  EXPECT_NE(text.find("3 games, one in 3 held out"), std::string::npos) << text;
  EvalWeights read{};
  std::string error;
  EXPECT_TRUE(read_eval_weights(text, &read, &error)) << error;
  // No ".part" file may be left beside the output.
  EXPECT_FALSE(fs::exists(out_file + ".part"));
}

TEST_F(TuneCommand, WithoutOutNothingIsWritten) {
  const CommandRun run = run_command(run_tune, {"tune", collection, "--passes", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("nothing written"), std::string::npos) << run.out;
  // With --passes 0 and no --out, the folder still holds only three.pgn.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TuneCommand, BadInputIsRefusedWithAMessage) {
  // The file has an unbalanced tag, braces and parentheses plus bytes that are not valid UTF-8, so
  // no position can be read from it. kept.cpp is the --out target of that failing run.
  const std::string broken = write("broken.pgn", "[Event \"x\"\n\n1. Z9-Z1 }{ ((( \xff\xfe\n");
  const std::string kept = write("kept.cpp", "keep me");
  const std::string missing_folder = (folder / "no" / "such" / "out.cpp").string();
  // Argument mistakes give status 2, and failures to read input or write output give 1. Each
  // message is matched as a part of the error text.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"tune"}, 2, "no game file given"},
      {{"tune", collection, "--passes"}, 2, "--passes needs a value"},
      {{"tune", collection, "--passes", "many"}, 2, "bad option or value: --passes many"},
      {{"tune", collection, "--rate", "0"}, 2, "bad option or value: --rate 0"},
      {{"tune", collection, "--frobnicate", "1"}, 2, "bad option or value"},
      {{"tune", collection, collection}, 2, "one game file only"},
      {{"tune", collection, "--held-out-every", "1"}, 2, "leaves no training games"},
      {{"tune", (folder / "absent.pgn").string()}, 1, "cannot open"},
      {{"tune", broken, "--out", kept}, 1, "no positions to learn from"},
      {{"tune", collection, "--passes", "0", "--out", missing_folder}, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    const CommandRun run = run_command(run_tune, c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The failing run left its existing --out file untouched.
  EXPECT_EQ(file_bytes(kept), "keep me");
}

}  // namespace
