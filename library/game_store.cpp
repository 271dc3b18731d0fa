// Putting games into the library: transactions of whole games, duplicates, the position index
// and the names of the openings.
#include <algorithm>
#include <map>

#include "engine/text/simplified.h"
#include "library/game_library.h"
#include "library/position_key.h"
#include "library/stored_moves.h"

namespace {

// An opening name read from events needs this many games of the code behind it.
constexpr int EVENT_NAME_MIN_GAMES = 3;
// Words that opening names are made of (simplified): a last word of an event without any of
// them is a place, a round or a player rather than an opening.
constexpr std::string_view OPENING_WORDS[] = {"炮", "马", "车", "兵", "卒", "相",
                                              "象", "仕", "士", "局", "对", "指路"};

// This is one FNV-1a step per byte using the 64-bit FNV prime; the caller passes the running hash,
// which starts from the 64-bit offset basis.
uint64_t fnv1a(uint64_t hash, std::string_view bytes) {
  for (char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  }
  return hash;
}

// Same players (in either script), same start and same moves: the same game.
int64_t game_signature(const std::string& red, const std::string& black,
                       const std::string& start_fen, const std::string& moves) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  // Players are folded, so the same names in either script or letter case give one signature. A
  // 0x1F byte after each part keeps "ab" then "c" from hashing like "a" then "bc".
  for (const std::string& part : {search_fold(red), search_fold(black), start_fen, moves}) {
    hash = fnv1a(hash, part);
    hash = fnv1a(hash, "\x1f");
  }
  // The cast keeps all 64 bits as they are, so the signature fits SQLite's signed integer.
  return static_cast<int64_t>(hash);
}

std::string tag_lines(const std::vector<GameFileTag>& tags) {
  std::string text;
  for (const GameFileTag& tag : tags) {
    text += "[" + tag.name + " \"" + tag.value + "\"]\n";
  }
  return text;
}

// The last word of an event such as "友誼賽 中炮對屏風馬" when it looks like an opening.
std::string opening_of_event(const std::string& event) {
  const std::string tidied = tidy(event);
  // Only an ASCII space marks off the last word, so an event without one yields no opening.
  const size_t space = tidied.find_last_of(' ');
  if (space == std::string::npos) {
    return "";
  }
  const std::string word = tidied.substr(space + 1);
  const std::string simple = simplified_text(word);
  for (std::string_view marker : OPENING_WORDS) {
    if (simple.find(marker) != std::string::npos) {
      // The word is returned in its own script, and the simplified form serves only the test. "友誼賽
      // 中炮對屏風馬" gives 中炮對屏風馬, because its simplified form holds 炮.
      return word;
    }
  }
  return "";
}

}  // namespace

bool GameLibrary::BeginImport(std::string* error) {
  if (!db_.IsOpen()) {
    *error = "没有打开棋库";
    return false;
  }
  if (read_only_) {
    *error = "棋库文件是只读的，不能写入：" + path_;
    return false;
  }
  // The two insert statements are prepared on the first import and then reused by every later
  // import on this connection.
  if (!insert_game_.Valid()) {
    insert_game_ = db_.Prepare(
        "INSERT OR IGNORE INTO games(signature, red, black, event, site, round, date,"
        " date_number, result, ecco, opening, plies, start_fen, moves, tags, text, source,"
        " red_fold, black_fold, event_fold, words_fold)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17,"
        " ?18, ?19, ?20, ?21)");
    insert_position_ = db_.Prepare(
        "INSERT OR IGNORE INTO positions(key, game, ply, move, result, date_number, ecco)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insert_game_.Valid() || !insert_position_.Valid()) {
      return Fail(error, "导入");
    }
  }
  // BEGIN IMMEDIATE takes the write lock at the start, so a competing writer makes this call fail
  // rather than failing partway through the games.
  if (db_.Exec("BEGIN IMMEDIATE") != SQLITE_OK) {
    return Fail(error, "导入");
  }
  in_import_ = true;
  // Positions left over from an earlier import are dropped, so only this transaction's games reach
  // WritePending.
  pending_.clear();
  return true;
}

AddOutcome GameLibrary::AddGame(const LibraryGame& game, std::string* error) {
  if (!in_import_) {
    *error = "棋库没有在导入";
    return AddOutcome::FAILED;
  }
  const std::string red = tag_value(game.tags, "Red");
  const std::string black = tag_value(game.tags, "Black");
  const std::string event = tag_value(game.tags, "Event");
  const std::string date = tag_value(game.tags, "Date");
  const std::string ecco_tag = tag_value(game.tags, "ECCO");
  const int ecco = ecco_number(ecco_tag);
  std::string opening = tag_value(game.tags, "Opening");
  const std::string variation = tag_value(game.tags, "Variation");
  // Opening and Variation are joined with one space, and Variation stands alone when there is no
  // Opening.
  if (!variation.empty()) {
    opening += (opening.empty() ? "" : " ") + variation;
  }
  const GameResult result = result_of(tag_value(game.tags, "Result"));
  const int date_value = date_number(date);
  const std::string start_fen = start_fen_of(game.start, game.first_side);
  const std::string moves = encode_moves(game.moves);
  std::string words;
  for (const GameFileTag& tag : game.tags) {
    // The FEN tag, in either of these two spellings, is kept out of the searchable words. Every
    // other value is folded and followed by "|", which keeps the values apart.
    if (tag.name != "FEN" && tag.name != "fen") {
      words += search_fold(tag.value) + "|";
    }
  }

  SqliteStatement& insert = insert_game_;
  // The shared statement is reset before the new game's values are bound.
  insert.Reset();
  insert.Bind(1, game_signature(red, black, start_fen, moves));
  insert.Bind(2, red);
  insert.Bind(3, black);
  insert.Bind(4, event);
  insert.Bind(5, tag_value(game.tags, "Site"));
  insert.Bind(6, tag_value(game.tags, "Round"));
  insert.Bind(7, date);
  insert.Bind(8, date_value);
  insert.Bind(9, stored_result(result));
  insert.Bind(10, ecco_code(ecco));
  insert.Bind(11, opening);
  insert.Bind(12, static_cast<int64_t>(game.moves.size()));
  if (start_fen.empty()) {
    insert.BindNull(13);
  } else {
    insert.Bind(13, start_fen);
  }
  insert.BindBlob(14, moves.data(), moves.size());
  insert.Bind(15, tag_lines(game.tags));
  if (game.text.empty()) {
    insert.BindNull(16);
  } else {
    insert.Bind(16, game.text);
  }
  insert.Bind(17, game.source);
  insert.Bind(18, search_fold(red));
  insert.Bind(19, search_fold(black));
  insert.Bind(20, search_fold(event));
  insert.Bind(21, words);
  if (insert.Step() != SQLITE_DONE) {
    Fail(error, "导入");
    return AddOutcome::FAILED;
  }
  // INSERT OR IGNORE finishes with SQLITE_DONE even when it skipped the row. No change means the
  // row was ignored and the game is taken as a duplicate, so no positions are queued for it.
  if (db_.Changes() == 0) {
    return AddOutcome::DUPLICATE;
  }
  // The id is read right after the insert, before anything else writes on this connection.
  const int64_t id = db_.LastInsertId();

  GuiBoard board = game.start;
  int side = game.first_side;
  uint64_t key = position_key(board.squares, side);
  const int plies = static_cast<int>(game.moves.size());
  // Plies 0 through min(plies, 60) get one row each. A 100-ply game gives 61 rows, and a 20-ply
  // game gives 21, the last with move code 0 because no move was played from that position.
  for (int ply = 0; ply <= std::min(plies, LIBRARY_INDEXED_PLIES); ++ply) {
    const GuiMove* move = ply < plies ? &game.moves[ply] : nullptr;
    pending_.push_back({key, id, ply, move != nullptr ? index_move_code(move->from, move->to) : 0,
                        stored_result(result), date_value, ecco});
    if (move != nullptr) {
      // The key is updated step by step: the moving piece leaves `from` and enters `to`, the
      // captured piece is taken off `to`, and the side to move flips. Each row therefore carries
      // the key of the position before its move.
      key ^= piece_square_key(move->piece, move->from) ^ piece_square_key(move->piece, move->to) ^
             piece_square_key(move->captured, move->to) ^ position_keys::table.black_to_move;
      board.squares[move->from] = 0;
      board.squares[move->to] = move->piece;
      side ^= 1;
    }
  }
  return AddOutcome::ADDED;
}

bool GameLibrary::WritePending(std::string* error) {
  std::sort(pending_.begin(), pending_.end(),
            [](const PendingPosition& a, const PendingPosition& b) {
              // The index's order: keys as SQLite's signed integers.
              const auto ka = static_cast<int64_t>(a.key);
              const auto kb = static_cast<int64_t>(b.key);
              // Keys compared as signed integers match SQLite's order, and game then ply break
              // ties, so the rows go in following the index's own order.
              return ka != kb ? ka < kb : a.game != b.game ? a.game < b.game : a.ply < b.ply;
            });
  SqliteStatement& insert = insert_position_;
  for (const PendingPosition& row : pending_) {
    insert.Reset();
    insert.Bind(1, static_cast<int64_t>(row.key));
    insert.Bind(2, row.game);
    insert.Bind(3, row.ply);
    insert.Bind(4, row.move);
    insert.Bind(5, row.result);
    insert.Bind(6, row.date_number);
    insert.Bind(7, row.ecco);
    if (insert.Step() != SQLITE_DONE) {
      return Fail(error, "导入");
    }
  }
  // The list is cleared only after every row is written; on a failure CommitImport rolls the whole
  // transaction back.
  pending_.clear();
  return true;
}

bool GameLibrary::CommitImport(std::string* error) {
  // With no import open there is nothing to commit, which counts as success.
  if (!in_import_) {
    return true;
  }
  // The position rows go into the same transaction as their games, so a failure here also undoes
  // the games and leaves the library as it was before BeginImport.
  if (!WritePending(error)) {
    RollbackImport();
    return false;
  }
  if (db_.Exec("COMMIT") != SQLITE_OK) {
    Fail(error, "导入");
    RollbackImport();
    return false;
  }
  in_import_ = false;
  return true;
}

void GameLibrary::RollbackImport() {
  db_.Exec("ROLLBACK");
  pending_.clear();
  in_import_ = false;
}

bool GameLibrary::RefreshOpeningNames(std::string* error) {
  // A read-only library keeps the names it has, and the call still reports success.
  if (read_only_) {
    return true;
  }
  SqliteStatement select = db_.Prepare("SELECT ecco, opening, event FROM games WHERE ecco != ''");
  if (!select.Valid()) {
    return Fail(error, "开局名称");
  }
  std::map<std::string, std::map<std::string, int>> tagged;       // by the Opening tag
  std::map<std::string, std::map<std::string, int>> from_events;  // by the events' last words
  int step;
  while ((step = select.Step()) == SQLITE_ROW) {
    const std::string ecco = select.Text(0);
    const std::string opening = select.Text(1);
    // A game with an Opening tag counts only toward the tagged names; an event name is read only
    // from games without one.
    if (!opening.empty()) {
      ++tagged[ecco][opening];
    } else if (const std::string name = opening_of_event(select.Text(2)); !name.empty()) {
      ++from_events[ecco][name];
    }
  }
  if (step != SQLITE_DONE) {
    return Fail(error, "开局名称");
  }
  const auto most_common = [](const std::map<std::string, int>& names, int at_least) {
    std::string best;
    // Because the count starts just below at_least, a name needs at least at_least games to win,
    // and only a strictly higher count replaces it, so a tie goes to the name that comes first in
    // map order. With at_least 3, the counts {A: 2} give "".
    int count = at_least - 1;
    for (const auto& [name, games] : names) {
      if (games > count) {
        best = name;
        count = games;
      }
    }
    return best;
  };
  std::map<std::string, std::string> names;
  for (const auto& [ecco, counts] : from_events) {
    if (std::string name = most_common(counts, EVENT_NAME_MIN_GAMES); !name.empty()) {
      names[ecco] = name;
    }
  }
  // Tagged names are written after the event names, so they replace an event name for the same
  // code.
  for (const auto& [ecco, counts] : tagged) {
    names[ecco] = most_common(counts, 1);
  }
  if (db_.Exec("BEGIN IMMEDIATE") != SQLITE_OK) {
    return Fail(error, "开局名称");
  }
  SqliteStatement insert = db_.Prepare("INSERT INTO opening_names(ecco, name) VALUES(?1, ?2)");
  // The old names are deleted and the new ones written in one transaction, so any failure rolls
  // both back and keeps the earlier names.
  bool written = insert.Valid() && db_.Exec("DELETE FROM opening_names") == SQLITE_OK;
  for (auto it = names.begin(); written && it != names.end(); ++it) {
    insert.Reset();
    insert.Bind(1, it->first);
    insert.Bind(2, it->second);
    written = insert.Step() == SQLITE_DONE;
  }
  if (!written || db_.Exec("COMMIT") != SQLITE_OK) {
    Fail(error, "开局名称");
    db_.Exec("ROLLBACK");
    return false;
  }
  return true;
}
