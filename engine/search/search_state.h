#pragma once
// Flags and counters the game control shares with the search threads.

#include <atomic>

extern std::atomic<int> abort_search;          // every search level returns when it is raised
extern std::atomic<int> use_book;              // the game control's opening-book setting
extern std::atomic<int> book_search;           // 1 while the opening book runs its own searches
extern std::atomic<int> ponder_enabled;        // the game control's pondering setting
extern std::atomic<int> force_different_move;  // the next root list avoids the repeated move
extern std::atomic<int> out_of_book_moves;  // engine moves in a row that did not come from the book
extern std::atomic<int> max_search_depth;
