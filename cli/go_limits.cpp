#include "cli/go_limits.h"

#include <algorithm>

namespace {

// Milliseconds to the engine's hundredths; a clock below zero (a GUI may send one once the
// flag has fallen) counts as empty.
uint32_t hundredths(long long ms) {
  return static_cast<uint32_t>(std::clamp<long long>(ms / 10, 0, UINT32_MAX));
}

void set_clock(Engine& engine, const GoLimits& limits) {
  const uint32_t own = hundredths(limits.time_ms);
  const uint32_t opponent = limits.opponent_time_ms < 0 ? own : hundredths(limits.opponent_time_ms);
  const int increment = static_cast<int>(hundredths(limits.increment_ms));
  if (limits.moves_to_go > 0) {
    // A control period of moves_to_go moves in the remaining time; the period after it is
    // not known, so it is planned like this one.
    engine.set_time_control(TimeControlSettings{TIME_STYLE_PERIODS, 0, 0, 0, limits.moves_to_go, 0,
                                                limits.moves_to_go, increment, 0});
  } else {
    engine.set_time_control(TimeControlSettings{TIME_STYLE_TOTAL, 0, 0, 0, 0, 0, 0, increment, 0});
  }
  engine.set_clock_times(own, opponent);
}

}  // namespace

void apply_go_limits(Engine& engine, const GoLimits& limits) {
  const bool limited = limits.clock || limits.move_time_ms > 0 || limits.nodes > 0;
  SearchLimits search = engine.settings().search_limits;
  search.depth = limits.depth > 0 ? std::min(limits.depth, MAX_ITERATIONS)
                 : limited        ? MAX_ITERATIONS
                                  : UNLIMITED_SEARCH_DEPTH;
  search.nodes = limits.nodes;
  search.move_time = 0;
  search.untimed = 0;
  if (limits.move_time_ms > 0) {
    search.move_time = std::max<uint32_t>(1, hundredths(limits.move_time_ms));
  } else if (limits.clock) {
    set_clock(engine, limits);
  } else {
    search.untimed = 1;
  }
  engine.set_search_limits(search);
}
