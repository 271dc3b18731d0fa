// The explorer and the position search agree with a count by brute force over the same games:
// the 1000 real games of the test collection, read on their own and replayed move by move.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "engine/text/text_encoding.h"
#include "library/game_file_split.h"
#include "library/stored_moves.h"
#include "library_fixture.h"

namespace {

using PositionText = std::string;  // the board's 90 bytes and the side to move

PositionText position_text(const GuiBoard& board, int side) {
  return std::string(reinterpret_cast<const char*>(board.squares), BOARD_SQUARES) +
         static_cast<char>(side);
}

struct BruteGame {
  GameResult result;
  int year;
  std::vector<std::pair<PositionText, GuiMove>> plies;  // each position and the move from it
  PositionText last;
};

// Every game of the file once: later copies with the same players (in either script), start
// and moves are left out, as the library leaves duplicates out.
std::vector<BruteGame> brute_games(const std::string& path) {
  std::vector<BruteGame> games;
  std::set<std::tuple<std::string, std::string, PositionText, std::vector<std::pair<int, int>>>>
      seen;
  MainLineReader reader;
  std::string error;
  for_each_game_in_file(
      path,
      [&](std::string_view bytes, uint64_t) {
        const GameMainLine line = reader.Read(decode_game_file(bytes));
        if (!line.error.empty() || line.stop != LoadStop::NONE || line.moves.empty()) {
          return true;
        }
        std::vector<std::pair<int, int>> squares;
        for (const GuiMove& move : line.moves) {
          squares.emplace_back(move.from, move.to);
        }
        if (!seen.emplace(search_fold(tag_value(line.tags, "Red")),
                          search_fold(tag_value(line.tags, "Black")),
                          position_text(line.start, line.first_side), squares)
                 .second) {
          return true;
        }
        BruteGame game{result_of(tag_value(line.tags, "Result")),
                       date_number(tag_value(line.tags, "Date")) / 10000,
                       {},
                       {}};
        GuiBoard board = line.start;
        int side = line.first_side;
        for (const GuiMove& move : line.moves) {
          game.plies.emplace_back(position_text(board, side), move);
          board.squares[move.from] = 0;
          board.squares[move.to] = move.piece;
          side ^= 1;
        }
        game.last = position_text(board, side);
        games.push_back(std::move(game));
        return true;
      },
      &error);
  return games;
}

LibraryPosition library_position(const PositionText& text) {
  LibraryPosition position;
  std::copy(text.begin(), text.begin() + BOARD_SQUARES, position.board.squares);
  position.side = text[BOARD_SQUARES];
  return position;
}

}  // namespace

TEST_F(LibraryTest, ExplorerAndPositionSearchAgreeWithABruteForceCount) {
  const std::string collection = testdata("ccpd/collection-1000.pgn");
  GameLibrary library;
  const ImportReport report = Import(library, "lib.db", {collection});
  ASSERT_EQ(report.error, "");
  const std::vector<BruteGame> games = brute_games(collection);
  ASSERT_EQ(static_cast<int>(games.size()), report.counts.added);

  // By brute force: for every position within the indexed plies, the games reaching it and the
  // moves each played from it.
  struct Expected {
    std::set<size_t> games;
    std::map<std::pair<int, int>, ExplorerMove> moves;
  };
  std::map<PositionText, Expected> expected;
  for (size_t g = 0; g < games.size(); ++g) {
    const BruteGame& game = games[g];
    std::set<std::pair<PositionText, std::pair<int, int>>> counted;  // a game counts once a move
    for (size_t ply = 0; ply < game.plies.size() && ply <= LIBRARY_INDEXED_PLIES; ++ply) {
      const auto& [position, move] = game.plies[ply];
      Expected& entry = expected[position];
      entry.games.insert(g);
      if (!counted.emplace(position, std::make_pair(move.from, move.to)).second) {
        continue;
      }
      ExplorerMove& m = entry.moves[{move.from, move.to}];
      m.from = move.from;
      m.to = move.to;
      ++m.games;
      m.red_wins += game.result == GameResult::RED_WINS;
      m.draws += game.result == GameResult::DRAW;
      m.black_wins += game.result == GameResult::BLACK_WINS;
      if (game.year > 0) {
        ++m.dated_games;
        m.year_sum += game.year;
      }
    }
    if (game.plies.size() <= LIBRARY_INDEXED_PLIES) {
      expected[game.last].games.insert(g);
    }
  }

  // Every position that more than one game reached, and every 40th of the others.
  int compared = 0;
  int single = 0;
  for (const auto& [position, entry] : expected) {
    if (entry.games.size() < 2 && single++ % 40 != 0) {
      continue;
    }
    ++compared;
    ExplorerReport explored;
    std::string error;
    ASSERT_TRUE(library.Explore(library_position(position), 3, &explored, &error)) << error;
    ASSERT_EQ(explored.games, static_cast<int>(entry.games.size()));
    ASSERT_EQ(explored.moves.size(), entry.moves.size());
    for (const ExplorerMove& move : explored.moves) {
      const auto found = entry.moves.find({move.from, move.to});
      ASSERT_NE(found, entry.moves.end());
      const ExplorerMove& want = found->second;
      EXPECT_EQ(std::tie(move.games, move.red_wins, move.draws, move.black_wins, move.dated_games,
                         move.year_sum),
                std::tie(want.games, want.red_wins, want.draws, want.black_wins, want.dated_games,
                         want.year_sum));
    }
    EXPECT_TRUE(std::is_sorted(
        explored.moves.begin(), explored.moves.end(),
        [](const ExplorerMove& a, const ExplorerMove& b) { return a.games > b.games; }));
    EXPECT_EQ(explored.recent_games.size(), std::min<size_t>(3, entry.games.size()));
  }
  EXPECT_GT(compared, 1000);

  // Positions after the indexed plies: every game that ever reached them, at its first ply.
  int deep = 0;
  for (size_t g = 0; g < games.size(); g += 9) {
    const BruteGame& game = games[g];
    if (game.plies.size() <= LIBRARY_INDEXED_PLIES + 10) {
      continue;
    }
    const PositionText& target = game.plies[LIBRARY_INDEXED_PLIES + 10].first;
    std::map<size_t, int> want;
    for (size_t other = 0; other < games.size(); ++other) {
      for (size_t ply = 0; ply < games[other].plies.size(); ++ply) {
        if (games[other].plies[ply].first == target) {
          want.emplace(other, static_cast<int>(ply));
          break;
        }
      }
    }
    std::vector<PositionHit> hits;
    std::string error;
    ASSERT_TRUE(library.GamesAtPosition(library_position(target), &hits, &error)) << error;
    ASSERT_EQ(hits.size(), want.size());
    for (const PositionHit& hit : hits) {
      // Games went in in file order, numbered from 1.
      const auto found = want.find(static_cast<size_t>(hit.game - 1));
      ASSERT_NE(found, want.end());
      EXPECT_EQ(hit.ply, found->second);
    }
    ++deep;
  }
  EXPECT_GT(deep, 20);
}
