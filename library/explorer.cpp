// The opening explorer and the position search: the index for the first plies, a replay of the
// games for the positions after them.
#include <algorithm>
#include <array>
#include <unordered_set>

#include "library/game_library.h"
#include "library/position_key.h"
#include "library/stored_moves.h"

namespace {

constexpr int ECCO_NUMBERS = 600;  // ecco_number's range
constexpr int PIECE_CODES = 15;    // signed codes -7 to 7

std::array<int, PIECE_CODES> piece_counts(const GuiBoard& board) {
  std::array<int, PIECE_CODES> counts{};
  for (int8_t code : board.squares) {
    if (code >= -7 && code <= 7) {
      ++counts[code + 7];
    }
  }
  return counts;
}

}  // namespace

bool GameLibrary::Explore(const LibraryPosition& position, int recent_games, ExplorerReport* report,
                          std::string* error) {
  *report = ExplorerReport{};
  SqliteStatement select =
      db_.Prepare("SELECT game, move, result, date_number, ecco FROM positions WHERE key = ?1");
  if (!select.Valid()) {
    return Fail(error, "开局浏览");
  }
  select.Bind(1, static_cast<int64_t>(position_key(position.board.squares, position.side)));
  std::array<int, ECCO_NUMBERS> ecco_games{};
  std::vector<std::pair<int, int64_t>> dated;  // (date, game) of every game
  std::vector<int64_t> game_moves;             // the moves the current game played from here
  int64_t current_game = -1;
  int step;
  while ((step = select.Step()) == SQLITE_ROW) {
    const int64_t game = select.Int(0);
    const int64_t move = select.Int(1);
    const GameResult result = result_of_stored(select.Int(2));
    const int date = static_cast<int>(select.Int(3));
    const int64_t ecco = select.Int(4);
    // The rows come in key, game, ply order: a game's rows stand together, and a game that came
    // back to the position counts once, once for each move it played from it.
    if (game != current_game) {
      current_game = game;
      game_moves.clear();
      ++report->games;
      if (ecco > 0 && ecco < ECCO_NUMBERS) {
        ++ecco_games[ecco];
      }
      dated.emplace_back(date, game);
    }
    int from;
    int to;
    if (!index_move_squares(move, &from, &to) ||
        std::find(game_moves.begin(), game_moves.end(), move) != game_moves.end()) {
      continue;
    }
    game_moves.push_back(move);
    auto found = std::find_if(report->moves.begin(), report->moves.end(),
                              [&](const ExplorerMove& m) { return m.from == from && m.to == to; });
    if (found == report->moves.end()) {
      report->moves.push_back(ExplorerMove{from, to});
      found = report->moves.end() - 1;
    }
    ++found->games;
    found->red_wins += result == GameResult::RED_WINS;
    found->draws += result == GameResult::DRAW;
    found->black_wins += result == GameResult::BLACK_WINS;
    if (date > 0) {
      ++found->dated_games;
      found->year_sum += date / 10000;
    }
  }
  if (step != SQLITE_DONE) {
    return Fail(error, "开局浏览");
  }
  std::stable_sort(report->moves.begin(), report->moves.end(),
                   [](const ExplorerMove& a, const ExplorerMove& b) { return a.games > b.games; });

  // A code names the position only when most of its games carry it: at the first moves, where
  // the openings have not parted yet, none does.
  const auto most = std::max_element(ecco_games.begin(), ecco_games.end());
  if (*most * 2 > report->games) {
    report->ecco = ecco_code(static_cast<int>(most - ecco_games.begin()));
    SqliteStatement name = db_.Prepare("SELECT name FROM opening_names WHERE ecco = ?1");
    if (name.Valid()) {
      name.Bind(1, report->ecco);
      if (name.Step() == SQLITE_ROW) {
        report->ecco_name = name.Text(0);
      }
    }
  }

  const size_t shown = std::min(dated.size(), static_cast<size_t>(std::max(recent_games, 0)));
  std::partial_sort(dated.begin(), dated.begin() + static_cast<std::ptrdiff_t>(shown), dated.end(),
                    [](const auto& a, const auto& b) {
                      return a.first != b.first ? a.first > b.first : a.second > b.second;
                    });
  for (size_t i = 0; i < shown; ++i) {
    GameRow row;
    if (!Row(dated[i].second, &row, error)) {
      return false;
    }
    report->recent_games.push_back(std::move(row));
  }
  return true;
}

bool GameLibrary::GamesAtPosition(const LibraryPosition& position, std::vector<PositionHit>* hits,
                                  std::string* error) {
  hits->clear();
  const uint64_t key = position_key(position.board.squares, position.side);
  SqliteStatement indexed =
      db_.Prepare("SELECT game, min(ply) FROM positions WHERE key = ?1 GROUP BY game");
  if (!indexed.Valid()) {
    return Fail(error, "搜索局面");
  }
  indexed.Bind(1, static_cast<int64_t>(key));
  std::unordered_set<int64_t> found;
  int step;
  while ((step = indexed.Step()) == SQLITE_ROW) {
    hits->push_back({indexed.Int(0), static_cast<int>(indexed.Int(1))});
    found.insert(indexed.Int(0));
  }
  if (step != SQLITE_DONE) {
    return Fail(error, "搜索局面");
  }

  // Deeper positions: replay the games that go on past the index. Pieces are only ever taken
  // off the board (a pawn never changes), so a game that has fewer of any piece than the
  // position has can never reach it.
  const std::array<int, PIECE_CODES> wanted = piece_counts(position.board);
  SqliteStatement longer =
      db_.Prepare("SELECT id, start_fen, moves FROM games WHERE plies > ?1 ORDER BY id");
  if (!longer.Valid()) {
    return Fail(error, "搜索局面");
  }
  longer.Bind(1, LIBRARY_INDEXED_PLIES);
  while ((step = longer.Step()) == SQLITE_ROW) {
    const int64_t game = longer.Int(0);
    GuiBoard board;
    int side;
    if (found.count(game) != 0 || !start_of_fen(longer.Text(1), &board, &side)) {
      continue;
    }
    std::array<int, PIECE_CODES> counts = piece_counts(board);
    uint64_t current = position_key(board.squares, side);
    int hit_ply = -1;
    // A damaged move list ends the replay; the moves before it still count.
    replay_moves(longer.Blob(2), board, side, [&](GuiMove move, int ply) {
      current ^= piece_square_key(move.piece, move.from) ^ piece_square_key(move.piece, move.to) ^
                 piece_square_key(move.captured, move.to) ^ position_keys::table.black_to_move;
      if (move.captured != 0 && --counts[move.captured + 7] < wanted[move.captured + 7]) {
        return false;
      }
      if (ply > LIBRARY_INDEXED_PLIES && current == key &&
          std::equal(board.squares, board.squares + BOARD_SQUARES, position.board.squares)) {
        hit_ply = ply;
        return false;
      }
      return true;
    });
    if (hit_ply >= 0) {
      hits->push_back({game, hit_ply});
    }
  }
  if (step != SQLITE_DONE) {
    return Fail(error, "搜索局面");
  }
  return true;
}
