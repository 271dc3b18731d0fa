/*
 * Tests the book command's create and probe subcommands through run_command, each test in a fresh
 * temporary working folder where SetUp writes a two-game PGN that Red won both times.
 * CreateThenProbe builds openingbook.bin from it and checks the moves probe lists for each side.
 * BadArgumentsAreRefused checks that malformed arguments exit with 2 and usage text, that missing
 * files exit with 1, and that no book file is left behind.
 */
#include "cli/book_cmd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_run.h"

namespace {

// Standard output and standard error go into one string, so a usage text is found whichever stream
// prints it.
int run(std::vector<std::string> args, std::string* out) {
  return run_command(run_book, std::move(args), out);
}

class BookCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so afterwards pattern holds the path of the folder it
    // made.
    char pattern[] = "/tmp/hanborel-book-cmd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    old_dir = std::filesystem::current_path();
    // Relative names such as games.pgn and openingbook.bin then resolve inside the scratch folder;
    // TearDown moves back out before removing it.
    std::filesystem::current_path(dir);
    // The "!" after the first game's Red move is what probe later shows in the "!" column for h2e2
    // and its mirror b2e2.
    std::ofstream("games.pgn") << "[Site \"a\"]\n[Result \"1-0\"]\n1. 炮二平五! 马８进７\n\n"
                                  "[Site \"b\"]\n[Result \"1-0\"]\n1. 兵七进一 卒７进１\n";
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, old_dir;
};

TEST_F(BookCommand, CreateThenProbe) {
  std::string out;
  ASSERT_EQ(run({"book", "create", "openingbook", "games.pgn", "40", "--mode", "1"}, &out), 0)
      << out;
  // Two games of two plies each make the 4 moves.
  EXPECT_NE(out.find("parsed 4 moves (2 games)."), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists("openingbook.bin"));
  ASSERT_EQ(run({"book", "probe"}, &out), 0) << out;
  // Red's two moves and their mirror images; mode 1 counts the one game each.
  for (const char* line :
       {"h2e2   !        1", "b2e2   !        1", "c3c4            1", "g3g4            1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The start position after Red's h2e2, with Black to move.
  ASSERT_EQ(
      run({"book", "probe", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR", "b"},
          &out),
      0);
  EXPECT_NE(out.find("no book moves"), std::string::npos) << out;  // Black lost both games
}

TEST_F(BookCommand, BadArgumentsAreRefused) {
  std::string out;
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"book"},
           {"book", "burn"},
           {"book", "create", "openingbook", "games.pgn"},
           {"book", "create", "openingbook", "games.pgn", "40", "--mode", "4"},
           {"book", "create", "openingbook", "games.pgn", "40", "--width"},
       }) {
    // Exit code 2 marks a refused command line, as opposed to 1 for a file that cannot be used.
    EXPECT_EQ(run(args, &out), 2) << args.back();
    EXPECT_NE(out.find("usage: tervalo book create"), std::string::npos) << out;
  }
  // A number out of its range: max ply 1 to 1000000, min play 0 or more, win/lose 0-100%.
  for (std::vector<std::string> numbers : std::vector<std::vector<std::string>>{
           {"x"}, {"0"}, {"1000001"}, {"40", "-1"}, {"40", "1", "101"}, {"40", "1", "half"}}) {
    std::vector<std::string> args = {"book", "create", "openingbook", "games.pgn"};
    args.insert(args.end(), numbers.begin(), numbers.end());
    EXPECT_EQ(run(args, &out), 2) << args.back();
    // A number outside its range prints this shorter create usage, not the full book usage checked
    // above.
    EXPECT_NE(out.find("usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]"),
              std::string::npos)
        << out;
  }
  EXPECT_EQ(run({"book", "create", "openingbook", "none.pgn", "40"}, &out), 1);
  EXPECT_NE(out.find("file none.pgn does not exist."), std::string::npos) << out;
  EXPECT_EQ(run({"book", "probe", "--book", "none.bin"}, &out), 1);
  EXPECT_EQ(run({"book", "probe", "not a fen"}, &out), 2);
  // None of the refused create runs may leave a book file behind.
  EXPECT_FALSE(std::filesystem::exists("openingbook.bin"));
}

}  // namespace
