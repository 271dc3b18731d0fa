// A protocol's clock becomes the engine's own time control, whose rules then size the move.
#include "cli/go_limits.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/search/time_control.h"

namespace {

struct LimitsCase {
  const char* name;
  GoLimits limits;
  int style;           // the time control's style, when a clock is given
  uint32_t remaining;  // the engine's own time, hundredths
  int moves_to_go;
  uint32_t time_limit;  // what allocate_time then gives this move
  int untimed, depth;
  uint32_t move_time;
};

TEST(GoLimits, ClocksBecomeTheEnginesTimeControl) {
  GoLimits sudden_death;
  sudden_death.clock = true;
  sudden_death.time_ms = 600000;
  GoLimits periods = sudden_death;
  periods.time_ms = 60000;
  periods.moves_to_go = 20;
  GoLimits fixed;
  fixed.move_time_ms = 2500;
  GoLimits deep;
  deep.depth = 50;
  GoLimits short_increment;  // as a match program sends it: 6 s + 60 ms a move
  short_increment.clock = true;
  short_increment.time_ms = 6000;
  short_increment.increment_ms = 60;
  short_increment.opponent_time_ms = 6000;
  GoLimits too_deep;
  too_deep.depth = MAX_ITERATIONS + 1;
  GoLimits nodes;
  nodes.nodes = 100000;

  const LimitsCase cases[] = {
      // 600 s for the game: a twenty-fifth of it, less a reserve of four move overheads.
      {"sudden death", sudden_death, TIME_STYLE_TOTAL, 60000, 0, 2399, 0, MAX_ITERATIONS, 0},
      // A short clock with an increment is spent, not hoarded: (600 - 20) / 25 + 6.
      {"short increment", short_increment, TIME_STYLE_TOTAL, 600, 0, 29, 0, MAX_ITERATIONS, 0},
      // 60 s for 20 moves: an even share.
      {"periods", periods, TIME_STYLE_PERIODS, 6000, 20, 300, 0, MAX_ITERATIONS, 0},
      {"move time", fixed, 0, 0, 0, 250, 0, MAX_ITERATIONS, 250},
      {"depth", deep, 0, 0, 0, 0, 1, 50, 0},
      {"beyond the deepest iteration", too_deep, 0, 0, 0, 0, 1, MAX_ITERATIONS, 0},
      // Nodes end this search, not a depth.
      {"nodes", nodes, 0, 0, 0, 0, 1, MAX_ITERATIONS, 0},
      // Nothing ends this one but a depth of its own.
      {"no limit", GoLimits{}, 0, 0, 0, 0, 1, UNLIMITED_SEARCH_DEPTH, 0},
  };
  Engine engine;
  ASSERT_TRUE(engine.ready());
  for (const LimitsCase& c : cases) {
    engine.forget_searches();
    engine.set_time_control(NO_TIME_LIMIT_SETTINGS);
    apply_go_limits(engine, c.limits);
    const SearchLimits& limits = engine.settings().search_limits;
    EXPECT_EQ(limits.untimed, c.untimed) << c.name;
    EXPECT_EQ(limits.depth, c.depth) << c.name;
    EXPECT_EQ(limits.move_time, c.move_time) << c.name;
    const TimeControl& clocks = engine.clocks();
    if (c.style) {
      EXPECT_EQ(clocks.style, c.style) << c.name;
      EXPECT_EQ(clocks.time_remaining, c.remaining) << c.name;
      EXPECT_EQ(clocks.moves_to_go, c.moves_to_go) << c.name;
    }
    if (c.time_limit) {
      // As a search the engine starts would plan it.
      Worker& worker = engine.main_worker();
      worker.limits = limits;
      engine.shared().clocks = clocks;
      allocate_time(&worker, SearchKind::NORMAL);
      EXPECT_EQ(worker.time_limit, c.time_limit) << c.name;
    }
  }
}

}  // namespace
