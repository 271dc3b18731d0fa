/*
 * Tests the convert command, which turns game files between XQF and PGN, one at a time or a folder
 * at a time. game_of reduces any game file to its start FEN and main-line squares, so a converted
 * file can be compared with its source whatever its format. Each test works in its own randomly
 * named temporary folder. The tests cover round trips in each notation, a 1000-game collection
 * that only PGN can hold, batch reports of partial and failed files, and the exit codes for bad
 * arguments.
 */
#include "cli/convert_cmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "command_run.h"
#include "engine/engine.h"
#include "engine/text/text_encoding.h"
#include "file_bytes.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"

namespace {

namespace fs = std::filesystem;

// The test-data folder comes from the build through the HANBOREL_TESTDATA macro.
const fs::path DATA = HANBOREL_TESTDATA;

// run_command takes args[0] as the command's name, so "convert" is put in front of the caller's
// arguments.
int run(std::vector<std::string> args, std::string* out, std::string* err) {
  args.insert(args.begin(), "convert");
  return run_command(run_convert, std::move(args), out, err);
}

// The main line of a game file as ICCS words, with its first side and start.
std::string game_of(const fs::path& path) {
  // Being static, it is built on the first call and shared by every later one.
  static Engine engine;  // no search runs: one for every file read
  GameRecord record(&engine);
  const LoadResult result = LoadGame(record, path.string());
  // These are EXPECTs, not ASSERTs, because the function returns a value; a failure is recorded
  // and whatever text was read is still returned.
  EXPECT_TRUE(result.loaded) << path << ": " << result.error;
  EXPECT_EQ(result.stop, LoadStop::NONE) << path << ": " << load_message(result);
  std::string text = fen_tag_value(record.Moves().start(), record.FirstSide());
  // Only main children are followed, so variations do not take part in the comparison; each move
  // is written as its from and to square numbers.
  for (const TreeNode* node = record.Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    text += " " + std::to_string(node->move.from) + "-" + std::to_string(node->move.to);
  }
  return text;
}

class ConvertCommand : public testing::Test {
 protected:
  void SetUp() override {
    // A random suffix gives each fixture its own folder.
    folder =
        fs::temp_directory_path() / ("tervalo-convert-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  std::string out, err;
};

TEST_F(ConvertCommand, XqfToPgnInEachNotationAndBack) {
  const fs::path sample = DATA / "xqf" / "SAMPLE.XQF";
  for (const char* notation : {"chinese", "wxf", "iccs"}) {
    const fs::path pgn = folder / (std::string(notation) + ".pgn");
    ASSERT_EQ(run({sample.string(), pgn.string(), "--notation", notation}, &out, &err), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(game_of(pgn), game_of(sample)) << notation;
    // The PGN is expected in GBK; it is decoded so that it can be searched with the UTF-8 literals
    // below.
    const std::string text = decode_text(file_bytes(pgn), TextEncoding::GBK);
    EXPECT_NE(text.find("[Red \"许银川\"]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Result \"1-0\"]\n"), std::string::npos) << text;
    // Only the wxf and iccs notations are expected to write a Format tag.
    EXPECT_EQ(text.find("[Format") != std::string::npos, std::string(notation) != "chinese");
    EXPECT_EQ(text.substr(text.size() - 4), "1-0\n");

    const fs::path xqf = folder / (std::string(notation) + ".xqf");
    // No --notation is given, because an XQF output takes none (see the refused arguments below).
    ASSERT_EQ(run({pgn.string(), xqf.string()}, &out, &err), 0) << err;
    EXPECT_EQ(file_bytes(xqf).substr(0, 3), "XQ\x0A");
    EXPECT_EQ(game_of(xqf), game_of(sample)) << notation;
  }
}

TEST_F(ConvertCommand, CollectionsConvertWholeToPgnButNotToXqf) {
  const fs::path collection = DATA / "ccpd" / "collection-1000.pgn";
  const fs::path wxf = folder / "wxf.pgn";
  ASSERT_EQ(run({collection.string(), wxf.string(), "--notation", "WXF"}, &out, &err), 0) << err;
  const GameCollection before = ReadGameCollectionText(file_bytes(collection));
  const GameCollection after = ReadGameCollectionText(file_bytes(wxf));
  ASSERT_EQ(before.games.size(), 1000u);
  ASSERT_EQ(after.games.size(), 1000u);
  Engine engine;
  GameRecord a(&engine), b(&engine);
  // Every 37th game is sampled, at indices 0, 37, ..., 999: 28 games in all.
  for (size_t i = 0; i < before.games.size(); i += 37) {
    LoadCollectionGame(a, before, i);
    const LoadResult result = LoadCollectionGame(b, after, i);
    EXPECT_EQ(result.stop, LoadStop::NONE) << i;
    EXPECT_EQ(GameFileText(a, "d"), GameFileText(b, "d")) << i;
  }

  const fs::path xqf = folder / "all.xqf";
  // Exit code 1, and no file is written, because an XQF file holds only one game.
  EXPECT_EQ(run({collection.string(), xqf.string()}, &out, &err), 1);
  EXPECT_EQ(err, "tervalo convert: " + collection.string() +
                     ": an XQF file holds one game; this file has 1000; not converted\n");
  EXPECT_FALSE(fs::exists(xqf));
}

TEST_F(ConvertCommand, BatchSaysWhatFailedAndWhatWasLost) {
  const fs::path in = folder / "in";
  const fs::path converted = folder / "out";
  fs::create_directories(in);
  // The batch inputs: two good games, a truncated XQF, a PGN whose second Red move is illegal, a
  // text file that is not a game, and exama.pgn, whose output name clashes with that of exama.xqf.
  fs::copy_file(DATA / "xqf" / "XQFEXAMA.XQF", in / "exama.xqf");
  fs::copy_file(DATA / "ccpd" / "games" / "game0001.pgn", in / "game0001.PGN");
  fs::copy_file(DATA / "ccpd" / "games" / "game0002.pgn", in / "exama.pgn");  // same output name
  std::ofstream(in / "broken.xqf", std::ios::binary) << "XQ\x12 a cut header";
  std::ofstream(in / "illegal.pgn", std::ios::binary) << "1. 炮二平五 马８进７ 2. 车一平二\n";
  std::ofstream(in / "notes.txt") << "not a game file";

  EXPECT_EQ(run({"--batch", in.string(), converted.string(), "--to", "xqf"}, &out, &err), 1);
  // notes.txt is not counted, which leaves 5 files: exama.pgn and game0001.PGN convert whole,
  // illegal.pgn is read in part, and broken.xqf and exama.xqf fail; any failure makes the exit
  // code 1.
  EXPECT_EQ(out, "converted 2 of 5 files whole; 1 read in part; 2 failed\n");
  const std::string prefix = "tervalo convert: " + in.string() + "/";
  EXPECT_EQ(err, prefix + "broken.xqf: XQF 文件不完整：文件头被截断; not converted\n" + prefix +
                     "exama.xqf: its output " + (converted / "exama.xqf").string() +
                     " is that of " + (in / "exama.pgn").string() + "; not converted\n" + prefix +
                     "illegal.pgn: reading stopped at move 2 (Red): \"车一平二\" is not a legal "
                     "move in the position\n");
  // exama.pgn keeps the shared output name, so converted/exama.xqf holds its game.
  EXPECT_EQ(game_of(converted / "exama.xqf"), game_of(in / "exama.pgn"));
  EXPECT_EQ(game_of(converted / "game0001.xqf"), game_of(in / "game0001.PGN"));
  // A file read in part still produces an output file.
  EXPECT_TRUE(fs::exists(converted / "illegal.xqf"));
  EXPECT_FALSE(fs::exists(converted / "broken.xqf"));
  EXPECT_FALSE(fs::exists(converted / "notes.xqf"));

  // Everything whole: exit 0.
  fs::remove(in / "broken.xqf");
  fs::remove(in / "illegal.pgn");
  fs::remove(in / "exama.pgn");
  // Without --to, the XQF input is converted to PGN, as the exama.pgn check below shows.
  EXPECT_EQ(run({"--batch", in.string(), converted.string()}, &out, &err), 0) << err;
  EXPECT_EQ(out, "converted 2 of 2 files whole; 0 read in part; 0 failed\n");
  EXPECT_EQ(game_of(converted / "exama.pgn"), game_of(in / "exama.xqf"));
}

TEST_F(ConvertCommand, BadArgumentsAreRefused) {
  const std::string sample = (DATA / "xqf" / "SAMPLE.XQF").string();
  const std::string pgn = (folder / "x.pgn").string();
  // Refused: no arguments, no output, an unknown notation, a notation for an XQF output, --to
  // without --batch, an unknown batch target, an unknown option, and the input named as its own
  // output.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {sample},
      {sample, pgn, "--notation", "digit"},
      {sample, (folder / "x.xqf").string(), "--notation", "wxf"},
      {sample, pgn, "--to", "xqf"},
      {"--batch", folder.string(), (folder / "o").string(), "--to", "cbf"},
      {sample, pgn, "--verbose"},
      {sample, sample},
  };
  for (const std::vector<std::string>& args : bad) {
    EXPECT_EQ(run(args, &out, &err), 2) << testing::PrintToString(args);
    EXPECT_FALSE(fs::exists(pgn));
  }
  // A missing input file is exit code 1, with a message that it cannot be opened.
  EXPECT_EQ(run({(folder / "none.xqf").string(), pgn}, &out, &err), 1);
  EXPECT_NE(err.find("无法打开"), std::string::npos) << err;
  // A missing batch folder is refused as a bad argument (exit code 2), not reported as a failed
  // file (1).
  EXPECT_EQ(run({"--batch", (folder / "none").string(), pgn}, &out, &err), 2);
}

}  // namespace
