// Importing game files: what goes in, what is skipped and why, duplicates, encodings, a cancel
// and a crash in the middle of an import.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "engine/text/text_encoding.h"
#include "game/game_record.h"
#include "game/pgn_file.h"
#include "library_fixture.h"

namespace {

// One number from the library file, read past GameLibrary.
int64_t count(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // The value stays -1 when the file will not open, the statement will not prepare or no row comes
  // back, so a failed read never matches a real count.
  int64_t value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      value = sqlite3_column_int64(statement, 0);
    }
    // sqlite3_finalize accepts a null statement, so it can run even when preparing failed.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

// Whole games only: every game has its index rows and every index row its game.
void expect_whole_games(const std::string& path) {
  const int64_t games = count(path, "SELECT count(*) FROM games");
  // Every game must have position rows, and no row may point to a game that is not there.
  EXPECT_EQ(count(path, "SELECT count(DISTINCT game) FROM positions"), games);
  EXPECT_EQ(count(path, "SELECT count(*) FROM positions WHERE game NOT IN (SELECT id FROM games)"),
            0);
  // Each game indexes one row per ply from 0 up to at most 60. A 2-ply game therefore has 3 rows,
  // and a 100-ply game has 61.
  EXPECT_EQ(count(path,
                  "SELECT count(*) FROM games g WHERE (SELECT count(*) FROM positions p"
                  " WHERE p.game = g.id) != min(g.plies, 60) + 1"),
            0);
}

}  // namespace

TEST_F(LibraryTest, ImportKeepsGoodGamesAndReportsTheRest) {
  // Six entries in one file. Game 2 repeats game 1 in simplified characters, game 3 has an illegal
  // second move, and game 4 has tags but no moves. Game 5 carries a comment and a variation, and
  // game 6 starts from a FEN with Black to move.
  const std::string collection =
      game_text("呂欽", "胡榮華", "1-0", "1. 炮二平五 馬８進７\n2. 馬二進三 車９平８") +
      game_text("吕钦", "胡荣华", "1-0",
                "1. 炮二平五 马８进７\n2. 马二进三 车９平８") +                     // same game
      game_text("甲", "乙", "0-1", "1. 炮二平五 马８进７\n2. 车一进三 车９平８") +  // 2. illegal
      "[Event \"空记录\"]\n[Result \"*\"]\n" +                                      // no moves
      game_text("丙", "丁", "1/2-1/2",
                "1. 炮二平五 {中炮} 马８进７ (1... 炮８平５ 2. 马二进三) 2. 马二进三") +
      game_text("戊", "己", "0-1", "1... 车１平２",
                "[FEN \"" + std::string("4k4/4a4/9/9/9/9/9/9/r8/4K4 b") + "\"]\n");
  // Converted to GBK, so the import must also read a file that is not UTF-8.
  const std::string gbk = utf8_to_gbk(game_text("庚", "辛", "1-0", "1. 兵七进一 卒７进１"));
  const std::string big5 = testdata("ccpd/games/game0001.pgn");
  GameLibrary library;
  const ImportReport report =
      Import(library, "lib.db",
             {Write("mixed.pgn", collection), Write("gbk.pgn", gbk), big5, Path("nowhere.pgn")});
  EXPECT_EQ(report.error, "");
  EXPECT_FALSE(report.cancelled);
  // Eight games: six from the mixed file and one each from the other two readable files. Five are
  // added: games 1, 5 and 6 plus the other two files.
  EXPECT_EQ(report.counts.games_read, 8);
  EXPECT_EQ(report.counts.added, 5);
  EXPECT_EQ(report.counts.duplicates, 1);
  EXPECT_EQ(report.counts.skipped, 2);
  // There are three skipped entries but a skipped count of 2. The file that cannot be opened is
  // listed with number 0 and is not counted as a skipped game.
  ASSERT_EQ(report.skipped.size(), 3u);
  EXPECT_EQ(report.skipped[0].file, "mixed.pgn");
  // Games are numbered within their own file from 1.
  EXPECT_EQ(report.skipped[0].number, 3);
  EXPECT_NE(report.skipped[0].reason.find("车一进三"), std::string::npos)
      << report.skipped[0].reason;
  EXPECT_NE(report.skipped[0].reason.find("不合规则"), std::string::npos);
  EXPECT_EQ(report.skipped[1].number, 4);
  EXPECT_NE(report.skipped[1].reason.find("没有着法"), std::string::npos);
  EXPECT_EQ(report.skipped[2].file, "nowhere.pgn");
  EXPECT_EQ(report.skipped[2].number, 0);
  EXPECT_NE(report.skipped[2].reason.find("无法打开"), std::string::npos);
  std::string error;
  EXPECT_EQ(library.GameCount(&error), 5);
  expect_whole_games(Path("lib.db"));

  // Opened again, a game reads as it was written: tags, moves, comments and variations.
  GameFilter filter;
  filter.player = "丙";
  std::vector<GameRow> rows;
  ASSERT_TRUE(library.Find(filter, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].result, GameResult::DRAW);
  EXPECT_EQ(rows[0].date_number, 19960417);
  std::string text;
  ASSERT_TRUE(library.GameText(rows[0].id, &text, &error)) << error;
  GameRecord record;
  const LoadResult loaded = LoadGameText(record, text);
  ASSERT_TRUE(loaded.loaded) << loaded.error;
  // Three main-line moves; the bracketed line is a variation and is not counted.
  EXPECT_EQ(loaded.moves_read, 3);
  EXPECT_EQ(record.Tree().root()->main_child()->comment, "中炮");
  // The node before the second move has two children: the main move and the variation's 炮８平５.
  EXPECT_EQ(record.Tree().root()->main_child()->main_child()->parent->children.size(), 2u);

  // A game without comments is written from its stored moves, start position included.
  filter.player = "戊";
  ASSERT_TRUE(library.Find(filter, &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(library.GameText(rows[0].id, &text, &error)) << error;
  const LoadResult black_first = LoadGameText(record, text);
  ASSERT_TRUE(black_first.loaded) << black_first.error;
  EXPECT_EQ(black_first.moves_read, 1);
  // The FEN start survives the round trip, so Black moves first.
  EXPECT_EQ(record.FirstSide(), SIDE_BLACK);
  EXPECT_NE(text.find("[Red \"戊\"]"), std::string::npos) << text;
}

// XQF files go in through the XQF reader: the game the program opens from the file, its start
// (SAMPLE.XQF's is a handicap), main line and header names; a file cut inside its header is
// skipped with the reader's reason.
TEST_F(LibraryTest, ImportReadsXqfFiles) {
  const std::string samples[] = {testdata("xqf/SAMPLE.XQF"), testdata("xqf/XQFEXAMA.XQF")};
  std::ifstream in(samples[0], std::ios::binary);
  // The first 0x200 bytes of the sample, written as a file that ends inside its header.
  std::string head(0x200, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  GameLibrary library;
  const ImportReport report =
      Import(library, "lib.db", {samples[0], samples[1], Write("cut.xqf", head)});
  EXPECT_EQ(report.counts.added, 2);
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].file, "cut.xqf");
  EXPECT_NE(report.skipped[0].reason, "");
  // Each stored game must match what loading the file directly gives: start, move count, final
  // board, event and outcome.
  for (const std::string& path : samples) {
    GameRecord opened;
    ASSERT_TRUE(LoadGame(opened, path).loaded) << path;
    GameFilter filter;
    // The stored game is found by its players' names, which must pick out exactly one row.
    filter.red = opened.Tag("Red");
    filter.black = opened.Tag("Black");
    std::vector<GameRow> rows;
    std::string error, text;
    ASSERT_TRUE(library.Find(filter, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), 1u) << path;
    ASSERT_TRUE(library.GameText(rows[0].id, &text, &error)) << error;
    GameRecord stored;
    ASSERT_TRUE(LoadGameText(stored, text).loaded) << text;
    EXPECT_EQ(
        std::memcmp(stored.Moves().start().squares, opened.Moves().start().squares, BOARD_SQUARES),
        0)
        << path;
    EXPECT_EQ(stored.MoveCount(), opened.MoveCount()) << path;
    EXPECT_EQ(std::memcmp(stored.Board().squares, opened.Board().squares, BOARD_SQUARES), 0)
        << path;
    EXPECT_EQ(stored.Tag("Event"), opened.Tag("Event")) << path;
    EXPECT_EQ(stored.Outcome(), opened.Outcome()) << path;
  }
}

TEST_F(LibraryTest, ImportingTheSameFilesAgainAddsNothing) {
  const std::vector<std::string> files = {testdata("ccpd/games/game0001.pgn"),
                                          testdata("ccpd/games/game0002.pgn")};
  GameLibrary library;
  EXPECT_EQ(Import(library, "lib.db", files).counts.added, 2);
  // The second import finds both games already present and counts them as duplicates instead of
  // adding them.
  const ImportReport again = import_game_files(library, files);
  EXPECT_EQ(again.counts.added, 0);
  EXPECT_EQ(again.counts.duplicates, 2);
}

TEST_F(LibraryTest, CancelledImportKeepsWholeGamesOnly) {
  std::atomic<bool> cancel{false};
  ImportOptions options;
  // With 7 games per transaction, at least one transaction must commit before the cancel, set at
  // the first progress report, takes effect.
  options.games_per_transaction = 7;
  options.cancel = &cancel;
  int reports = 0;
  options.progress = [&](const ImportProgress&) {
    if (++reports == 1) {
      cancel = true;
    }
  };
  GameLibrary library;
  const ImportReport report =
      Import(library, "lib.db", {testdata("ccpd/collection-1000.pgn")}, options);
  EXPECT_TRUE(report.cancelled);
  EXPECT_GT(report.counts.added, 0);
  EXPECT_LT(report.counts.games_read, 1000);
  std::string error;
  // The library must hold exactly the games reported as added.
  EXPECT_EQ(library.GameCount(&error), report.counts.added);
  library.Close();
  expect_whole_games(Path("lib.db"));
}

TEST_F(LibraryTest, CrashInTheMiddleOfAnImportLeavesWholeGames) {
  const std::string path = Path("lib.db");
  // The import runs in a child process that ends with _exit. That skips destructors and never
  // closes the library, as a crash would.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GameLibrary library;
    std::string error;
    if (!library.Open(path, GameLibrary::Access::CREATE, &error)) {
      _exit(2);
    }
    ImportOptions options;
    options.games_per_transaction = 100;
    int reports = 0;
    // The second report comes after 500 games: two transactions are in, the third is open.
    options.progress = [&](const ImportProgress&) {
      if (++reports == 2) {
        _exit(0);
      }
    };
    import_game_files(library, {testdata("ccpd/collection-1000.pgn")}, options);
    // Exit codes 2 and 3 mark a failed open and an import that finished without a second report;
    // the parent accepts only 0.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  GameLibrary library;
  std::string error;
  // Reopening for writing lets SQLite roll back the interrupted transaction.
  ASSERT_TRUE(library.Open(path, GameLibrary::Access::READ_WRITE, &error)) << error;
  const int64_t games = library.GameCount(&error);
  EXPECT_GT(games, 0);
  // Only committed transactions remain: some games, but fewer than the 500 read before the exit.
  EXPECT_LT(games, 500);
  library.Close();
  expect_whole_games(path);
}
