/*
 * Builds a private search tree for the position, reads the main book's records for its hash, then
 * makes each generated capture and quiet move to get its book key and legality, keeping the legal
 * moves that have a record. Each kept move's flags become a quality through QualityOf, and its
 * played count becomes a percentage of all kept moves. The list is sorted by that count and cut to
 * BOOK_LIST_SIZE.
 */
#include "app/book_moves.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/book/book_file.h"
#include "engine/game_interface.h"

namespace {

// Annotations take precedence, checked in the order bad, even, good; only without one do the game
// results decide, seen from `side`.
int QualityOf(int flags, int side) {
  if (flags & BOOK_BAD_FLAGS) return BOOK_QUALITY_BAD;
  if (flags & BOOK_EVEN) return BOOK_QUALITY_EVEN;
  if (flags & (BOOK_GOOD | BOOK_EXCELLENT)) return BOOK_QUALITY_GOOD;
  const bool won = flags & (side == SIDE_RED ? BOOK_RED_WON : BOOK_BLACK_WON);
  const bool lost = flags & (side == SIDE_RED ? BOOK_BLACK_WON : BOOK_RED_WON);
  const bool drawn = flags & BOOK_DRAWN;
  if (won && !lost) return BOOK_QUALITY_GOOD;
  if (lost && !won) return BOOK_QUALITY_BAD;
  return won || drawn ? BOOK_QUALITY_EVEN : BOOK_QUALITY_NONE;
}

}  // namespace

BookList BookMovesFor(const GuiBoard& board, int side) {
  BookList list{};
  list.side = side;
  // The empty list still carries the side, with a count of 0.
  if (!book_is_open(MAIN_BOOK) || board_refusal(board.squares) != nullptr) return list;
  // A tree of its own: the engine's trees belong to its threads, which may be searching.
  const auto tree = std::make_unique<SearchTree>();
  set_up_tree(tree.get(), board.squares);
  const uint64_t parent = tree->hash_key;
  std::vector<BookRecord> records;
  read_book_cluster(MAIN_BOOK, parent, &records);
  if (records.empty()) return list;

  struct Found {
    Move move;
    int flags;
    int played;
  };
  std::vector<Found> found;
  int64_t total = 0;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree.get(), 0, side, moves);
  end = generate_quiet_moves(tree.get(), 0, side, end);
  for (const Move* m = moves; m != end; ++m) {
    make_move(tree.get(), 1, *m, side);
    // The child's key is read while the move is made, before unmake restores the tree's hash.
    const uint64_t key = book_key(tree->hash_key, parent, side);
    const bool legal = move_was_legal(tree.get(), side);
    unmake_move(tree.get(), 1, *m, side);
    const auto record = std::find_if(records.begin(), records.end(),
                                     [key](const BookRecord& r) { return r.key == key; });
    if (!legal || record == records.end()) continue;
    found.push_back({*m, book_flags(*record), book_played(*record)});
    total += book_played(*record);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.played > b.played; });
  list.count = std::min(static_cast<int>(found.size()), BOOK_LIST_SIZE);
  for (int i = 0; i < list.count; ++i) {
    const int percent =
        static_cast<int>(static_cast<int64_t>(found[i].played) * 100 / std::max<int64_t>(total, 1));
    list.entries[i] = BookListEntry{QualityOf(found[i].flags, side), found[i].move, percent};
  }
  return list;
}
