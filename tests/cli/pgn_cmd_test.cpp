/*
 * Runs the pgn command on game files, some from the test data and some written into a scratch
 * folder. It checks the printed tags, the moves with their ICCS coordinates and the final FEN, and
 * that a saved copy reads back as the same game. It also checks how a reading error and bad
 * arguments are reported.
 */
#include "cli/pgn_cmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_run.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Returns the command's status, and puts its standard output and error text in out and err.
int run(std::vector<std::string> args, std::string* out, std::string* err) {
  return run_command(run_pgn, std::move(args), out, err);
}

class PgnCommand : public ScratchFolderTest {
 protected:
  PgnCommand() : ScratchFolderTest("tervalo-pgn-") {}
};

TEST_F(PgnCommand, PrintsTagsMovesWithCoordinatesAndTheFinalFen) {
  const std::string game = std::string(HANBOREL_TESTDATA) + "/ccpd/games/game0001.pgn";
  std::string out, err;
  ASSERT_EQ(run({"pgn", game}, &out, &err), 0) << err;
  EXPECT_NE(out.find("[Red \"廣東呂欽\"]\n"), std::string::npos) << out;
  // Each ply prints its notation and then its coordinates, so 炮二平五 becomes h2e2; Black's reply
  // sits on the same numbered line.
  EXPECT_NE(out.find("\n1. 炮二平五 h2e2   马８进７ h9g7\n2. 马二进三 h0g2   车９平８ i9h9\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nFEN "), std::string::npos);

  // Written back in our layout, the file prints the same game.
  const std::string saved = (folder / "saved.pgn").string();
  ASSERT_EQ(run({"pgn", game, "--save", saved}, &out, &err), 0) << err;
  std::string again;
  ASSERT_EQ(run({"pgn", saved}, &again, &err), 0) << err;
  // The two outputs are compared from the first move line on, so tags that the saved file writes
  // differently do not matter.
  EXPECT_EQ(again.substr(again.find("\n1. ")), out.substr(out.find("\n1. ")));
}

// Symbols, drawing and scores in a file leave the printed main line as it is.
TEST_F(PgnCommand, AnAnnotatedGamePrintsTheSameMainLine) {
  const std::string plain = write("plain.pgn", "1. 炮二平五 马８进７\n2. 马二进三 车９平８\n");
  const std::string annotated =
      write("annotated.pgn",
            "{[%csl Ge0]} 1. 炮二平五 $1 {[%eval 0.30][%cal Gh2e2] 中炮} 马８进７?!\n"
            "2. 马二进三 (2. 马八进七 $5) 车９平８ !! $14\n");
  std::string expected, out, err;
  ASSERT_EQ(run({"pgn", plain}, &expected, &err), 0) << err;
  ASSERT_EQ(run({"pgn", annotated}, &out, &err), 0) << err;
  // Comments, move symbols, a variation and suffixes like ?! or !! must all drop out of the
  // printed main line.
  EXPECT_EQ(out.substr(out.find("\n1. ")), expected.substr(expected.find("\n1. ")));
}

TEST_F(PgnCommand, BlackFirstGameStartsWithDots) {
  const std::string path = write(
      "black.pgn", "[FEN \"4k4/9/9/2p6/9/9/6P2/9/4A4/3AK4 b\"]\n1... 卒３进１\n2. 兵三进一\n");
  std::string out, err;
  ASSERT_EQ(run({"pgn", path}, &out, &err), 0) << err;
  EXPECT_NE(out.find("\n1. ... 卒３进１ c6c5\n2. 兵三进一 g3g4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("FEN 4k4/9/9/9/2p6/6P2/9/9/4A4/3AK4 b"), std::string::npos) << out;
}

TEST_F(PgnCommand, StoppedReadingIsReportedAndNotSaved) {
  const std::string path = write("bad.pgn", "1. 炮二平五 马８进７\n2. 车一平二 马２进３\n");
  const std::string target = (folder / "out.pgn").string();
  std::string out, err;
  // Red's second move cannot be played there, so reading stops after two plies with status 1, and
  // the --save target is never created.
  EXPECT_EQ(run({"pgn", path, "--save", target}, &out, &err), 1);
  EXPECT_NE(err.find("move 2 (Red): \"车一平二\" is not a legal move"), std::string::npos) << err;
  EXPECT_NE(err.find("2 moves read; not saved"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(PgnCommand, BadArgumentsAndFilesWithoutAGame) {
  std::string out, err;
  // Status 2 covers no file argument, two files, an absent file and an empty file with no game.
  EXPECT_EQ(run({"pgn"}, &out, &err), 2);
  EXPECT_EQ(run({"pgn", "a.pgn", "b.pgn"}, &out, &err), 2);
  EXPECT_EQ(run({"pgn", (folder / "missing.pgn").string()}, &out, &err), 2);
  EXPECT_EQ(run({"pgn", write("empty.pgn", "")}, &out, &err), 2);
  // The error text holds a single newline, at its very end.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace
