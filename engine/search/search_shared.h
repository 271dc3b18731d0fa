#pragma once
// What an engine's search threads share: the transposition and structure tables, the flags
// between the engine's owner and the threads that search, what one search leaves to the next,
// the running search's clocks, whom it reports to, and the workers themselves.
// An Engine (engine/engine.h) owns one; everything the search reads lives here or in the
// worker, never in a global.
//
// Who writes what: the owner of the engine sets the limits, the clocks and the memory only while
// no search runs; the flags are atomics and may change under a running search; the tables are
// written by every worker at once (their entries check themselves).

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/eval/structure_table.h"
#include "engine/search/clock.h"
#include "engine/search/log.h"
#include "engine/search/reports.h"
#include "engine/search/search_limits.h"
#include "engine/search/search_stack.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"

constexpr int INITIAL_POSITIONAL_MARGIN = 400;

// Flags that the engine's owner and the searching threads exchange while a search runs.
struct SearchControl {
  // Raised by a stop (move now, a new position, the end of the program): every search ends at
  // once, and one that starts meanwhile does not begin. Cleared by the owner when it starts the
  // next search of its own.
  std::atomic<int> stop_requested{0};
  std::atomic<int> force_different_move{0};  // the next root list avoids the repeated move
  // 1 while searches that are not a game move run (the several lines of an analysis): the book
  // stays out, the time is a tenth of a move's, and a single legal reply does not end them.
  std::atomic<int> book_search{0};
  std::atomic<int> pondering{0};        // 1 while a ponder search runs untimed
  std::atomic<int> puzzling{0};         // 1 while the ponder thread searches for a reply to expect
  std::atomic<int> ponder_compared{0};  // the opponent's real move was compared in this ponder
  std::atomic<Move> opponent_move{0};   // the opponent's move handed to the running think, or 0
  std::atomic<Move> ponder_move{0};     // the opponent move the engine expects, 0 for none
  std::atomic<int> ponder_disabled{0};  // a think ended without a line: no pondering any more
  std::atomic<int> timed_search{0};     // the running search may stop between iterations
  std::atomic<int> out_of_book_moves{0};  // engine moves in a row that did not come from the book
  // The engine's own clock as the game control last charged it: a ponder search that becomes
  // the real one stops by the clock as it stands then.
  std::atomic<uint32_t> time_remaining{0};
};

// What one search leaves to the next; written by the main worker while it searches.
struct SearchMemory {
  int previous_result = 0;            // the score of the engine's last move
  int last_mate_value = 0;            // the previous result when it was a mate score
  PvRecord kept_variation{};          // the expected continuation, its length and its depth
  Move opponent_last_move = NO_MOVE;  // the opponent's move before this search (easy-move rule)
  int book_move_flag = 0;             // the last result came from the book
  int max_positional_score =
      INITIAL_POSITIONAL_MARGIN;  // the quiescence futility margin; each search lowers it
  int ponder_score = 0;           // the score of the last ponder search
  int move_number = 1;            // 1; 2 for the duration of a ponder search with Red to move
  int time_check_interval = INITIAL_CHECK_INTERVAL;  // nodes between clock looks
  int nodes_per_second = INITIAL_NODES_PER_SECOND;   // the last iteration's speed
};

struct Worker;

struct SearchShared {
  SearchShared();
  ~SearchShared();
  SearchShared(const SearchShared&) = delete;
  SearchShared& operator=(const SearchShared&) = delete;

  TranspositionTable tt;
  StructureTable structure_table;
  SearchControl control;
  SearchMemory memory;

  // The running search's: the most iterations it may make and the clocks it plans with (a copy
  // of the engine's, taken when it started). Its limits are the main worker's.
  int max_search_depth = MAX_ITERATIONS;
  TimeControl clocks;

  EngineObserver* observer = nullptr;  // nullptr: nobody watches; the reports are dropped
  ClockHook clock_hook;                // empty: the real clocks
  EngineLog log;

  // Worker 0 is the main worker: it decides, reports and keeps the memory. The others are
  // helpers; while the main worker deepens, each searches the same root on a thread of its own.
  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::thread> helper_threads;

  int read_clock(ClockKind kind) const {
    return clock_hook ? clock_hook(kind) : system_clock(kind);
  }
  // Nodes of the running (or last) search, every worker's.
  uint64_t nodes() const;
};
