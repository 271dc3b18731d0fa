#pragma once
// What a search tells whoever watches it: the principal variation of each finished iteration,
// the status line, the book's candidates. An engine hands them to its observer on the thread
// that searches, as they come; the observer must return soon (a desktop program queues them for
// its windows, a protocol prints them).

#include <cstdint>

#include "engine/board/types.h"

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

// The book's candidates as the book panel shows them (at most BOOK_LIST_SIZE are kept):
// `status` holds each move's annotation flag byte and `played` its played value.
BookList make_book_list(const uint8_t status[], const Move moves[], const int played[], int count,
                        int total_played, int side);
