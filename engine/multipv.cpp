// Several best lines of one search (MultiPV), on the main worker: each line an ordinary root
// search with the better lines' moves banned in the worker's limits.
#include "engine/multipv.h"

#include <algorithm>

#include "engine/engine.h"

namespace {

// Best first; a line that has not finished an iteration yet goes last. Stable, so that equal
// scores keep the order in which they were found.
template <class Line>
void sort_lines(Line* found, int count) {
  std::stable_sort(found, found + count, [](const Line& a, const Line& b) {
    if ((a.depth == 0) != (b.depth == 0)) return b.depth == 0;
    return a.result.score > b.result.score;
  });
}

}  // namespace

void Engine::post_lines(int side, int depth, uint64_t nodes, uint32_t started) {
  EngineObserver* observer = shared_->observer;
  if (observer == nullptr) return;
  for (int k = 0; k < found_count_ && found_[k].depth > 0; ++k) {
    const FoundLine& found = found_[k];
    PvInfo info = pv_info_of(found.result.line, found.depth, found.result.score, side, nodes);
    info.line = k + 1;
    observer->line(info);
  }
  const uint32_t elapsed = search_clock(&main_worker()) - started;
  observer->stats(SearchStats{side, depth, found_[0].result.line.path[1], found_[0].result.score,
                              kilonodes_per_second(nodes, elapsed)});
}

bool Engine::deepen_line(int side, int k, int depth, const SearchLimits& limits, uint32_t budget,
                         uint32_t started, uint64_t nodes) {
  Worker& main = main_worker();
  SearchMemory& memory = shared_->memory;
  SearchLimits& line_limits = main.limits;
  line_limits = limits;
  line_limits.depth = depth;
  line_limits.report_depth = MAX_ITERATIONS + 1;  // the lines are reported together
  for (int j = 0; j < k && line_limits.banned_count < MAX_MOVES; ++j)
    line_limits.banned[line_limits.banned_count++] = found_[j].result.line.path[1];
  if (budget != 0) {
    const uint32_t spent = search_clock(&main) - started;
    if (spent >= budget) return false;
    line_limits.move_time = budget - spent;
  }
  if (limits.nodes != 0) {
    if (nodes >= limits.nodes) return false;
    line_limits.nodes = limits.nodes - nodes;
  }
  // The line goes on from its own previous iteration, with that iteration's window.
  FoundLine& mine = found_[k];
  memory.kept_variation = mine.depth > 0 ? mine.result.line : PvRecord{};
  memory.kept_variation.path_depth = static_cast<uint8_t>(mine.depth);
  memory.previous_result = mine.result.score;
  main.last_value = mine.result.score;
  const int score = iterate(&main, side, SearchKind::NORMAL, RootList::BUILD);
  if (aborted(&main) || main.time_abort_count != 0) return false;
  mine.result.score = score;
  mine.result.line = main.stack.pv[0];
  mine.depth = depth;
  return true;
}

// The time a normal search of the position would get.
uint32_t Engine::time_budget() {
  Worker& main = main_worker();
  allocate_time(&main, SearchKind::NORMAL);
  return std::max<uint32_t>(main.time_limit, 1);
}

int Engine::choose_lines_here(int side, int lines, Move* move, int use_book) {
  Worker& main = main_worker();
  SearchControl& control = shared_->control;
  SearchMemory& memory = shared_->memory;
  found_count_ = 0;
  lines = std::clamp(lines, MIN_MULTI_PV, MAX_MULTI_PV);
  memory.kept_variation = PvRecord{};
  build_root_move_list(&main, side);
  lines = std::min(lines, main.root_move_count);
  if (lines <= 1) return choose_move_here(side, move, use_book);

  const SearchLimits limits = main.limits;
  const uint32_t started = search_clock(&main);
  // The time for all lines together, in hundredths; 0 without a clock, or while pondering (a
  // ponder hit starts the clock, and the time spent pondering counts).
  uint32_t budget = 0;
  const bool clocked = !limits.untimed;
  if (clocked && !control.pondering.load()) budget = time_budget();
  // No line search is a game move: the book stays out and a single root move left for the
  // last line does not end the search (both hold for the book's own searches too).
  const int book_was = control.book_search.exchange(1);
  if (!control.pondering.load()) control.timed_search = limits.untimed ? 0 : 1;
  found_count_ = lines;
  for (int k = 0; k < lines; ++k) found_[k] = FoundLine{{0, PvRecord{}}, 0};

  uint64_t nodes = 0;
  const int last_depth = std::min({MAX_ITERATIONS, limits.depth, shared_->max_search_depth});
  for (int depth = 1; depth <= std::max(last_depth, 1); ++depth) {
    bool finished = true;
    for (int k = 0; k < lines && finished; ++k) {
      if (clocked && budget == 0 && !control.pondering.load()) {
        control.book_search = book_was;
        budget = time_budget();
        control.book_search = 1;
      }
      finished = deepen_line(side, k, depth, limits, budget, started, nodes);
      nodes += shared_->nodes();
    }
    sort_lines(found_, found_count_);
    if (!finished) break;
    if (depth >= limits.report_depth) post_lines(side, depth, nodes, started);
    if (budget != 0 && search_clock(&main) - started >= budget) break;
  }

  control.book_search = book_was;
  lines_nodes_ = nodes;
  main.limits = limits;
  int result = found_[0].result.score;
  if (found_[0].depth > 0) {
    main.stack.pv[0] = found_[0].result.line;
  } else if (!ensure_playable_line(&main, side)) {
    result = NO_LEGAL_MOVE_SCORE;
  }
  const bool playable = main.stack.pv[0].path_length >= 1;
  memory.kept_variation = main.stack.pv[0];
  memory.previous_result = result;
  if (result > MATE_BOUND || result < -MATE_BOUND) memory.last_mate_value = result;
  control.timed_search = 0;
  *move = playable ? main.stack.pv[0].path[1] : NO_MOVE;
  return result;
}
