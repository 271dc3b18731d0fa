/*
 * Checks how match openings are gathered. read_pgn_openings takes the first plies of each game in
 * a collection, once each; shuffle_openings reorders a list by a seed; book_openings walks lines
 * out of a book built from a collection. Each test runs in its own temporary folder, made current
 * in SetUp, so the plain file names it writes and reads land there. TearDown goes back to the old
 * folder and removes the temporary one.
 */
#include "game/match/match_openings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/book/book_build.h"
#include "engine/book/book_file.h"
#include "engine/engine.h"

namespace {

using Moves = std::vector<std::string>;

// A private folder the test works in, removed afterwards.
class MatchOpeningsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }
  void SetUp() override {
    char pattern[] = "/tmp/hanborel-openings-test-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the folder's name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    // The old folder is made current again before the temporary one is removed.
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
  }
  static void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  std::filesystem::path dir, old_dir;
};

// Of the five games, only the first and last give four-ply openings. The second repeats the
// first's moves in other notation, the third has two plies, and the fourth has a move that can't
// be played. The last starts from its own FEN.
const char* const COLLECTION =
    "[Event \"a\"]\n[Result \"1-0\"]\n1. 炮二平五 马８进７ 2. 马二进三 车９平８ 3. 车一平二 1-0\n\n"
    "[Event \"the same start\"]\n1. C2.5 h8+7 2. H2+3 R9.8 3. P3+1\n\n"
    "[Event \"too short\"]\n1. 相三进五 马８进７\n\n"
    "[Event \"unreadable\"]\n1. 炮二平五 炮８平８ 2. 马二进三 车９平８\n\n"
    "[Event \"from a position\"]\n[FEN \"5k3/9/9/9/9/9/P8/9/9/3K5 w\"]\n"
    "1. 兵九进一 将６进１ 2. 帅六进一 将６退１\n\n";

TEST_F(MatchOpeningsTest, FirstPliesOfEachGameOnce) {
  write("games.pgn", COLLECTION);
  std::vector<MatchOpening> openings;
  std::string error;
  ASSERT_TRUE(read_pgn_openings("games.pgn", 4, &openings, &error)) << error;
  ASSERT_EQ(openings.size(), 2u);
  EXPECT_EQ(openings[0].fen, START_FEN);
  EXPECT_EQ(openings[0].moves, (Moves{"h2e2", "h9g7", "h0g2", "i9h9"}));
  EXPECT_EQ(openings[1].fen, "5k3/9/9/9/9/9/P8/9/9/3K5 w");
  EXPECT_EQ(openings[1].moves, (Moves{"a3a4", "f9f8", "d0d1", "f8f9"}));

  // No game reaches 12 plies, so the read fails with an error naming that count. A missing file
  // fails too.
  EXPECT_FALSE(read_pgn_openings("games.pgn", 12, &openings, &error));
  EXPECT_NE(error.find("no game of 12 plies"), std::string::npos) << error;
  EXPECT_FALSE(read_pgn_openings("missing.pgn", 4, &openings, &error));
}

TEST_F(MatchOpeningsTest, ShuffleKeepsEveryOpening) {
  std::vector<MatchOpening> openings(8);
  for (size_t i = 0; i < openings.size(); ++i) openings[i].moves = {std::to_string(i)};
  std::vector<MatchOpening> shuffled = openings;
  // Seed 0 keeps the order. Seed 42 changes it, and the same seed gives the same order each time.
  shuffle_openings(&shuffled, 0);
  EXPECT_EQ(shuffled, openings);
  shuffle_openings(&shuffled, 42);
  EXPECT_NE(shuffled, openings);
  std::vector<MatchOpening> again = openings;
  shuffle_openings(&again, 42);
  EXPECT_EQ(again, shuffled) << "the same seed, the same order";
}

TEST_F(MatchOpeningsTest, BookWalksFollowTheBooksLines) {
  write("games.pgn",
        "[Result \"1/2-1/2\"]\n1. 炮二平五 马８进７ 2. 马二进三 车９平８ 1/2-1/2\n\n"
        "[Result \"1/2-1/2\"]\n1. 兵七进一 卒７进１ 2. 马八进七 马８进７ 1/2-1/2\n\n");
  BookBuildRequest request;
  request.book_name = "openingbook";
  request.collection = "games.pgn";
  request.max_ply = 4;
  // The build's printout is captured so it stays out of the test output.
  testing::internal::CaptureStdout();
  ASSERT_EQ(build_book(request), BOOK_BUILT);
  testing::internal::GetCapturedStdout();

  std::vector<MatchOpening> openings;
  std::string error;
  ASSERT_TRUE(book_openings("openingbook.bin", 4, 10, 1, &openings, &error)) << error;
  // The two games and their mirror images; each walk keeps to one of them.
  const std::set<Moves> lines = {{"h2e2", "h9g7", "h0g2", "i9h9"},
                                 {"b2e2", "b9c7", "b0c2", "a9b9"},
                                 {"c3c4", "g6g5", "b0c2", "h9g7"},
                                 {"g3g4", "c6c5", "h0g2", "b9c7"}};
  EXPECT_EQ(openings.size(), 4u);
  for (const MatchOpening& opening : openings)
    EXPECT_TRUE(lines.count(opening.moves)) << opening.moves[0] << " " << opening.moves[1];
  // Asking for five plies from a book built to four fails.
  EXPECT_FALSE(book_openings("openingbook.bin", 5, 10, 1, &openings, &error));
  EXPECT_FALSE(book_openings("missing.bin", 4, 10, 1, &openings, &error));
}

}  // namespace
