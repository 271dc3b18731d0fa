// tervalo match from its command line: the options it refuses, and a whole match with two games
// at a time whose report lines and game file agree.
#include "cli/match_cmd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/text_encoding.h"
#include "game/match/match_openings.h"

namespace {

int run(std::vector<std::string> args, std::string* out) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = run_match(static_cast<int>(argv.size()), argv.data());
  *out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  return code;
}

int count_of(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

const std::string TERVALO = std::string("cmd=") + TERVALO_BINARY;
const std::string FAKE = std::string("cmd=") + FAKE_ENGINE_BINARY;

TEST(MatchCommand, RefusesABadCommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"match", "--engine", TERVALO, "--depth", "2"}, "a match needs two --engine"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO}, "give one of --tc, --depth or --nodes"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--tc", "10+0.1", "--depth", "3"},
       "give one of --tc, --depth or --nodes"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--tc", "fast"}, "--tc needs"},
      {{"match", "--engine", "name=x", "--engine", TERVALO, "--depth", "2"}, "needs cmd=PROGRAM"},
      {{"match", "--engine", TERVALO, "proto=xboard", "--engine", TERVALO, "--depth", "2"},
       "unknown engine setting 'proto=xboard'"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--sprt", "elo0=5",
        "elo1=0"},
       "--sprt needs elo1 above elo0"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--openings", "x.pgn"},
       "--openings needs --plies"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--games", "0"},
       "--games needs a whole number"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--speed"},
       "unknown option '--speed'"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(c.args, &out), 2) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  std::string out;
  EXPECT_EQ(
      run({"match", "--engine", "cmd=/nonexistent/engine", "--engine", TERVALO, "--depth", "2"},
          &out),
      1);
  EXPECT_NE(out.find("cannot start /nonexistent/engine"), std::string::npos) << out;
}

TEST(MatchCommand, PlaysTheGamesReportsEachAndSavesThemAll) {
  char pattern[] = "/tmp/hanborel-match-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string pgn = (dir / "games.pgn").string();
  std::ofstream(dir / "openings.pgn")
      << "[Event \"a\"]\n1. 炮二平五 马８进７ 2. 马二进三 车９平８\n\n"
         "[Event \"b\"]\n1. 兵七进一 卒７进１ 2. 马八进七 马８进７\n\n";

  // The fake engine gives up each game with a draw claim no rule allows.
  std::string out;
  ASSERT_EQ(run({"match",
                 "--engine",
                 TERVALO,
                 "name=T",
                 "opt.usebook=false",
                 "--engine",
                 FAKE,
                 "arg=nobestmove",
                 "name=F",
                 "--depth",
                 "1",
                 "--games",
                 "4",
                 "--concurrency",
                 "2",
                 "--openings",
                 (dir / "openings.pgn").string(),
                 "--plies",
                 "4",
                 "--sprt",
                 "elo0=0",
                 "elo1=5",
                 "--pgn",
                 pgn},
                &out),
            0)
      << out;
  EXPECT_EQ(count_of(out, "false draw claim"), 4) << out;
  EXPECT_NE(out.find("T vs F, 4 games in"), std::string::npos) << out;
  EXPECT_NE(out.find(": 4-0-0 (100.0%)"), std::string::npos) << out;
  EXPECT_NE(out.find("LLR"), std::string::npos) << out;
  EXPECT_NE(out.find("SPRT elo0 0 elo1 5 alpha 0.05 beta 0.05"), std::string::npos) << out;

  std::ifstream file(pgn, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string text = decode_text(bytes.str(), TextEncoding::GBK);
  for (const char* round : {"[Round \"1\"]", "[Round \"2\"]", "[Round \"3\"]", "[Round \"4\"]"})
    EXPECT_EQ(count_of(text, round), 1) << text;
  // T is Red in the odd rounds; the fake loses wherever it plays.
  EXPECT_EQ(count_of(text, "[Red \"T\"]"), 2) << text;
  EXPECT_EQ(count_of(text, "[Result \"1-0\"]"), 2) << text;
  EXPECT_EQ(count_of(text, "[Result \"0-1\"]"), 2) << text;
  // Each opening twice.
  EXPECT_EQ(count_of(text, "炮二平五"), 2) << text;
  EXPECT_EQ(count_of(text, "兵七进一"), 2) << text;
  // The book builder's collection reader reads the file too: the two openings come back.
  std::vector<MatchOpening> openings;
  std::string error;
  ASSERT_TRUE(read_pgn_openings(pgn, 4, &openings, &error)) << error;
  EXPECT_EQ(openings.size(), 2u);
  std::filesystem::remove_all(dir);
}

}  // namespace
