// Library files: made, opened again, and every kind of bad file refused with a message while
// the file stays exactly as it was.
#include <sqlite3.h>

#include <functional>

#include "library_fixture.h"

namespace {

// SQLite keeps the 4-byte user_version at this offset of its 100-byte file header.
constexpr size_t USER_VERSION_OFFSET = 60;  // in the file header, big-endian

// Runs SQL through SQLite directly, without GameLibrary, so a test can make files the library did
// not make. sqlite3_open creates the file if it does not exist.
void exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace

TEST_F(LibraryTest, MadeLibraryOpensAgainAndMakingOneNeverOverwritesAFile) {
  GameLibrary library;
  std::string error;
  // A file made with CREATE must open again with READ_WRITE as writable, not fall back to
  // read-only.
  ASSERT_TRUE(library.Open(Path("new.db"), GameLibrary::Access::CREATE, &error)) << error;
  EXPECT_EQ(library.GameCount(&error), 0);
  library.Close();
  ASSERT_TRUE(library.Open(Path("new.db"), GameLibrary::Access::READ_WRITE, &error)) << error;
  EXPECT_FALSE(library.IsReadOnly());
  library.Close();

  // CREATE is refused both for a file that is not a library and for a library just made, and
  // neither file's bytes may change.
  for (const std::string& existing : {Write("notes.txt", "my notes"), Path("new.db")}) {
    const std::string before = Read(existing);
    EXPECT_FALSE(library.Open(existing, GameLibrary::Access::CREATE, &error));
    EXPECT_NE(error.find("已存在"), std::string::npos) << error;
    EXPECT_EQ(Read(existing), before);
  }
}

TEST_F(LibraryTest, BadFilesGetAClearMessageAndStayAsTheyWere) {
  {
    // The library sits in its own block, so it is destroyed, and its file closed, before the bytes
    // are read.
    GameLibrary library;
    Import(library, "good.db",
           {Write("one.pgn", game_text("甲", "乙", "1-0", "1. 炮二平五 马８进７"))});
  }
  const std::string good = Read(Path("good.db"));
  // More than 8192 bytes means the half-length copy still holds more than the first 4096 bytes,
  // and the garbled copy has bytes past 4096 to overwrite.
  ASSERT_GT(good.size(), 8192u);
  exec(Path("other.db"), "CREATE TABLE t(x); INSERT INTO t VALUES(1);");

  std::string newer = good;
  // Sets the low byte of the big-endian user_version to 9. The case below expects this to be
  // refused as a newer version.
  newer[USER_VERSION_OFFSET + 3] = 9;
  std::string garbled = good;  // every page after the first overwritten
  for (size_t i = 4096; i < garbled.size(); ++i) {
    // The pattern varies with the offset, so the overwritten pages neither stay as they were nor
    // repeat one byte.
    garbled[i] = static_cast<char>(0xA5 ^ (i * 131));
  }
  struct Case {
    const char* what;
    std::function<std::string()> bytes;  // the file's bytes; nullptr: no file at all
    const char* message;
  };
  // Each message is a fragment the error must contain; the error must also name the path.
  const Case cases[] = {
      {"missing", nullptr, "不存在"},
      {"empty", [] { return std::string(); }, "不是 Hanborel 棋库"},
      {"game file", [] { return game_text("甲", "乙", "1-0", "1. 炮二平五"); },
       "不是 Hanborel 棋库"},
      {"other database", [&] { return Read(Path("other.db")); }, "不是 Hanborel 棋库"},
      {"truncated", [&] { return good.substr(0, good.size() / 2); }, "不完整"},
      {"newer version", [&] { return newer; }, "更新版本"},
      {"garbled pages", [&] { return garbled; }, "损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(std::string(c.what) + ".db");
    if (c.bytes) {
      Write(std::string(c.what) + ".db", c.bytes());
    }
    // The bytes are read after writing, so a missing file has nothing to compare.
    const std::string before = c.bytes ? Read(path) : "";
    // Both modes must refuse the file and leave the library closed, not half open.
    for (GameLibrary::Access access :
         {GameLibrary::Access::READ_WRITE, GameLibrary::Access::READ_ONLY}) {
      GameLibrary library;
      std::string error;
      EXPECT_FALSE(library.Open(path, access, &error));
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_FALSE(library.IsOpen());
    }
    // A refused open must neither create a missing file nor remove an existing one.
    EXPECT_EQ(std::filesystem::exists(path), c.bytes != nullptr);
    if (c.bytes) {
      EXPECT_EQ(Read(path), before);
    }
  }
}

TEST_F(LibraryTest, ReadOnlyFileIsReadButNeverWritten) {
  {
    GameLibrary library;
    Import(library, "mine.db",
           {Write("one.pgn", game_text("甲", "乙", "1-0", "1. 炮二平五 马８进７"))});
  }
  // With read permission only, opening for READ_WRITE falls back to read-only instead of failing.
  std::filesystem::permissions(Path("mine.db"), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
  const std::string before = Read(Path("mine.db"));
  GameLibrary library;
  std::string error;
  ASSERT_TRUE(library.Open(Path("mine.db"), GameLibrary::Access::READ_WRITE, &error)) << error;
  EXPECT_TRUE(library.IsReadOnly());
  EXPECT_EQ(library.GameCount(&error), 1);
  // The import must report an error and add nothing, rather than write to the file.
  const ImportReport report = import_game_files(
      library, {Write("two.pgn", game_text("丙", "丁", "0-1", "1. 兵七进一 卒７进１"))});
  EXPECT_NE(report.error.find("只读"), std::string::npos) << report.error;
  EXPECT_EQ(report.counts.added, 0);
  library.Close();
  EXPECT_EQ(Read(Path("mine.db")), before);
}

TEST_F(LibraryTest, LockedFileGetsAClearMessage) {
  {
    GameLibrary library;
    Import(library, "busy.db",
           {Write("one.pgn", game_text("甲", "乙", "1-0", "1. 炮二平五 马８进７"))});
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path("busy.db").c_str(), &other), SQLITE_OK);
  // The other connection takes an exclusive lock and keeps it through an open write transaction,
  // so no other connection can read the file.
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         " UPDATE games SET red = red;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  GameLibrary library;
  std::string error;
  // Even a read-only open must fail, with a message about the lock.
  EXPECT_FALSE(library.Open(Path("busy.db"), GameLibrary::Access::READ_ONLY, &error));
  EXPECT_NE(error.find("锁定"), std::string::npos) << error;
  // Once the other connection rolls back and closes, the same open succeeds and the game is still
  // there.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(library.Open(Path("busy.db"), GameLibrary::Access::READ_ONLY, &error)) << error;
  EXPECT_EQ(library.GameCount(&error), 1);
}

TEST_F(LibraryTest, OlderFileIsBroughtUpToDateOnlyWhenItMayBeWritten) {
  // A file of ours from before the first schema: the application id and nothing else.
  const std::string older = Path("older.db");
  // The file carries the library's application id and no tables.
  exec(older, "PRAGMA application_id=1214401634; CREATE TABLE scratch(x); DROP TABLE scratch;");
  std::filesystem::copy_file(older, Path("older-copy.db"));
  GameLibrary library;
  std::string error;
  // An old-format file cannot be brought up to date without writing, so a read-only open refuses
  // it. A separate copy is used for this attempt, apart from the original.
  EXPECT_FALSE(library.Open(Path("older-copy.db"), GameLibrary::Access::READ_ONLY, &error));
  EXPECT_NE(error.find("旧格式"), std::string::npos) << error;
  // READ_WRITE brings the file up to date; it then holds no games and accepts an import.
  ASSERT_TRUE(library.Open(older, GameLibrary::Access::READ_WRITE, &error)) << error;
  EXPECT_EQ(library.GameCount(&error), 0);
  const ImportReport report = import_game_files(
      library, {Write("one.pgn", game_text("甲", "乙", "1-0", "1. 炮二平五 马８进７"))});
  EXPECT_EQ(report.counts.added, 1) << report.error;
}
