// Reading games back: the filters of the library window and the game's text.
#include <algorithm>
#include <unordered_map>

#include "game/notation.h"
#include "library/game_library.h"
#include "library/stored_moves.h"

namespace {

// row_of reads these columns by their position in this list, so a change to one must be made in
// the other.
constexpr const char* ROW_COLUMNS =
    "SELECT id, date, red, black, event, site, round, ecco, result, date_number, plies FROM games";

GameRow row_of(const SqliteStatement& select) {
  GameRow row;
  row.id = select.Int(0);
  row.date = select.Text(1);
  row.red = select.Text(2);
  row.black = select.Text(3);
  row.event = select.Text(4);
  row.site = select.Text(5);
  row.round = select.Text(6);
  row.ecco = select.Text(7);
  row.result = result_of_stored(select.Int(8));
  row.date_number = static_cast<int>(select.Int(9));
  row.plies = static_cast<int>(select.Int(10));
  return row;
}

// The last day a date bound stands for: a year alone its 31 December, a month its 31st.
int date_upper_bound(int date) {
  // 19960000 gives 19961231 and 19960400 gives 19960431; a full date such as 19960417 comes back
  // unchanged.
  if (date % 10000 == 0) {
    return date + 1231;
  }
  return date % 100 == 0 ? date + 31 : date;
}

// The numbered main line, a move pair a line, as the program's game files write it.
std::string main_line_text(GuiBoard board, int first_side, std::string_view stored, bool* whole) {
  std::string text;
  int side = first_side;
  // When Black moves first every ply shifts one place, so the first ply is written as "1... " and
  // ends the first line.
  const int offset = first_side == SIDE_BLACK ? 1 : 0;
  GuiBoard before = board;
  *whole = replay_moves(stored, board, side, [&](GuiMove move, int ply) {
    // With Red first, ply 1 is place 0 and opens "1.  "; ply 2 is place 1, is indented and ends
    // the line; ply 3 opens "2.  ".
    const int place = ply - 1 + offset;
    if (place % 2 == 0) {
      text += std::to_string(place / 2 + 1) + ".  ";
    } else if (ply == 1) {
      text += "1... ";
    } else {
      text += "   ";
    }
    text += MoveText(before, move);
    if (place % 2 == 1) {
      text += "\n";
    }
    // `before` is copied from the board after each move is written, so MoveText reads the next
    // move against the position it was played from.
    before = board;
    return true;
  });
  // A game that ends on the first move of a pair still ends its text with a line feed.
  if (!text.empty() && text.back() != '\n') {
    text += "\n";
  }
  return text;
}

}  // namespace

int64_t GameLibrary::GameCount(std::string* error) {
  int code = SQLITE_OK;
  const int64_t count = db_.QueryInt("SELECT count(*) FROM games", 0, &code);
  if (code != SQLITE_OK) {
    Fail(error, "读取");
    // Returning -1 tells a failed count apart from an empty library.
    return -1;
  }
  return count;
}

bool GameLibrary::FindRows(const GameFilter& filter, std::vector<GameRow>* rows,
                           std::string* error) {
  std::string sql = ROW_COLUMNS;
  std::vector<std::string> texts;  // bound in order, from ?1 on
  std::vector<int64_t> numbers;    // bound after the texts
  std::string where;
  const auto clause = [&](const std::string& condition) {
    where += (where.empty() ? " WHERE " : " AND ") + condition;
  };
  const auto text_parameter = [&](const std::string& value) {
    texts.push_back(search_fold(value));
    // Each text gets its own numbered parameter holding the folded value, so the player filter's
    // one parameter serves both instr calls.
    return "?" + std::to_string(texts.size());
  };
  if (!filter.player.empty()) {
    const std::string p = text_parameter(filter.player);
    clause("(instr(red_fold, " + p + ") > 0 OR instr(black_fold, " + p + ") > 0)");
  }
  if (!filter.red.empty()) {
    clause("instr(red_fold, " + text_parameter(filter.red) + ") > 0");
  }
  if (!filter.black.empty()) {
    clause("instr(black_fold, " + text_parameter(filter.black) + ") > 0");
  }
  if (!filter.event.empty()) {
    clause("instr(event_fold, " + text_parameter(filter.event) + ") > 0");
  }
  if (!filter.text.empty()) {
    clause("instr(words_fold, " + text_parameter(filter.text) + ") > 0");
  }
  if (!filter.ecco.empty()) {
    std::string code = search_fold(filter.ecco);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    texts.push_back(code);
    clause("substr(ecco, 1, length(?" + std::to_string(texts.size()) + ")) = ?" +
           std::to_string(texts.size()));
  }
  const auto number_parameter = [&](int64_t value) {
    numbers.push_back(value);
    // Numbers take the parameter numbers after all the texts, so with two texts the first number
    // is ?3.
    return "?" + std::to_string(texts.size() + numbers.size());
  };
  // Numbers are named after all texts: build their clauses last.
  std::vector<std::string> number_clauses;
  if (filter.date_from > 0) {
    number_clauses.push_back("date_number >= " + number_parameter(filter.date_from));
  }
  if (filter.date_to > 0) {
    // The lower bound of 1 leaves out undated games, which are stored with date_number 0.
    number_clauses.push_back("date_number BETWEEN 1 AND " +
                             number_parameter(date_upper_bound(filter.date_to)));
  }
  if (filter.result) {
    number_clauses.push_back("result = " + number_parameter(stored_result(*filter.result)));
  }
  for (const std::string& condition : number_clauses) {
    clause(condition);
  }
  sql += where + " ORDER BY id";
  SqliteStatement select = db_.Prepare(sql);
  if (!select.Valid()) {
    return Fail(error, "查找");
  }
  // The texts and then the numbers are bound in the order they were added, so each index matches
  // its ?N.
  int index = 1;
  for (const std::string& text : texts) {
    select.Bind(index++, text);
  }
  for (int64_t number : numbers) {
    select.Bind(index++, number);
  }
  int step;
  while ((step = select.Step()) == SQLITE_ROW) {
    rows->push_back(row_of(select));
  }
  // A loop that ends on anything other than SQLITE_DONE counts as a read error.
  return step == SQLITE_DONE || Fail(error, "查找");
}

bool GameLibrary::Find(const GameFilter& filter, std::vector<GameRow>* rows, std::string* error) {
  rows->clear();
  if (!filter.has_position) {
    return FindRows(filter, rows, error);
  }
  std::vector<PositionHit> hits;
  if (!GamesAtPosition(filter.position, &hits, error)) {
    return false;
  }
  // emplace keeps the first hit listed for a game, so a later hit for the same game does not
  // replace its ply.
  std::unordered_map<int64_t, int> ply_of;
  for (const PositionHit& hit : hits) {
    ply_of.emplace(hit.game, hit.ply);
  }
  std::vector<GameRow> all;
  // Rows are chosen by the other filters first; only those among the hits are then kept, in id
  // order, each with its ply.
  if (!FindRows(filter, &all, error)) {
    return false;
  }
  for (GameRow& row : all) {
    if (const auto found = ply_of.find(row.id); found != ply_of.end()) {
      row.position_ply = found->second;
      rows->push_back(std::move(row));
    }
  }
  return true;
}

bool GameLibrary::SelectGame(SqliteStatement& select, int64_t id, std::string* error) {
  if (!select.Valid()) {
    return Fail(error, "读取");
  }
  select.Bind(1, id);
  const int step = select.Step();
  if (step == SQLITE_ROW) {
    return true;
  }
  // SQLITE_DONE with no row means the id is not in the library, which gets its own message.
  if (step == SQLITE_DONE) {
    *error = "棋库中没有第 " + std::to_string(id) + " 局";
    return false;
  }
  return Fail(error, "读取");
}

bool GameLibrary::Row(int64_t id, GameRow* row, std::string* error) {
  SqliteStatement select = db_.Prepare(std::string(ROW_COLUMNS) + " WHERE id = ?1");
  if (!SelectGame(select, id, error)) {
    return false;
  }
  *row = row_of(select);
  return true;
}

bool GameLibrary::GameText(int64_t id, std::string* text, std::string* error) {
  SqliteStatement select =
      db_.Prepare("SELECT tags, text, start_fen, moves, result FROM games WHERE id = ?1");
  if (!SelectGame(select, id, error)) {
    return false;
  }
  // A stored text, kept when the game had comments or variations, is returned exactly as written.
  if (!select.IsNull(1)) {
    *text = select.Text(1);
    return true;
  }
  GuiBoard start;
  int first_side;
  // Without a stored text the game is rebuilt from its tags, its main line replayed from the start
  // position and its result token. A start position or move list that does not read is reported as
  // damaged.
  bool whole = start_of_fen(select.Text(2), &start, &first_side);
  std::string moves;
  if (whole) {
    moves = main_line_text(start, first_side, select.Blob(3), &whole);
  }
  if (!whole) {
    *error = "棋库中第 " + std::to_string(id) + " 局的着法已损坏：" + path_;
    return false;
  }
  *text = select.Text(0) + "\n" + moves + result_token(result_of_stored(select.Int(4))) + "\n";
  return true;
}
