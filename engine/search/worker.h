#pragma once
// One search thread's state: its own copy of the root position (the line being searched is made
// on it), its per-ply tables, its evaluation caches, its node count and root move list, and the
// running search's limits and values. An engine has one worker per search thread; worker 0, the
// main worker, decides and reports, the others (helpers) search the same root at the same time
// and share what they find through the transposition table (Lazy SMP).

#include <atomic>
#include <cstdint>

#include "engine/board/position.h"
#include "engine/eval/evaluate.h"
#include "engine/search/search_limits.h"
#include "engine/search/search_shared.h"
#include "engine/search/search_stack.h"

struct RootMove {
  int nodes;  // nodes spent on the move in this iteration; orders the next one
  Move move;
  uint8_t status;
};

struct alignas(64) Worker {
  Position pos;
  SearchStack stack;
  Evaluator eval;
  SearchShared* shared = nullptr;
  TranspositionTable* tt = nullptr;  // the shared table, at hand for the hot paths
  int index = 0;                     // 0: the main worker

  // Read by other threads (the speed reports, a test's clock); counted with a plain load and
  // store, since only this worker writes it.
  std::atomic<uint64_t> nodes{0};
  // Raised to stop this worker's search: by its own clock look, by the main worker at the end of
  // its search, or by a stop.
  std::atomic<int> abort{0};
  int next_time_check = 0;

  // ---- The running search ----------------------------------------------------------------
  SearchLimits limits;
  int root_side = SIDE_RED;
  int iteration_depth = 1;  // 1 to MAX_ITERATIONS
  int root_alpha = 0, root_beta = 0;
  int root_value = 0;       // best score found so far in this iteration
  int last_value = 0;       // score of the last completed iteration
  int last_mate_value = 0;  // the engine's last result when it was a mate score
  int display_flag = 0;     // the search has visited more than 100000 nodes
  int easy_move = 0;        // one root move is clearly best
  int time_abort_count = 0;
  int draw_score[2] = {0, 0};  // by side: +1 for the side searched for, -1 for the other
  int max_positional_score = INITIAL_POSITIONAL_MARGIN;  // the quiescence futility margin
  uint32_t time_limit = 0;                               // the target time of the search
  uint32_t hard_time_limit = 0;                          // never exceeded
  uint32_t search_start = 0;                             // the search's clock when it started
  uint32_t speed_start = 0;  // the wall clock when it started, for the speed reports
  RootMove root_moves[MAX_MOVES] = {};
  int root_move_count = 0;
  int root_move_index = 0;
};

inline void count_node(Worker* w) {
  w->nodes.store(w->nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
inline uint64_t nodes_of(const Worker* w) {
  return w->nodes.load(std::memory_order_relaxed);
}
inline bool aborted(const Worker* w) {
  return w->abort.load(std::memory_order_relaxed) != 0;
}
inline bool is_main(const Worker* w) {
  return w->index == 0;
}
