/*
 * Defines the three global mailboxes and the engine's posting functions, which clamp counts to the
 * report arrays, convert scores and percentages, then post. The remaining functions apply one
 * mailbox operation to all three mailboxes.
 */
#include "engine/search/mailbox.h"

#include <algorithm>

#include "engine/search/trees.h"

Mailbox<PvInfo> pv_mailbox;
Mailbox<SearchStats> stats_mailbox;
Mailbox<BookList> book_mailbox;

namespace {

constexpr uint8_t FLAG_BLUNDER = 1;     // "??"
constexpr uint8_t FLAG_DUBIOUS = 2;     // "?"
constexpr uint8_t FLAG_EVEN = 4;        // "="
constexpr uint8_t FLAG_GOOD = 8;        // "!"
constexpr uint8_t FLAG_EXCELLENT = 16;  // "!!"

// The checks run in order, so a flag byte carrying both a bad and a good flag counts as bad.
int book_quality(uint8_t status) {
  if (status & (FLAG_BLUNDER | FLAG_DUBIOUS)) return BOOK_QUALITY_BAD;
  if (status & FLAG_EVEN) return BOOK_QUALITY_EVEN;
  if (status & (FLAG_GOOD | FLAG_EXCELLENT)) return BOOK_QUALITY_GOOD;
  return BOOK_QUALITY_NONE;
}

}  // namespace

void post_pv_info(int depth, const Move* moves, int count, int score, int side) {
  PvInfo info{};
  // A negative count posts no moves; past PV_INFO_MOVES only the first ones are kept.
  info.count = std::clamp(count, 0, PV_INFO_MOVES);
  std::copy(moves, moves + info.count, info.moves);
  info.depth = depth;
  // Red's view: a score of 50 for the other side is posted as -50.
  info.score = side == SIDE_RED ? score : -score;
  info.side = side;
  info.nodes = main_tree->nodes;  // posted by the search, which works on the main tree
  pv_mailbox.post(info);
}

void post_search_stats(int side, int depth, Move best_move, int score, int knps) {
  stats_mailbox.post(SearchStats{side, depth, best_move, score, knps});
}

void publish_book_list(const uint8_t status[], const Move moves[], const int played[], int count,
                       int total_played, int side) {
  BookList list{};
  list.count = std::clamp(count, 0, BOOK_LIST_SIZE);
  list.side = side;
  // At least 1, so a total of zero does not divide by zero; the product is taken in 64 bits before
  // dividing, and 3 played of 8 gives 37.
  const int total = std::max(total_played, 1);
  for (int i = 0; i < list.count; ++i) {
    list.entries[i] =
        BookListEntry{book_quality(status[i]), moves[i],
                      static_cast<int>(static_cast<int64_t>(played[i]) * 100 / total)};
  }
  book_mailbox.post(list);
}

void listen_to_mailboxes(bool on) {
  pv_mailbox.set_listening(on);
  stats_mailbox.set_listening(on);
  book_mailbox.set_listening(on);
}

void wake_mailboxes() {
  pv_mailbox.wake();
  stats_mailbox.wake();
  book_mailbox.wake();
}

void discard_mailboxes() {
  pv_mailbox.discard();
  stats_mailbox.discard();
  book_mailbox.discard();
}
