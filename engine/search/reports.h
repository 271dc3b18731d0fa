#pragma once
// What a search tells whoever watches it: the principal variation of each finished iteration,
// the status line, the book's candidates. An engine hands them to its observer on the thread
// that searches, as they come; the observer must return soon (a desktop program queues them for
// its windows, a protocol prints them).

#include <cstdint>

#include "engine/board/types.h"
#include "engine/search/search_stack.h"

constexpr int PV_INFO_MOVES = 100;
constexpr int BOOK_LIST_SIZE = 128;

// A principal variation of a finished iteration.
struct PvInfo {
  int depth;
  int count;
  int score;       // from Red's point of view
  int side;        // the side the line starts with
  uint64_t nodes;  // nodes the search had visited when it posted the line (all its threads)
  Move moves[PV_INFO_MOVES];
  int line = 1;  // 1 for the best line; K for the K-th best when several are searched
};

struct SearchStats {
  int side;
  int depth;
  Move best_move;
  int score;  // from the searching side's point of view
  int knps;   // kilonodes per second, -1 when no time had passed
};

// Book-list quality codes, from the move's annotation flags.
constexpr int BOOK_QUALITY_NONE = 0;
constexpr int BOOK_QUALITY_BAD = 1;   // "??" or "?"
constexpr int BOOK_QUALITY_EVEN = 2;  // "="
constexpr int BOOK_QUALITY_GOOD = 3;  // "!" or "!!"

struct BookListEntry {
  int quality;
  Move move;
  int percent;  // share of the games in which the move was played
};
struct BookList {
  int count;
  int side;
  BookListEntry entries[BOOK_LIST_SIZE];
};

class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  virtual void line(const PvInfo& /*info*/) {}
  virtual void stats(const SearchStats& /*stats*/) {}
  virtual void book_list(const BookList& /*list*/) {}
};

// The report of `line` (its moves from ply 1, at most PV_INFO_MOVES of them), found at `depth`
// with `score` from the point of view of `side`, which moves first.
PvInfo pv_info_of(const PvRecord& line, int depth, int score, int side, uint64_t nodes);
// The speed for the status line from the nodes and the hundredths they took; -1 when no time
// had passed.
int kilonodes_per_second(uint64_t nodes, int64_t elapsed);
