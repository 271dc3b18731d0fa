/*
 * Builds opening books from small PGN collections written into the test directory, then reads the
 * resulting file back byte by byte or as decoded records. Each move is stored from the played game
 * and from a mirrored pass, so a move that is its own mirror image shares one key and counts
 * double. The tests cover the played value under each weight mode, the discards for depth, minimum
 * play and win/lose share, the merging of sort files, and the refusal of bad requests. They also
 * check that failed or cancelled builds leave the old book and directory untouched, and that a
 * successful build hands its width to the engine and reopens the main book.
 */
#include "engine/book/book_build.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <map>
#include <vector>

#include "book_test_util.h"
#include "engine/book/book_probe.h"
#include "full_disk.h"

namespace {

// Builds a minimal PGN game: one tag, the result tag, the move text and the result again, ended by
// a blank line.
std::string game(const std::string& result, const std::string& moves) {
  return "[Site \"test\"]\n[Result \"" + result + "\"]\n" + moves + "\n" + result + "\n\n";
}

// Indexes records by key; a later record with the same key replaces an earlier one.
std::map<uint64_t, BookRecord> by_key(const std::vector<BookRecord>& records) {
  std::map<uint64_t, BookRecord> map;
  for (const BookRecord& r : records) map[r.key] = r;
  return map;
}

class BookBuildTest : public BookTest {};

TEST_F(BookBuildTest, OneMoveGameGivesTheSmallestBook) {
  // The central pawn's move is its own mirror image: both passes give one key.
  write_file("one.pgn", game("1-0", "1. 兵五进一"));
  std::string log;
  ASSERT_EQ(build(request("openingbook", "one.pgn"), nullptr, &log), BOOK_BUILT) << log;
  const std::string book = read_file("openingbook.bin");
  // The layout is an index of 131072 bytes of 32-bit offsets, one per cluster, then a 4-byte
  // count, a single 24-byte record and a closing 4-byte word.
  ASSERT_EQ(book.size(), 131072u + 4 + 24 + 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(book.data());
  const uint64_t key = line_keys(START_FEN, {"e3e4"})[0];
  for (int cluster = 0; cluster < BOOK_CLUSTERS; ++cluster) {
    // An empty cluster holds -1; the single key's cluster points just past the index.
    const int32_t offset = static_cast<int32_t>(get_le32(bytes + 4 * cluster));
    EXPECT_EQ(offset, cluster == book_cluster(key) ? 131072 : -1) << cluster;
  }
  EXPECT_EQ(get_le32(bytes + 131072), 1u);
  const BookRecord record = decode_book_record(bytes + 131076);
  EXPECT_EQ(record.key, key);
  EXPECT_EQ(book_flags(record), BOOK_RED_WON);
  EXPECT_EQ(book_played(record), 4);  // mode 2: two wins, one from each pass
  EXPECT_EQ(record.learn, 0.0f);
  EXPECT_EQ(record.cap, BOOK_NO_CAP);
  // The record's last four bytes stay zero.
  EXPECT_EQ(get_le32(bytes + 131096), 0u);  // reserved
  EXPECT_EQ(get_le32(bytes + book.size() - 4), 1245202u);
  // These are the log lines every build prints; the limits and the percentage shown are those of
  // the default request.
  for (const char* line :
       {"parsed 1 moves (1 games).", "found 0 errors during parsing.",
        "discarded 0 moves (maxply=40).", "discarded 0 moves (minplayed=1).",
        "discarded 0 moves (win/lose=50.0%).", "book contains 1 unique positions.",
        "deepest book line was 1 plies.", "longest cluster of moves was 1."})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(BookBuildTest, MovesFromOnePositionShareAClusterInKeyOrder) {
  write_file("two.pgn", game("1-0", "1. 炮二平五") + game("1-0", "1. 兵七进一"));
  ASSERT_EQ(build(request("openingbook", "two.pgn")), BOOK_BUILT);
  const std::vector<BookRecord> records = book_records(read_file("openingbook.bin"));
  ASSERT_EQ(records.size(), 4u);  // each move and its mirror image
  // Every key here follows one move from the start position, so all land in one cluster, stored in
  // strictly rising key order.
  for (size_t i = 1; i < records.size(); ++i) {
    EXPECT_EQ(book_cluster(records[i].key), book_cluster(records[0].key));
    EXPECT_LT(records[i - 1].key, records[i].key);
  }
  const auto map = by_key(records);
  for (const char* move : {"h2e2", "b2e2", "c3c4", "g3g4"})
    EXPECT_TRUE(map.count(line_keys(START_FEN, {move})[0])) << move;
}

TEST_F(BookBuildTest, AnnotatedWinGivesFlagsAndPlayedOfMode2) {
  write_file("won.pgn", game("1-0", "1. 炮二平五! 马８进７"));
  BookBuildStats stats;
  ASSERT_EQ(build(request("openingbook", "won.pgn"), &stats), BOOK_BUILT);
  const auto map = by_key(book_records(read_file("openingbook.bin")));
  for (const char* move : {"h2e2", "b2e2"}) {  // the move and, from the mirrored pass, b2-e2
    const uint64_t key = line_keys(START_FEN, {move})[0];
    ASSERT_TRUE(map.count(key)) << move;
    // The exclamation mark sets BOOK_GOOD on the move and on its mirror alike.
    EXPECT_EQ(book_flags(map.at(key)), BOOK_RED_WON | BOOK_GOOD) << move;
    EXPECT_EQ(book_played(map.at(key)), 2) << move;
  }
  // Black's reply lost its game: no win against one loss fails the 50% win/lose rule.
  EXPECT_EQ(map.size(), 2u);
  // The reply and its mirror make the two discards.
  EXPECT_EQ(stats.discarded_win_lose, 2);
  EXPECT_EQ(stats.games, 1);
  EXPECT_EQ(stats.moves, 2);
}

// One move in games with the given results; returns its played value, or -1 when discarded.
class WeightTest : public BookBuildTest {
 protected:
  // Every game plays the same self-mirroring central pawn move, so the book holds at most one
  // record.
  int played_of(int wins, int draws, int losses, BookBuildRequest games) {
    std::string text;
    for (int i = 0; i < wins; ++i) text += game("1-0", "1. 兵五进一");
    for (int i = 0; i < draws; ++i) text += game("1/2-1/2", "1. 兵五进一");
    for (int i = 0; i < losses; ++i) text += game("0-1", "1. 兵五进一");
    write_file("games.pgn", text);
    EXPECT_EQ(build(games), BOOK_BUILT);
    const std::vector<BookRecord> records = book_records(read_file("openingbook.bin"));
    // An empty book means the move was discarded.
    return records.empty() ? -1 : book_played(records[0]);
  }
};

TEST_F(WeightTest, PlayedValueOfEachMode) {
  // The central pawn move counts twice per game (both passes).
  struct Case {
    int mode, wins, draws, losses, played;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 6}, {2, 1, 1, 1, 6},  {3, 1, 1, 1, 6}, {1, 2, 0, 1, 6},
      {2, 2, 0, 1, 8}, {3, 2, 0, 1, 10}, {3, 0, 1, 3, 0},  // a negative sum keeps the flags and
                                                           // stores 0
  };
  for (const Case& c : cases) {
    // A minimum play of 1 and a percentage of 0 switch off both discard rules, so only the weight
    // mode shapes the value.
    BookBuildRequest games = request("openingbook", "games.pgn", 40, 1, 0);
    games.weight_mode = c.mode;
    EXPECT_EQ(played_of(c.wins, c.draws, c.losses, games), c.played)
        << "mode " << c.mode << " " << c.wins << "/" << c.draws << "/" << c.losses;
  }
}

TEST_F(WeightTest, WinLoseAndMinimumDiscards) {
  // 1 win against 3 losses: 1 < 3 x 50% is discarded, 1 < 3 x 30% is not.
  EXPECT_EQ(played_of(1, 0, 3, request("openingbook", "games.pgn", 40, 1, 50)), -1);
  EXPECT_EQ(played_of(1, 0, 3, request("openingbook", "games.pgn", 40, 1, 30)), 4);
  // A request that names no percentage keeps 50%.
  BookBuildRequest unnamed;
  unnamed.book_name = "openingbook";
  unnamed.collection = "games.pgn";
  unnamed.max_ply = 40;
  EXPECT_EQ(played_of(1, 0, 3, unnamed), -1);
  // Played in 2 games (4 occurrences): kept with a minimum of 4, not of 5.
  EXPECT_EQ(played_of(2, 0, 0, request("openingbook", "games.pgn", 40, 4)), 8);
  EXPECT_EQ(played_of(2, 0, 0, request("openingbook", "games.pgn", 40, 5)), -1);
}

TEST_F(BookBuildTest, OnlyTheFirstPliesOfAGameAreStored) {
  write_file("long.pgn", game("1/2-1/2", "1. 炮二平五 马８进７ 2. 马二进三 车９平８ 3. 车一平二"));
  BookBuildStats stats;
  // A max ply of 3 keeps the first three plies, each with its mirror, and drops plies four and
  // five.
  ASSERT_EQ(build(request("openingbook", "long.pgn", 3), &stats), BOOK_BUILT);
  EXPECT_EQ(book_records(read_file("openingbook.bin")).size(), 6u);
  EXPECT_EQ(stats.deepest_line, 3);
}

TEST_F(BookBuildTest, StartBookStoresThePlayPercentages) {
  // In the book named openingbooks the played value is the number from the play comment after a
  // move; a move without one stores 0.
  write_file("start.pgn", game("*", "1. 炮二平五 {play 60} 马８进７"));
  ASSERT_EQ(build(request("openingbooks", "start.pgn", 40, 1, 0)), BOOK_BUILT);
  const auto map = by_key(book_records(read_file("openingbooks.bin")));
  EXPECT_EQ(book_played(map.at(line_keys(START_FEN, {"h2e2"})[0])), 60);
  EXPECT_EQ(book_played(map.at(line_keys(START_FEN, {"h2e2", "h9g7"})[1])), 0);
}

TEST_F(BookBuildTest, SeveralSortFilesMergeToTheSameBook) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    text += game("1-0", "1. 炮二平五 马８进７ 2. 马二进三 车９平８");
    text += game("0-1", "1. 兵七进一 卒７进１ 2. 炮二平五 马８进７");
    text += game("1/2-1/2", "1. 相三进五 炮８平５ 2. 马二进三 马８进７");
  }
  write_file("many.pgn", text);
  ASSERT_EQ(build(request("openingbook", "many.pgn", 40, 1, 0)), BOOK_BUILT);
  const std::string one_file = read_file("openingbook.bin");
  BookBuildRequest small_buffer = request("openingbook", "many.pgn", 40, 1, 0);
  // Seven records per buffer force many sort files, and merging them must still give the book byte
  // for byte.
  small_buffer.buffer_records = 7;
  BookBuildStats stats;
  ASSERT_EQ(build(small_buffer, &stats), BOOK_BUILT);
  EXPECT_GT(stats.sort_files, 10);
  EXPECT_EQ(read_file("openingbook.bin"), one_file);
}

TEST_F(BookBuildTest, BadRequestsAreRefused) {
  write_file("one.pgn", game("1-0", "1. 兵五进一"));
  // The width is recorded first so the test can show that refused requests never reach the engine.
  const int before_width = engine().book_settings().width;
  struct Case {
    const char* what;
    BookBuildRequest request;
  };
  std::vector<Case> bad;
  // The refused requests are: ply limits out of range, a negative minimum, percentages below 0,
  // above 100 or not a number, modes 0 and 4, an empty book name, and a negative width.
  for (const int max_ply : {0, -1, BOOK_MAX_PLY_LIMIT + 1})
    bad.push_back({"max ply", request("openingbook", "one.pgn", max_ply)});
  bad.push_back({"min play", request("openingbook", "one.pgn", 40, -1)});
  for (const double percent : {-1.0, 100.5, std::nan("")})
    bad.push_back({"win/lose", request("openingbook", "one.pgn", 40, 1, percent)});
  for (const int mode : {0, 4}) {
    bad.push_back({"mode", request("openingbook", "one.pgn")});
    bad.back().request.weight_mode = mode;
  }
  bad.push_back({"book name", request("", "one.pgn")});
  bad.push_back({"width", request("openingbook", "one.pgn")});
  bad.back().request.width = -1;
  for (const Case& c : bad) {
    std::string log;
    EXPECT_EQ(build(c.request, nullptr, &log), BOOK_BUILD_BAD_REQUEST) << c.what;
    EXPECT_NE(log.find("book request refused"), std::string::npos) << log;
  }
  EXPECT_EQ(engine().book_settings().width, before_width);
  std::string log;
  // A missing collection is a separate failure from a bad request, and it writes nothing either.
  EXPECT_EQ(build(request("openingbook", "missing.pgn"), nullptr, &log), BOOK_BUILD_NO_INPUT);
  EXPECT_NE(log.find("file missing.pgn does not exist.\n"), std::string::npos) << log;
  // Neither the refused requests nor the missing collection left any file behind.
  EXPECT_EQ(files(), std::vector<std::string>({"one.pgn"}));
}

// A build that fails or is cancelled leaves the book that was there, and no file of its own.
TEST_F(BookBuildTest, FailedBuildsLeaveTheOldBook) {
  write_file("good.pgn", game("1-0", "1. 炮二平五 马８进７"));
  ASSERT_EQ(build(request("openingbook", "good.pgn")), BOOK_BUILT);
  const std::string old_book = read_file("openingbook.bin");
  // A file named like a sort file, to show that the build neither overwrites nor removes it.
  write_file("sort.1", "the user's own file");
  write_file("empty.pgn", "[Site \"x\"]\nnothing here\n");
  const std::vector<std::string> before = files();

  std::string log;
  EXPECT_EQ(build(request("openingbook", "empty.pgn"), nullptr, &log), BOOK_BUILD_EMPTY);
  EXPECT_NE(log.find("ERROR - empty input PGN file\n"), std::string::npos) << log;

  // A collection that cannot be read (here a directory).
  std::filesystem::create_directory(path("folder.pgn"));
  EXPECT_EQ(build(request("openingbook", "folder.pgn"), nullptr, &log), BOOK_BUILD_NO_INPUT);
  EXPECT_NE(log.find("ERROR.  unable to read folder.pgn"), std::string::npos) << log;
  std::filesystem::remove(path("folder.pgn"));

  BookBuildRequest cancelled = request("openingbook", "good.pgn");
  // Cancelled from the start: the first poll already says stop.
  cancelled.cancelled = [] { return true; };
  EXPECT_EQ(build(cancelled), BOOK_BUILD_CANCELLED);

  // Cancelled from the progress report once merging has begun.
  bool merging = false;
  BookBuildRequest late = request("openingbook", "big.pgn");
  // The flag latches once the merging phase is reported, so every later poll of cancelled answers
  // true.
  late.progress = [&merging](const BookBuildProgress& progress) {
    merging = merging || progress.phase == BOOK_PHASE_MERGING;
  };
  late.cancelled = [&merging] { return merging; };
  std::string text;
  // The collection is made large enough that the build reaches merging before it is stopped.
  for (int i = 0; i < 3000; ++i) text += game("1-0", "1. 炮二平五 马８进７ 2. 马二进三 车９平８");
  write_file("big.pgn", text);
  EXPECT_EQ(build(late), BOOK_BUILD_CANCELLED);
  std::filesystem::remove(path("big.pgn"));

  // A full disk: the book cannot be written beyond a few bytes.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_EQ(build(request("openingbook", "good.pgn"), nullptr, &log), BOOK_BUILD_FAILED);
  // The old limit is restored before the test writes or reads anything more.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_NE(log.find("ERROR!  write failed, disk probably full.\n"), std::string::npos) << log;

  // Every failure above left the old book, the user's file and the directory listing unchanged.
  EXPECT_EQ(read_file("openingbook.bin"), old_book);
  EXPECT_EQ(read_file("sort.1"), "the user's own file");
  EXPECT_EQ(files(), before);
}

// A build whose book does not fit on the disk fails and leaves the old book as it was, with no
// sort files or half-written book beside it; once there is room the same build succeeds.
TEST_F(BookBuildTest, AFullDiskLeavesTheOldBookWhole) {
  FullDisk disk;
  ASSERT_TRUE(disk.ready());
  const std::string book = (disk.dir() / "openingbook").string();
  write_file("one.pgn", game("1-0", "1. 炮二平五 马８进７"));
  ASSERT_EQ(build(request(book, path("one.pgn"))), BOOK_BUILT);
  const std::string old_book = read_file(book + ".bin");
  write_file("more.pgn", game("1-0", "1. 炮二平五 马８进７ 2. 马二进三 车９平８") +
                             game("0-1", "1. 兵七进一 卒７进１"));

  // Room for the sort files, not for the book's index of 128 KiB.
  ASSERT_TRUE(disk.fill(64 * 1024)) << disk.way();
  std::string log;
  EXPECT_EQ(build(request(book, path("more.pgn")), nullptr, &log), BOOK_BUILD_FAILED)
      << disk.way() << "\n"
      << log;
  EXPECT_NE(log.find("ERROR!  write failed, disk probably full.\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(book + ".bin"), old_book) << disk.way();
  // Only the old book remains: no sort file and no partial new book stays on the full disk.
  EXPECT_EQ(disk.files(), std::vector<std::string>{"openingbook.bin"}) << disk.way();

  disk.make_room();
  // Once there is room, the larger collection yields a larger book than the old one.
  ASSERT_EQ(build(request(book, path("more.pgn"))), BOOK_BUILT);
  EXPECT_GT(read_file(book + ".bin").size(), old_book.size());
}

// The engine then chooses among that many of a position's book moves; 0 leaves its choice.
TEST_F(BookBuildTest, AWidthGoesToTheEngine) {
  write_file("one.pgn", game("1-0", "1. 炮二平五"));
  const int before = engine().book_settings().width;
  BookBuildRequest wide = request("openingbook", "one.pgn");
  // A request that sets no width leaves the engine's width as it was.
  ASSERT_EQ(build(wide), BOOK_BUILT);
  EXPECT_EQ(engine().book_settings().width, before);
  wide.width = before + 3;
  ASSERT_EQ(build(wide), BOOK_BUILT);
  EXPECT_EQ(engine().book_settings().width, before + 3);
}

TEST_F(BookBuildTest, NewMainBookIsOpenedInPlaceOfTheOld) {
  // With no book file yet, opening the books leaves the main book closed.
  books().open_books();
  EXPECT_FALSE(books().book_is_open(MAIN_BOOK));
  write_file("one.pgn", game("1-0", "1. 炮二平五"));
  ASSERT_EQ(build(request("openingbook", "one.pgn")), BOOK_BUILT);
  ASSERT_TRUE(books().book_is_open(MAIN_BOOK));
  std::vector<BookRecord> records;
  // The engine's position here is the start, whose cluster holds the move and its mirror.
  books().read_book_cluster(MAIN_BOOK, engine().position().hash_key, &records);
  EXPECT_EQ(records.size(), 2u);
  // Another name is another book; the engine's stay as they are.
  ASSERT_EQ(build(request("mybook", "one.pgn")), BOOK_BUILT);
  // Building under another name opens nothing in the engine; it only writes that book's file.
  EXPECT_FALSE(books().book_is_open(START_BOOK));
  EXPECT_TRUE(std::filesystem::exists(path("mybook.bin")));
}

// A real collection of master games, Big5 with traditional glyphs and a FEN tag in each game.
TEST_F(BookBuildTest, RealCollectionReadsEveryGame) {
  BookBuildStats stats;
  std::string log;
  ASSERT_EQ(
      build(request("openingbook", HANBOREL_TESTDATA "/ccpd/collection-1000.pgn"), &stats, &log),
      BOOK_BUILT)
      << log;
  EXPECT_EQ(stats.games, 1000);
  EXPECT_EQ(stats.errors, 0) << log;
  EXPECT_GT(stats.moves, 30000);
  // A deepest line of 40 matches the request's default ply limit of 40, so the longer games are
  // cut there.
  EXPECT_EQ(stats.deepest_line, 40);
  EXPECT_NE(log.find("parsed " + std::to_string(stats.moves) + " moves (1000 games)."),
            std::string::npos)
      << log;
}

}  // namespace
