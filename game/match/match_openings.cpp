/*
 * Gathers match openings from a PGN file or from random walks through an opening book. For PGN,
 * the reader calls Collector::sink with each move read. Collector assembles the moves of one game
 * and keeps the game only when it has exactly `plies` moves and is not already in the list. For a
 * book, book_walk plays weighted random book moves on one heap-allocated Position from the initial
 * position. It is repeated until enough distinct openings are found or the tries run out.
 * shuffle_openings then reorders the list from its own seed.
 */
#include "game/match/match_openings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "engine/board/legal_moves.h"
#include "engine/board/make_move.h"
#include "engine/board/start_position.h"
#include "engine/book/book_file.h"
#include "engine/book/pgn_reader.h"

namespace {

// A walk through the book gives up after this many tries per opening asked for, when the book
// is too narrow for more different ones.
constexpr int BOOK_TRIES_PER_OPENING = 20;

// Shared with the reader through sink_context. Until the first ply-0 move, started is false and
// moves are dropped.
struct Collector {
  int plies;
  std::vector<MatchOpening>* openings;
  const PgnReader* reader;
  MatchOpening current;
  bool started = false;

  // Runs at each game's start and once more after reading, because the last game has no following
  // ply-0 move to close it. The lookup uses the defaulted ==, so a repeat needs the same fen and
  // the same moves.
  void finish() {
    if (started && static_cast<int>(current.moves.size()) == plies &&
        std::find(openings->begin(), openings->end(), current) == openings->end()) {
      openings->push_back(current);
    }
    started = false;
  }

  static void sink(void* context, const PgnBookMove& move) {
    Collector* self = static_cast<Collector*>(context);
    // A ply-0 move opens a new game. The reader's [FEN], when there is one, replaces the default
    // START_FEN.
    if (move.ply == 0) {
      self->finish();
      self->current = MatchOpening{};
      if (!self->reader->fen.empty()) self->current.fen = self->reader->fen;
      self->started = true;
    }
    if (self->started) self->current.moves.push_back(move_to_iccs(move.move));
  }
};

// One walk of `plies` plies through the main book; false when the book ends before.
bool book_walk(const BookFiles& books, Position* tree, int plies, std::mt19937_64& random,
               MatchOpening* opening) {
  set_up_position(tree, initial_position);
  opening->moves.clear();
  int side = SIDE_RED;
  std::vector<BookRecord> records;
  for (int ply = 0; ply < plies; ++ply) {
    // The current position's records are read once per ply. Each legal move is then matched
    // against them by its child's book key.
    books.read_book_cluster(MAIN_BOOK, tree->hash_key, &records);
    std::vector<Move> choices;
    std::vector<double> weights;
    Move legal[MAX_MOVES];
    const int count = legal_moves(tree, side, legal);
    for (int i = 0; i < count; ++i) {
      const Move move = legal[i];
      const uint64_t parent = tree->hash_key;
      // The move is made and unmade only to learn the child's hash, from which book_key derives
      // the record key.
      make_move(tree, 1, move, side);
      const uint64_t key = book_key(tree->hash_key, parent, side);
      unmake_move(tree, 1, move, side);
      for (const BookRecord& record : records) {
        // Only the first usable record counts for a move. A record marked bad, or with a play
        // count of zero or less, is passed over.
        if (record.key != key || (book_flags(record) & BOOK_BAD_FLAGS) || book_played(record) <= 0)
          continue;
        choices.push_back(move);
        weights.push_back(book_played(record));
        break;
      }
    }
    // A position with no usable book move ends the walk as a failure, even midway.
    if (choices.empty()) return false;
    // A move is drawn in proportion to its play count: with weights 30 and 10, the first is chosen
    // three times in four.
    std::discrete_distribution<size_t> draw(weights.begin(), weights.end());
    const Move move = choices[draw(random)];
    opening->moves.push_back(move_to_iccs(move));
    make_game_move(tree, move, side);
    side ^= 1;
  }
  return true;
}

}  // namespace

bool read_pgn_openings(const std::string& path, int plies, std::vector<MatchOpening>* openings,
                       std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot open " + path;
    return false;
  }
  // The list is cleared only after the file opens, so a failed open leaves the caller's list as it
  // was.
  openings->clear();
  PgnReader reader;
  reader.max_plies = plies;
  reader.report_errors = false;
  Collector collector{plies, openings, &reader, {}, false};
  reader.sink = Collector::sink;
  reader.sink_context = &collector;
  pgn_read_games(&reader, file);
  // Closes the last game.
  collector.finish();
  std::fclose(file);
  if (openings->empty()) {
    *error = path + " holds no game of " + std::to_string(plies) + " plies";
    return false;
  }
  return true;
}

bool book_openings(const std::string& path, int plies, int count, uint64_t seed,
                   std::vector<MatchOpening>* openings, std::string* error) {
  openings->clear();
  BookFiles books;
  if (!books.open_book(MAIN_BOOK, path)) {
    *error = "cannot open the book " + path;
    return false;
  }
  auto tree = std::make_unique<Position>();
  // The same seed and book give the same walks, and so the same openings.
  std::mt19937_64 random(seed);
  MatchOpening opening;
  // Stops at `count` openings or after count × 20 tries; for a count of 50 that is at most 1000
  // walks. The result can hold fewer than `count` and still return true. A count of 0 makes no try
  // and fails.
  for (int tries = 0;
       tries < count * BOOK_TRIES_PER_OPENING && static_cast<int>(openings->size()) < count;
       ++tries) {
    if (book_walk(books, tree.get(), plies, random, &opening) &&
        std::find(openings->begin(), openings->end(), opening) == openings->end()) {
      openings->push_back(opening);
    }
  }
  if (openings->empty()) {
    *error = "the book " + path + " has no line of " + std::to_string(plies) + " plies";
    return false;
  }
  return true;
}

void shuffle_openings(std::vector<MatchOpening>* openings, uint64_t seed) {
  // Any nonzero seed gives a permutation that can be repeated.
  if (seed == 0) return;
  std::mt19937_64 random(seed);
  std::shuffle(openings->begin(), openings->end(), random);
}
