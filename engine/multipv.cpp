#include "engine/multipv.h"

#include <algorithm>

#include "engine/game_interface.h"
#include "engine/search/iterate.h"
#include "engine/search/mailbox.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/think.h"

namespace {

struct FoundLine {
  MultiPvLine result;
  int depth;  // the last iteration the line finished; 0 before its first
};

FoundLine found[MAX_MULTI_PV];
int found_count = 0;

bool stopped() {
  return search_state.abort_search.load() != 0 || search_state.time_abort_count != 0;
}

// Best first; a line that has not finished an iteration yet goes last. Stable, so that equal
// scores keep the order in which they were found.
void sort_lines() {
  std::stable_sort(found, found + found_count, [](const FoundLine& a, const FoundLine& b) {
    if ((a.depth == 0) != (b.depth == 0)) return b.depth == 0;
    return a.result.score > b.result.score;
  });
}

void post_lines(int side, int depth, uint64_t nodes, uint32_t started) {
  for (int k = 0; k < found_count && found[k].depth > 0; ++k) {
    const PvRecord& line = found[k].result.line;
    PvInfo info{};
    info.count = std::clamp(static_cast<int>(line.path_length), 0, PV_INFO_MOVES);
    std::copy(&line.path[1], &line.path[1] + info.count, info.moves);
    info.depth = found[k].depth;
    info.score = side == SIDE_RED ? found[k].result.score : -found[k].result.score;
    info.side = side;
    info.nodes = nodes;
    info.line = k + 1;
    pv_mailbox.post(info);
  }
  const uint32_t elapsed = search_clock() - started;
  const int knps = elapsed > 0 ? static_cast<int>(nodes / (10ull * elapsed)) : -1;
  post_search_stats(side, depth, found[0].result.line.path[1], found[0].result.score, knps);
}

// One more iteration of line `k` at `depth`, with the moves of the better lines banned.
// Returns false when the search was stopped before the iteration finished.
bool deepen_line(int side, int k, int depth, const SearchLimits& limits, uint32_t budget,
                 uint32_t started, uint64_t nodes) {
  SearchLimits line_limits = limits;
  line_limits.depth = depth;
  line_limits.report_depth = MAX_ITERATIONS + 1;  // the lines are posted together
  for (int j = 0; j < k && line_limits.banned_count < MAX_MOVES; ++j)
    line_limits.banned[line_limits.banned_count++] = found[j].result.line.path[1];
  if (budget != 0) {
    const uint32_t spent = search_clock() - started;
    if (spent >= budget) return false;
    line_limits.move_time = budget - spent;
  }
  if (limits.nodes != 0) {
    if (nodes >= limits.nodes) return false;
    line_limits.nodes = limits.nodes - nodes;
  }
  set_search_limits(line_limits);
  // The line goes on from its own previous iteration, with that iteration's window.
  FoundLine& mine = found[k];
  search_state.kept_variation = mine.depth > 0 ? mine.result.line : PvRecord{};
  search_state.kept_variation.path_depth = static_cast<uint8_t>(mine.depth);
  search_state.previous_result = mine.result.score;
  search_state.last_value = mine.result.score;
  const int score = iterate(side, SEARCH_NORMAL, 0);
  if (stopped()) return false;
  mine.result.score = score;
  mine.result.line = main_tree->pv[0];
  mine.depth = depth;
  return true;
}

// The time a normal search of the game position would get.
uint32_t time_budget() {
  allocate_time(SEARCH_NORMAL);
  return std::max<uint32_t>(time_control.time_limit, 1);
}

}  // namespace

int multi_pv_count() {
  return found_count;
}

const MultiPvLine& multi_pv_line(int index) {
  return found[index].result;
}

int choose_lines(int side, int lines, Move* move) {
  found_count = 0;
  lines = std::clamp(lines, MIN_MULTI_PV, MAX_MULTI_PV);
  search_state.kept_variation = PvRecord{};
  build_root_move_list(side);
  lines = std::min(lines, search_state.root_move_count);
  if (lines <= 1) return choose_move(side, move);

  const SearchLimits limits = engine_settings.search_limits;
  const uint32_t started = search_clock();
  // The time for all lines together, in hundredths; 0 without a clock, or while pondering (a
  // ponder hit starts the clock, and the time spent pondering counts).
  uint32_t budget = 0;
  const bool clocked = !limits.untimed;
  if (clocked && !search_state.pondering.load()) budget = time_budget();
  // No line search is a game move: the book stays out and a single root move left for the
  // last line does not end the search (both hold for the book's own searches too).
  const int book_was = search_state.book_search.exchange(1);
  if (!search_state.pondering.load()) search_state.timed_search = limits.untimed ? 0 : 1;
  found_count = lines;
  for (int k = 0; k < lines; ++k) found[k] = FoundLine{{0, PvRecord{}}, 0};

  uint64_t nodes = 0;
  const int last_depth =
      std::min({MAX_ITERATIONS, limits.depth, engine_settings.max_search_depth.load()});
  for (int depth = 1; depth <= std::max(last_depth, 1); ++depth) {
    bool finished = true;
    for (int k = 0; k < lines && finished; ++k) {
      if (clocked && budget == 0 && !search_state.pondering.load()) {
        search_state.book_search = book_was;
        budget = time_budget();
        search_state.book_search = 1;
      }
      finished = deepen_line(side, k, depth, limits, budget, started, nodes);
      nodes += main_tree->nodes;
    }
    sort_lines();
    if (!finished) break;
    if (depth >= limits.report_depth) post_lines(side, depth, nodes, started);
    if (budget != 0 && search_clock() - started >= budget) break;
  }

  search_state.book_search = book_was;
  set_search_limits(limits);
  int result = found[0].result.score;
  if (found[0].depth > 0) {
    main_tree->pv[0] = found[0].result.line;
  } else if (!ensure_playable_line(side)) {
    result = NO_LEGAL_MOVE_SCORE;
  }
  const bool playable = main_tree->pv[0].path_length >= 1;
  search_state.kept_variation = main_tree->pv[0];
  search_state.previous_result = result;
  if (result > MATE_BOUND || result < -MATE_BOUND) search_state.last_mate_value = result;
  search_state.timed_search = 0;
  *move = playable ? main_tree->pv[0].path[1] : NO_MOVE;
  return result;
}
