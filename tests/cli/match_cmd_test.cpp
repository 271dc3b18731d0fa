// tervalo match from its command line: the options it refuses, a whole match with two games
// at a time whose report lines and game file agree, and a round robin of three engines that is
// interrupted and continued.
#include "cli/match_cmd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_processes.h"
#include "cli/match_options.h"
#include "command_run.h"
#include "engine/text/text_encoding.h"
#include "file_bytes.h"
#include "game/match/crosstable.h"
#include "game/match/match_openings.h"
#include "game/pgn_file.h"

namespace {

int run(std::vector<std::string> args, std::string* out) {
  return run_command(run_match, std::move(args), out);
}

// Counts every position where word starts, overlapping ones included, because the search resumes
// one past each match: "aaa" holds "aa" twice.
int count_of(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

const std::string TERVALO = std::string("cmd=") + TERVALO_BINARY;
const std::string FAKE = std::string("cmd=") + FAKE_ENGINE_BINARY;

// A folder of the test's own, removed after it.
struct ScratchFolder {
  ScratchFolder() {
    // mkdtemp rewrites the XXXXXX inside the array itself, so path is copied from pattern
    // afterwards. On failure path stays empty, which the game-saving test asserts against.
    char pattern[] = "/tmp/hanborel-match-test-XXXXXX";
    path = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// A game file's text in UTF-8.
std::string game_file_text(const std::string& path) {
  // The bytes are decoded as GBK, so the Chinese move text in the file can be compared with the
  // UTF-8 literals in the tests.
  return decode_text(file_bytes(path), TextEncoding::GBK);
}

// A clock is taken to the millisecond as written, never rounded to another.
TEST(MatchCommand, ClocksAreReadAsWritten) {
  struct Case {
    const char* tc;
    long long time_ms;  // -1: refused
    long long increment_ms;
  };
  // A time in seconds, optionally followed by +increment, both converted to milliseconds:
  // 1.25+0.001 gives 1250 and 1. A part below one millisecond (10+0.0001, 0.0004) is refused
  // rather than rounded. A zero time, a negative increment and 1e400 are refused too.
  const Case cases[] = {{"0.1+0.1", 100, 100},
                        {"10", 10000, 0},
                        {"1.25+0.001", 1250, 1},
                        {"60+0", 60000, 0},
                        {"10+0.0001", -1},
                        {"0.0004", -1},
                        {"0", -1},
                        {"10+-1", -1},
                        {"1e400", -1}};
  for (const Case& c : cases) {
    std::vector<std::string> words = {"match", "--engine", "cmd=a", "--engine",
                                      "cmd=b", "--tc",     c.tc};
    // parse_match_options takes argc and argv the way main would. The pointers point into words,
    // so words must outlive the call.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    MatchOptions options;
    std::string error;
    const bool read =
        parse_match_options(static_cast<int>(argv.size()), argv.data(), &options, &error);
    EXPECT_EQ(read, c.time_ms >= 0) << c.tc << ": " << error;
    if (!read) continue;
    EXPECT_EQ(options.tournament.limits.time_ms, c.time_ms) << c.tc;
    EXPECT_EQ(options.tournament.limits.increment_ms, c.increment_ms) << c.tc;
  }
}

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
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--tournament", "swiss"},
       "--tournament is round-robin or gauntlet, not 'swiss'"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--engine", TERVALO, "--depth", "2",
        "--sprt", "elo0=0", "elo1=5"},
       "--sprt needs a match of two engines"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--resume"},
       "--resume needs the --pgn of the games played"},
      {{"match", "--engine", TERVALO, "--engine", TERVALO, "--depth", "2", "--rounds", "0"},
       "--rounds needs a whole number"},
  };
  for (const Case& c : cases) {
    std::string out;
    // Every refused command line exits with code 2, and the output carries the case's message.
    EXPECT_EQ(run(c.args, &out), 2) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // This command line is valid, so it is not refused: an engine that cannot start makes the match
  // end with code 1 instead.
  std::string out;
  EXPECT_EQ(
      run({"match", "--engine", "cmd=/nonexistent/engine", "--engine", TERVALO, "--depth", "2"},
          &out),
      1);
  EXPECT_NE(out.find("cannot start /nonexistent/engine"), std::string::npos) << out;
}

TEST(MatchCommand, PlaysTheGamesReportsEachAndSavesThemAll) {
  ScratchFolder folder;
  const std::filesystem::path& dir = folder.path;
  ASSERT_FALSE(dir.empty());
  const std::string pgn = (dir / "games.pgn").string();
  // Two opening games of four plies each, written in Chinese move notation, for --openings with
  // --plies 4.
  std::ofstream(dir / "openings.pgn")
      << "[Event \"a\"]\n1. 炮二平五 马８进７ 2. 马二进三 车９平８\n\n"
         "[Event \"b\"]\n1. 兵七进一 卒７进１ 2. 马八进七 马８进７\n\n";

  // The fake engine gives up each game with a draw claim no rule allows.
  std::string out;
  // Four games at depth 1, two at a time, T against the fake engine started with the nobestmove
  // argument. The match runs an SPRT between elo0 0 and elo1 5 and saves every game to pgn.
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
  // T wins all four games, so its line reads 4-0-0 and 100.0%.
  EXPECT_NE(out.find(": 4-0-0 (100.0%)"), std::string::npos) << out;
  EXPECT_NE(out.find("LLR"), std::string::npos) << out;
  // alpha and beta were not on the command line, so the line shows 0.05 for each without being
  // told.
  EXPECT_NE(out.find("SPRT elo0 0 elo1 5 alpha 0.05 beta 0.05"), std::string::npos) << out;

  const std::string text = game_file_text(pgn);
  for (const char* round : {"[Round \"1\"]", "[Round \"2\"]", "[Round \"3\"]", "[Round \"4\"]"})
    EXPECT_EQ(count_of(text, round), 1) << text;
  // T is Red in the odd rounds; the fake loses wherever it plays.
  EXPECT_EQ(count_of(text, "[Red \"T\"]"), 2) << text;
  // T is Red in rounds 1 and 3 and the fake loses every game. So T's two wins as Red are 1-0 and
  // its two wins as Black are 0-1.
  EXPECT_EQ(count_of(text, "[Result \"1-0\"]"), 2) << text;
  EXPECT_EQ(count_of(text, "[Result \"0-1\"]"), 2) << text;
  // Each opening twice.
  EXPECT_EQ(count_of(text, "炮二平五"), 2) << text;
  EXPECT_EQ(count_of(text, "兵七进一"), 2) << text;
  // The book builder's collection reader reads the file too: the two openings come back.
  std::vector<MatchOpening> openings;
  std::string error;
  // read_pgn_openings takes the first 4 plies of each saved game. Four games built on two openings
  // are expected to give back two.
  ASSERT_TRUE(read_pgn_openings(pgn, 4, &openings, &error)) << error;
  EXPECT_EQ(openings.size(), 2u);
}

// An engine given by a path relative to the match's folder still starts when it runs in a
// folder of its own.
TEST(MatchCommand, ARelativeProgramPathIsSeenFromTheMatchNotTheEnginesFolder) {
  // std::filesystem::relative makes the path relative to the test's working folder, and the
  // assertion checks that it did not stay absolute.
  const std::string relative = std::filesystem::relative(TERVALO_BINARY).string();
  ASSERT_NE(relative.front(), '/');
  std::string out;
  // dir=/tmp runs the first engine in another folder, and its relative cmd= must still be found.
  // The second engine has no name= and is shown as tervalo.
  EXPECT_EQ(run({"match", "--engine", "cmd=" + relative, "dir=/tmp", "name=r", "--engine", TERVALO,
                 "--depth", "1", "--games", "1"},
                &out),
            0)
      << out;
  EXPECT_NE(out.find("r vs tervalo, 1 games in"), std::string::npos) << out;
}

// The games a tournament's file holds, each read back whole.
struct FileGame {
  int round = 0;
  std::string red, black, result;
};

// Cuts the decoded text into games using each listing's begin and end offsets, then reads each
// game's main line, expecting no error and no early stop. Only the Round, Red, Black and Result
// tags are kept; a missing tag leaves its field at 0 or empty.
std::vector<FileGame> read_back(const std::string& path) {
  std::vector<FileGame> games;
  const GameCollection collection = ReadGameCollectionText(game_file_text(path));
  MainLineReader reader;
  for (const GameListing& listing : collection.games) {
    const std::string_view game_text =
        std::string_view(collection.text).substr(listing.begin, listing.end - listing.begin);
    const GameMainLine game = reader.Read(game_text);
    EXPECT_TRUE(game.error.empty()) << game.error;
    EXPECT_EQ(game.stop, LoadStop::NONE) << game_text;
    FileGame read;
    for (const GameFileTag& tag : game.tags) {
      if (tag.name == "Round") read.round = std::stoi(tag.value);
      if (tag.name == "Red") read.red = tag.value;
      if (tag.name == "Black") read.black = tag.value;
      if (tag.name == "Result") read.result = tag.value;
    }
    games.push_back(read);
  }
  return games;
}

// The crosstable printed last: the lines after the summary "N games in T s:".
std::string last_crosstable(const std::string& out) {
  // rfind finds the last line ending in " s:\n", and the offset 4 skips exactly those four
  // characters, leaving the crosstable that follows. With no summary the result is empty, and the
  // final comparison fails.
  const size_t summary = out.rfind(" s:\n");
  return summary == std::string::npos ? "" : out.substr(summary + 4);
}

TEST(MatchCommand, ARoundRobinStoppedAndContinuedEndsWithTheCrosstableOfItsGames) {
  ScratchFolder folder;
  const std::string pgn = (folder.path / "tournament.pgn").string();
  // Three tervalo engines named a, b and c, with b speaking UCI, play two rounds at depth 2, two
  // games at a time. The same words are run again later with --resume.
  const std::vector<std::string> command = {
      "match",     "--engine",      TERVALO, "name=a",       "--engine", TERVALO, "name=b",
      "proto=uci", "--engine",      TERVALO, "name=c",       "--depth",  "2",     "--rounds",
      "2",         "--concurrency", "2",     "--crosstable", "6",        "--pgn", pgn};

  // Interrupted (as by Ctrl-C) once the first game is in the file.
  std::string out;
  int code = -1;
  std::thread match([&] { code = run(command, &out); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Polls the game file every 10 ms until a Round tag shows that a game has been saved, and gives
  // up after 120 s.
  while (count_of(game_file_text(pgn), "[Round ") == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // SIGINT goes to this whole process. The match on the other thread is expected to take it, stop,
  // and return 130.
  kill(getpid(), SIGINT);
  match.join();
  ASSERT_EQ(code, 130) << out;
  EXPECT_NE(out.find("the same command with --resume goes on"), std::string::npos) << out;
  EXPECT_EQ(RunningChildren(), 0);
  // Some of the 12 games are saved but not all, so the resumed run has both played games to keep
  // and games left to play.
  const size_t stopped_after = read_back(pgn).size();
  ASSERT_GT(stopped_after, 0u);
  ASSERT_LT(stopped_after, 12u);

  std::vector<std::string> resume = command;
  resume.push_back("--resume");
  ASSERT_EQ(run(resume, &out), 0) << out;
  EXPECT_NE(out.find("going on from the " + std::to_string(stopped_after) + " games of"),
            std::string::npos)
      << out;
  EXPECT_EQ(RunningChildren(), 0);

  // Every game of the schedule once, each read back without an error; the crosstable printed
  // at the end is the one of their results.
  const std::vector<FileGame> games = read_back(pgn);
  // 12 games of two engines each fill 24 places, which gives the 8 games per engine checked below.
  ASSERT_EQ(games.size(), 12u);
  const std::vector<std::string> names = {"a", "b", "c"};
  Crosstable expected(names);
  std::map<int, int> rounds;
  for (const FileGame& game : games) {
    ++rounds[game.round];
    // A name other than a, b or c gives 3, one past the last index, which the assertions below
    // refuse.
    const auto index = [&](const std::string& name) {
      return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const MatchResult result = game.result == "1-0"   ? MatchResult::RED_WINS
                               : game.result == "0-1" ? MatchResult::BLACK_WINS
                                                      : MatchResult::DRAW;
    ASSERT_LT(index(game.red), 3) << game.red;
    ASSERT_LT(index(game.black), 3) << game.black;
    expected.Add(index(game.red), index(game.black), result);
  }
  // Round numbers run over the whole tournament, 1 to 12, with one game each, so the resumed run
  // neither repeated nor skipped a game.
  for (int round = 1; round <= 12; ++round) EXPECT_EQ(rounds[round], 1) << round;
  for (int engine = 0; engine < 3; ++engine) EXPECT_EQ(expected.Total(engine).games(), 8);
  // The crosstable printed last must equal the one rebuilt from the saved games, so the resumed
  // run counted the games played before the interruption.
  EXPECT_EQ(last_crosstable(out), crosstable_text(expected)) << out;
}

}  // namespace
