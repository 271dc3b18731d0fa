// Opening, creating and checking library files, and the schema with its migrations.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "library/game_library.h"
#include "library/library_problem.h"

namespace {

namespace fs = std::filesystem;

// PRAGMA application_id of a Hanborel library ("HbLb"): tells our files from other SQLite files.
constexpr int64_t LIBRARY_APPLICATION_ID = 0x48624C62;
// A reader waits this long for a writer of another program to let go of the file.
constexpr int BUSY_TIMEOUT_MS = 1000;
// Pages kept in memory per connection, in KiB (SQLite's negative cache_size).
constexpr const char* CACHE_SIZE = "PRAGMA cache_size=-32768";
// A writer keeps more: an import inserts index rows all over the index.
constexpr const char* WRITER_CACHE_SIZE = "PRAGMA cache_size=-131072";
// In WAL mode a commit need not wait for the disk: a crash may lose the last transactions but
// never leaves a half one.
constexpr const char* WRITER_SYNCHRONOUS = "PRAGMA synchronous=NORMAL";
// Pages the WAL file gathers before they are copied into the library file: an import touches
// the same index pages in transaction after transaction, and each copy costs a write.
constexpr const char* WRITER_CHECKPOINT = "PRAGMA wal_autocheckpoint=8192";

constexpr size_t HEADER_SIZE = 100;
constexpr char SQLITE_MAGIC[] = "SQLite format 3";  // and its terminating zero

// Each step brings a file from the version before it to `version`; a new schema version adds a
// step and never changes an old one.
struct Migration {
  int version;
  const char* sql;
};
constexpr Migration MIGRATIONS[] = {
    {1,
     "CREATE TABLE games("
     " id INTEGER PRIMARY KEY,"
     " signature INTEGER NOT NULL,"  // same players and moves: the same game
     " red TEXT NOT NULL, black TEXT NOT NULL, event TEXT NOT NULL, site TEXT NOT NULL,"
     " round TEXT NOT NULL, date TEXT NOT NULL, date_number INTEGER NOT NULL,"
     " result INTEGER NOT NULL, ecco TEXT NOT NULL, opening TEXT NOT NULL,"
     " plies INTEGER NOT NULL,"
     " start_fen TEXT,"       // NULL: the initial position, Red to move
     " moves BLOB NOT NULL,"  // the main line, two bytes a move: from-square, to-square
     " tags TEXT NOT NULL,"   // every tag line as read
     " text TEXT,"            // the whole game text when it has comments or variations
     " source TEXT NOT NULL,"
     " red_fold TEXT NOT NULL, black_fold TEXT NOT NULL, event_fold TEXT NOT NULL,"
     " words_fold TEXT NOT NULL);"
     "CREATE UNIQUE INDEX games_signature ON games(signature);"
     "CREATE TABLE positions("
     " key INTEGER NOT NULL, game INTEGER NOT NULL, ply INTEGER NOT NULL,"
     " move INTEGER NOT NULL,"  // the move played from the position (position_index.h); 0 none
     " result INTEGER NOT NULL, date_number INTEGER NOT NULL, ecco INTEGER NOT NULL,"
     " PRIMARY KEY(key, game, ply)) WITHOUT ROWID;"
     "CREATE TABLE opening_names(ecco TEXT PRIMARY KEY, name TEXT NOT NULL);"},
};

uint32_t big_endian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    value = value << 8 | bytes[i];
  }
  return value;
}

// A file: URI for the path, so that options can follow it.
std::string file_uri(const std::string& path) {
  std::string uri = "file:";
  for (char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

}  // namespace

GameLibrary::GameLibrary() = default;
GameLibrary::~GameLibrary() {
  Close();
}

bool GameLibrary::Fail(std::string* error, const std::string& what) {
  if (error != nullptr) {
    *error =
        library_problem(db_.ErrorCode(), path_) + "（" + what + "：" + db_.ErrorMessage() + "）";
  }
  return false;
}

void GameLibrary::Close() {
  if (in_import_) {
    RollbackImport();
  }
  db_.Close();
  path_.clear();
  read_only_ = true;
}

bool GameLibrary::CheckFile(const std::string& path, std::string* error) {
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::exists(status)) {
    *error = "棋库文件不存在：" + path;
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = "不是棋库文件：" + path;
    return false;
  }
  const uintmax_t size = fs::file_size(path, code);
  std::array<unsigned char, HEADER_SIZE> header{};
  std::ifstream file(path, std::ios::binary);
  if (code || !file) {
    *error = "无法读取棋库文件：" + path;
    return false;
  }
  file.read(reinterpret_cast<char*>(header.data()), HEADER_SIZE);
  if (size < HEADER_SIZE || file.gcount() != static_cast<std::streamsize>(HEADER_SIZE) ||
      std::memcmp(header.data(), SQLITE_MAGIC, sizeof SQLITE_MAGIC) != 0) {
    *error = "不是 Hanborel 棋库文件：" + path;
    return false;
  }
  // The page count in the header holds when the change counter beside it matches; a file
  // shorter than its pages were cut off (a WAL file may still hold the rest).
  uint64_t page_size = big_endian(&header[16], 2);
  page_size = page_size == 1 ? 65536 : page_size;
  const uint32_t pages = big_endian(&header[28], 4);
  const bool count_valid = big_endian(&header[24], 4) == big_endian(&header[92], 4);
  if (count_valid && pages > 0 && page_size * pages > size && !fs::exists(path + "-wal", code)) {
    *error = "棋库文件不完整（可能被截断）：" + path;
    return false;
  }
  return true;
}

bool GameLibrary::Open(const std::string& path, Access access, std::string* error) {
  std::string ignored;
  error = error != nullptr ? error : &ignored;
  Close();
  path_ = path;
  std::error_code code;
  if (access == Access::CREATE) {
    if (fs::exists(fs::symlink_status(path, code))) {
      *error = "文件已存在，不会覆盖它：" + path;
      path_.clear();
      return false;
    }
    const int opened =
        db_.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
    read_only_ = false;
    if (opened != SQLITE_OK || !CreateSchema(error)) {
      if (opened != SQLITE_OK) {
        *error = library_problem(opened, path);
      }
      db_.Close();
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::remove(path + suffix, code);  // only what this call created
      }
      path_.clear();
      return false;
    }
    db_.Exec(WRITER_CACHE_SIZE);
    db_.Exec(WRITER_SYNCHRONOUS);
    db_.Exec(WRITER_CHECKPOINT);
    return true;
  }

  if (!CheckFile(path, error)) {
    path_.clear();
    return false;
  }
  const std::string folder = fs::path(path).parent_path().empty()
                                 ? std::string(".")
                                 : fs::path(path).parent_path().string();
  // A file without write permission stays unwritten even for a user whom the system would
  // let write it (root): its owner marked it so.
  const fs::perms permissions = fs::status(path, code).permissions();
  const bool marked_read_only =
      (permissions & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
      fs::perms::none;
  read_only_ = access == Access::READ_ONLY || marked_read_only ||
               ::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
  int opened = db_.Open(path, read_only_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  if (opened == SQLITE_OK) {
    sqlite3_busy_timeout(db_.Handle(), BUSY_TIMEOUT_MS);
  }
  if (opened == SQLITE_OK && !CheckContents(error)) {
    // A file in WAL mode in a folder the user cannot write to (an installed library): SQLite
    // cannot make its shared-memory file, but a file nobody may write does not change under us
    // and may be read as it is.
    const int refused = db_.ErrorCode() & 0xff;
    if (!read_only_ || (refused != SQLITE_CANTOPEN && refused != SQLITE_READONLY)) {
      db_.Close();
      path_.clear();
      return false;
    }
    opened = db_.Open(file_uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (opened == SQLITE_OK && !CheckContents(error)) {
      db_.Close();
      path_.clear();
      return false;
    }
  }
  if (opened != SQLITE_OK) {
    *error = library_problem(opened, path);
    db_.Close();
    path_.clear();
    return false;
  }
  db_.Exec(read_only_ ? CACHE_SIZE : WRITER_CACHE_SIZE);
  if (!read_only_) {
    db_.Exec(WRITER_SYNCHRONOUS);
    db_.Exec(WRITER_CHECKPOINT);
  }
  return true;
}

bool GameLibrary::CheckContents(std::string* error) {
  int code = SQLITE_OK;
  const int64_t application = db_.QueryInt("PRAGMA application_id", 0, &code);
  const int64_t version = code == SQLITE_OK ? db_.QueryInt("PRAGMA user_version", 0, &code) : 0;
  if (code != SQLITE_OK) {
    *error = library_problem(code, path_);
    return false;
  }
  if (application != LIBRARY_APPLICATION_ID) {
    *error = "不是 Hanborel 棋库文件：" + path_;
    return false;
  }
  if (version > LIBRARY_SCHEMA_VERSION) {
    *error = "棋库文件来自更新版本的 Hanborel（格式 " + std::to_string(version) +
             "），本程序不能打开：" + path_;
    return false;
  }
  if (version < LIBRARY_SCHEMA_VERSION) {
    if (read_only_) {
      *error = "棋库文件是旧格式（" + std::to_string(version) + "），只读时无法升级：" + path_;
      return false;
    }
    if (!Migrate(static_cast<int>(version), error)) {
      return false;
    }
  }
  // The tables the queries need are there and can be read.
  db_.QueryInt("SELECT max(id) FROM games", 0, &code);
  if (code == SQLITE_OK) {
    db_.QueryInt("SELECT count(*) FROM (SELECT 1 FROM positions LIMIT 1)", 0, &code);
  }
  if (code != SQLITE_OK) {
    return Fail(error, "读取");
  }
  if (!read_only_ && db_.Exec("PRAGMA journal_mode=WAL") != SQLITE_OK) {
    return Fail(error, "WAL");
  }
  return true;
}

bool GameLibrary::CreateSchema(std::string* error) {
  if (db_.Exec(("PRAGMA application_id=" + std::to_string(LIBRARY_APPLICATION_ID)).c_str()) !=
      SQLITE_OK) {
    return Fail(error, "新建");
  }
  return Migrate(0, error) && db_.Exec("PRAGMA journal_mode=WAL") == SQLITE_OK;
}

bool GameLibrary::Migrate(int from_version, std::string* error) {
  for (const Migration& step : MIGRATIONS) {
    if (step.version <= from_version) {
      continue;
    }
    const std::string version = "PRAGMA user_version=" + std::to_string(step.version);
    if (db_.Exec("BEGIN IMMEDIATE") != SQLITE_OK) {
      return Fail(error, "升级");
    }
    if (db_.Exec(step.sql) != SQLITE_OK || db_.Exec(version.c_str()) != SQLITE_OK ||
        db_.Exec("COMMIT") != SQLITE_OK) {
      Fail(error, "升级");
      db_.Exec("ROLLBACK");
      return false;
    }
  }
  return true;
}
