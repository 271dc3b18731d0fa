#pragma once
// A game library: one SQLite file with games (their tags, start position and moves, and their
// comments and variations as written) and an index of the positions of each game's first plies
// with the move played from each, the game's result, date and ECCO code. The index answers the
// opening explorer and the position search; the games answer the filters of the library window.
//
// A GameLibrary is one connection to the file: one thread uses it at a time, and other threads
// open their own. The file is in WAL mode, so a long import never blocks the readers. A file that
// is not a library, is damaged, truncated, locked or read-only gets a clear message, and nothing
// here ever overwrites or deletes a file it did not create.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/gui_move.h"
#include "game/pgn_file.h"
#include "library/game_facts.h"
#include "library/sqlite_db.h"

// Plies 0 to LIBRARY_INDEXED_PLIES of every game are in the position index; deeper positions
// are found by replaying the games.
constexpr int LIBRARY_INDEXED_PLIES = 60;
// The schema this program writes; older files are brought up to it when opened for writing.
constexpr int LIBRARY_SCHEMA_VERSION = 1;

// A game to store.
struct LibraryGame {
  std::vector<GameFileTag> tags;
  GuiBoard start{};
  int first_side = SIDE_RED;
  std::vector<GuiMove> moves;  // the main line
  std::string text;            // the whole game text when it has comments or variations, else ""
  std::string source;          // the file it came from
};

// One game as the library window lists it.
struct GameRow {
  int64_t id = 0;
  std::string date, red, black, event, site, round, ecco;
  GameResult result = GameResult::UNFINISHED;
  int date_number = 0;  // YYYYMMDD (game_facts.h)
  int plies = 0;
  int position_ply = -1;  // where the searched position stood, when one was searched
};

// A game that reached a position, and the first ply at which it did.
struct PositionHit {
  int64_t game;
  int ply;
};

struct LibraryPosition {
  GuiBoard board{};
  int side = SIDE_RED;
};

// What Find keeps: every filter that is set must hold. Text filters match part of a word, in
// either script and letter case (search_fold).
struct GameFilter {
  std::string player;  // red or black
  std::string red, black, event;
  std::string text;                  // any tag's value
  std::string ecco;                  // a code or its start: "C5" keeps C50-C59
  int date_from = 0;                 // YYYYMMDD; a year alone (YYYY0000) counts from its first day
  int date_to = 0;                   // YYYYMMDD; a year alone counts to its last day
  std::optional<GameResult> result;  // any when not set
  bool has_position = false;
  LibraryPosition position;  // the games that reached it, with the side to move
};

// One move played from an explored position.
struct ExplorerMove {
  int from = 0;
  int to = 0;
  int games = 0;  // games that played it from the position
  int red_wins = 0;
  int draws = 0;
  int black_wins = 0;
  int dated_games = 0;  // of them, games with a year
  int64_t year_sum = 0;
};

struct ExplorerReport {
  int games = 0;     // games that reached the position within the indexed plies
  std::string ecco;  // the code more than half of them carry, "" when none does
  std::string ecco_name;
  std::vector<ExplorerMove> moves;    // most played first
  std::vector<GameRow> recent_games;  // the most recent of the games, newest first
};

enum class AddOutcome { ADDED, DUPLICATE, FAILED };

class GameLibrary {
 public:
  enum class Access {
    READ_ONLY,   // never writes
    READ_WRITE,  // writes when the file lets it; a read-only file is opened for reading
    CREATE,      // a new file; refused when anything is at the path already
  };

  GameLibrary();
  ~GameLibrary();
  GameLibrary(const GameLibrary&) = delete;
  GameLibrary& operator=(const GameLibrary&) = delete;

  // False with a message for the user when the file cannot serve as a library.
  bool Open(const std::string& path, Access access, std::string* error);
  void Close();
  bool IsOpen() const { return db_.IsOpen(); }
  bool IsReadOnly() const { return read_only_; }
  const std::string& Path() const { return path_; }

  int64_t GameCount(std::string* error);

  // Games go in between BeginImport and CommitImport: a transaction holds whole games only, and
  // a rollback (or a crash) leaves the library as it was before BeginImport.
  bool BeginImport(std::string* error);
  AddOutcome AddGame(const LibraryGame& game, std::string* error);
  bool CommitImport(std::string* error);
  void RollbackImport();
  // Names of the ECCO codes, from the games' Opening tags or, where none gives one, from the
  // opening most events of the code name. Run after an import.
  bool RefreshOpeningNames(std::string* error);

  bool Find(const GameFilter& filter, std::vector<GameRow>* rows, std::string* error);
  bool GamesAtPosition(const LibraryPosition& position, std::vector<PositionHit>* hits,
                       std::string* error);
  bool Explore(const LibraryPosition& position, int recent_games, ExplorerReport* report,
               std::string* error);
  bool Row(int64_t id, GameRow* row, std::string* error);
  // The game as a game file's text (UTF-8): its tags, then its moves with their comments and
  // variations.
  bool GameText(int64_t id, std::string* text, std::string* error);

 private:
  // A row of the position index waiting for the transaction's end, when the rows of all its
  // games go in together in key order (far faster than one by one as the games come).
  struct PendingPosition {
    uint64_t key;
    int64_t game;
    int ply;
    int move;
    int result;
    int date_number;
    int ecco;
  };
  bool Fail(std::string* error, const std::string& what);
  bool CheckFile(const std::string& path, std::string* error);
  bool CheckContents(std::string* error);
  bool CreateSchema(std::string* error);
  bool Migrate(int from_version, std::string* error);
  bool WritePending(std::string* error);
  bool FindRows(const GameFilter& filter, std::vector<GameRow>* rows, std::string* error);
  // Steps `select`, a query of one game with its id as parameter 1, to that game's row; false
  // with the message when the library has no such game or cannot be read.
  bool SelectGame(SqliteStatement& select, int64_t id, std::string* error);

  SqliteDb db_;
  std::string path_;
  bool read_only_ = true;
  bool in_import_ = false;
  std::vector<PendingPosition> pending_;
  SqliteStatement insert_game_;
  SqliteStatement insert_position_;
};
