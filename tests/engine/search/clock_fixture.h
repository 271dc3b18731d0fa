#pragma once
// A clock for the search tests that runs with the search itself: every NODES_PER_HUNDREDTH
// nodes of the engine's search are one hundredth of a second. The search reads it on its own
// thread; other threads read the last value it handed out.

#include <atomic>

#include "search_fixture.h"

constexpr int NODES_PER_HUNDREDTH = 100;

class ClockedTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    clock_base = 1000000;
    clock_last_read = 0;
    clock_at_comparison = 0;
    engine().set_clock([this](ClockKind) { return node_clock(); });
  }
  // Moves the clock on past the search that has just ended (its nodes are spent time).
  int settle_clock() {
    const int now = clock_base + static_cast<int>(engine().nodes() / NODES_PER_HUNDREDTH);
    clock_base = now;
    return now;
  }
  // The most the clock can run past a limit before the search looks at it again.
  int clock_look_slack() { return memory().time_check_interval / 2 / NODES_PER_HUNDREDTH + 10; }

  std::atomic<int> clock_base{0};       // the time at which the current search began
  std::atomic<int> clock_last_read{0};  // the last value the search read
  // The clock at the first look after a ponder search compared the opponent's move, 0 before.
  std::atomic<int> clock_at_comparison{0};

 private:
  int node_clock() {
    const int now = clock_base.load() + static_cast<int>(engine().nodes() / NODES_PER_HUNDREDTH);
    clock_last_read = now;
    if (control().ponder_compared.load() && clock_at_comparison.load() == 0)
      clock_at_comparison = now;
    return now;
  }
};
