// A limited level's move on the thread that searches: its lines, one of them within its margin,
// and time taken over the move.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/engine.h"

namespace {

// How often the wait for the minimum think time looks for a stop.
constexpr auto WAIT_STEP = std::chrono::milliseconds(10);

}  // namespace

void Engine::report_level_line(int side, int depth, uint32_t started) {
  EngineObserver* observer = shared_->observer;
  Worker& main = main_worker();
  if (observer == nullptr || depth < main.limits.report_depth) return;
  const PvRecord& line = main.stack.pv[0];
  const int score = shared_->memory.previous_result;
  const uint64_t nodes = lines_nodes_;
  observer->line(pv_info_of(line, depth, score, side, nodes));
  const uint32_t elapsed = search_clock(&main) - started;
  observer->stats(
      SearchStats{side, depth, line.path[1], score, kilonodes_per_second(nodes, elapsed)});
}

int Engine::choose_at_level(int side, Level level, Move* move) {
  const auto started = std::chrono::steady_clock::now();
  const LevelPlay& play = level_play(level);
  Worker& main = main_worker();
  SearchControl& control = shared_->control;
  SearchMemory& memory = shared_->memory;
  SearchLimits& limits = main.limits;
  limits.depth = std::min(limits.depth, level_move_depth(play, level_random_()));
  limits.nodes = limits.nodes == 0 ? play.nodes : std::min(limits.nodes, play.nodes);
  // The lines it weighs are its own business: only the one it plays is reported.
  const int report_depth = limits.report_depth;
  limits.report_depth = MAX_ITERATIONS + 1;
  // The wait never takes more than the time the move would get at full strength.
  const bool timed = !limits.untimed && !control.pondering.load();
  const uint32_t budget = timed ? time_budget() : 0;

  // The book stays out: the level's own choices vary the openings, at its own strength.
  const uint32_t search_started = search_clock(&main);
  int score = choose_lines_here(side, play.lines, move, 0);
  main.limits.report_depth = report_depth;
  int scores[MAX_MULTI_PV];
  int count = 0;
  for (; count < found_count_ && found_[count].depth > 0; ++count)
    scores[count] = found_[count].result.score;
  if (count > 1) {
    const int k = pick_line(scores, count, play.margin, static_cast<uint32_t>(level_random_()));
    const MultiPvLine& chosen = found_[k].result;
    main.stack.pv[0] = chosen.line;
    memory.kept_variation = chosen.line;
    memory.previous_result = chosen.score;
    score = chosen.score;
    *move = chosen.line.path[1];
  }
  if (count > 0) report_level_line(side, found_[0].depth, search_started);

  const auto least = std::chrono::milliseconds(10 * std::min(LEVEL_MIN_THINK, budget));
  while (timed && std::chrono::steady_clock::now() - started < least &&
         !control.stop_requested.load())
    std::this_thread::sleep_for(WAIT_STEP);
  return score;
}
