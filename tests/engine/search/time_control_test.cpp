// Time allocation and the clock rules, on an injected clock.
#include "clock_fixture.h"

namespace {

class AllocationTest : public SearchTest {
 protected:
  void TearDown() override {
    search_state.out_of_book_moves = 0;
    search_state.move_number = 1;
    SearchTest::TearDown();
  }
};

TEST_F(AllocationTest, WholeGameWithoutIncrement) {
  set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  allocate_time(SEARCH_NORMAL);
  EXPECT_EQ(time_control.time_limit, 2399u);       // (60000 - 4 move overheads of 5) / 25
  EXPECT_EQ(time_control.hard_time_limit, 7197u);  // at most three times the target
  allocate_time(SEARCH_PREDICTION);
  EXPECT_EQ(time_control.time_limit, 239u);
  EXPECT_EQ(time_control.hard_time_limit, 717u);
}

// Without moves to go every move gets a twenty-fifth of the clock (less a reserve of four move
// overheads) plus the increment, and never more than half the clock: a low clock with an
// increment is spent, not hoarded.
TEST_F(AllocationTest, ClockWithoutMovesToGo) {
  struct Case {
    const char* name;
    uint32_t remaining;
    int increment;
    int operation;
    int out_of_book;
    uint32_t limit;
    uint32_t hard;
  };
  const Case cases[] = {
      {"6 s + 60 ms, as a match program gives it", 600, 6, 0, 5, 29, 87},
      {"60 s + 1 s", 6000, 100, 0, 5, 339, 1017},
      {"10 s + 3 s", 1000, 300, 0, 5, 339, 490},
      {"10 s + 3 s early in the game: 20 % more", 1000, 300, 0, 1, 406, 490},
      {"20 s + 3 s", 2000, 300, 0, 5, 379, 874},
      {"an increment beyond the clock: half the clock", 200, 1000, 0, 5, 90, 90},
      {"the operation time widens the reserve", 6000, 0, 50, 5, 231, 693},
      {"an empty clock still moves", 0, 0, 0, 5, 1, 1},
  };
  for (const Case& c : cases) {
    set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, c.increment, c.operation);
    time_control.time_remaining = c.remaining;
    search_state.out_of_book_moves = c.out_of_book;
    allocate_time(SEARCH_NORMAL);
    EXPECT_EQ(time_control.time_limit, c.limit) << c.name;
    EXPECT_EQ(time_control.hard_time_limit, c.hard) << c.name;
  }
}

TEST_F(AllocationTest, ControlPeriods) {
  set_time_control(TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  allocate_time(SEARCH_NORMAL);
  EXPECT_EQ(time_control.time_limit, 9000u);
  EXPECT_EQ(time_control.hard_time_limit, 27000u);
}

TEST_F(AllocationTest, NoDivisionByZeroAndAlwaysSomeTime) {
  struct Case {
    const char* name;
    TimeControlSettings settings;
  };
  const Case cases[] = {
      {"no time limit", {TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"periods without moves", {TIME_STYLE_PERIODS, 0, 0, 600, 0, 300, 0, 0, 0}},
      {"second period without moves", {TIME_STYLE_PERIODS, 0, 0, 600, 1, 300, 0, 0, 0}},
      {"operation time beyond the clock", {TIME_STYLE_TOTAL, 10, 40, 0, 0, 0, 0, 0, 500}},
      {"empty clock", {TIME_STYLE_TOTAL, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"unknown style", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Whatever an earlier game left in the clocks (a style without a limit keeps them).
    set_time_control(TIME_STYLE_PERIODS, 0, 0, 0, 0, 0, 0, 0, 0);
    const TimeControlSettings& s = c.settings;
    set_time_control(s.style, s.total_time, s.total_moves, s.first_time, s.first_moves,
                     s.second_time, s.second_moves, s.increment, s.operation);
    if (c.settings.first_moves == 1) {  // on into the second period, which has no moves
      testing::internal::CaptureStdout();
      charge_move_time(100, 1);
      testing::internal::GetCapturedStdout();
    }
    for (int type : {SEARCH_NORMAL, SEARCH_PREDICTION}) {
      allocate_time(type);
      EXPECT_GE(time_control.time_limit, 1u) << c.name;
      EXPECT_LT(time_control.time_limit, 1000000u) << c.name;
      EXPECT_LT(time_control.hard_time_limit, 1000000u) << c.name;
    }
  }
  set_time_control(TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
  allocate_time(SEARCH_NORMAL);
  EXPECT_EQ(time_control.time_limit, UNLIMITED_STYLE_MOVE_TIME);
  EXPECT_EQ(time_control.hard_time_limit, 3 * UNLIMITED_STYLE_MOVE_TIME);
}

TEST_F(AllocationTest, FixedMoveTimeReplacesTheClock) {
  set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  change_search_limits([&](SearchLimits& limits) { limits.move_time = 250; });
  allocate_time(SEARCH_NORMAL);
  EXPECT_EQ(time_control.time_limit, 250u);
  EXPECT_EQ(time_control.hard_time_limit, 250u);
}

// check_time's rules, with the search state set by hand.
class ClockRuleTest : public ClockedTest {
 protected:
  void SetUp() override {
    ClockedTest::SetUp();
    set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
    main_tree->nodes = 0;
    time_control.search_start = static_cast<uint32_t>(clock_base.load());
    time_control.time_limit = 1000;
    time_control.hard_time_limit = 3000;
    search_state.root_move_count = 20;
    for (int i = 0; i < search_state.root_move_count; ++i)
      search_state.root_moves[i] = RootMove{0, 0, 0};
    search_state.iteration_depth = 6;
    search_state.root_alpha = -100;
    search_state.root_beta = 100;
    search_state.root_value = 40;
    search_state.last_value = 30;
    search_state.easy_move = 0;
  }
  void TearDown() override {
    search_state.root_move_count = 0;
    ClockedTest::TearDown();
  }
  void elapse(int hundredths) {
    main_tree->nodes = static_cast<uint64_t>(hundredths) * NODES_PER_HUNDREDTH;
  }
};

TEST_F(ClockRuleTest, StopsAndGoesOnAsTheRulesSay) {
  struct Case {
    const char* name;
    int elapsed, depth, moves, ponder, easy, score, busy, expected;
    uint32_t hard = 3000;
  };
  const Case cases[] = {
      {"past the hard limit", 1201, 6, 20, 0, 0, 40, 0, 1, 1200},
      {"at the hard limit", 1200, 6, 20, 0, 0, 40, 0, 0, 1200},
      {"shallow iterations always go on", 5000, 2, 20, 0, 0, 40, 0, 0},
      {"pondering is untimed", 5000, 6, 20, 1, 0, 40, 0, 0},
      {"a single reply ends deep iterations", 0, 5, 1, 0, 0, 40, 0, 1},
      {"a single reply while pondering", 0, 5, 1, 1, 0, 40, 0, 0},
      {"easy move after a third", 334, 6, 20, 0, 1, 40, 0, 1},
      {"easy move before a third", 332, 6, 20, 0, 1, 40, 0, 0},
      {"before the target", 999, 6, 20, 0, 0, 40, 1, 0},
      {"target reached, score holds, root busy", 1500, 6, 20, 0, 0, 40, 1, 1},
      {"target reached, score holds, inside a move", 1500, 6, 20, 0, 0, 40, 0, 0},
      {"twice the target, score holds", 2001, 6, 20, 0, 0, 40, 0, 1},
      {"score dropped, time left", 1500, 6, 20, 0, 0, -500, 1, 0},
      {"score dropped, three times the target", 3000, 6, 20, 0, 0, -500, 0, 1, 4000},
  };
  for (const Case& c : cases) {
    elapse(c.elapsed);
    search_state.iteration_depth = c.depth;
    search_state.root_move_count = c.moves;
    search_state.pondering = c.ponder;
    search_state.easy_move = c.easy;
    search_state.root_value = c.score;
    time_control.hard_time_limit = c.hard;
    EXPECT_EQ(check_time(c.busy), c.expected) << c.name;
  }
  search_state.pondering = 0;
}

TEST_F(ClockedTest, FortyMovesInFiveMinutesKeepTheirLimits) {
  // The engine plays both sides, as in auto play (each think plays its own move, so no think
  // gets an opponent's move); Red's moves run on the engine's clock.
  set_time_control(TIME_STYLE_TOTAL, 300, 40, 0, 0, 0, 0, 0, 0);
  set_board(initial_position);
  tt_clear();
  reset_search_memory();
  ThinkRequest request;
  int red_moves = 0;
  for (int ply = 0; red_moves < 40 && ply < 200; ++ply) {
    request.side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
    const uint32_t before = time_control.time_remaining;
    const int start = settle_clock();
    think_thread(&request);
    const int used = settle_clock() - start;
    main_tree->nodes = 0;
    if (request.game_over) break;
    ASSERT_NE(request.best_move, NO_MOVE);
    if (request.side == SIDE_BLACK) {
      charge_move_time(used, 0);
      continue;
    }
    ++red_moves;
    EXPECT_LE(used, static_cast<int>(time_control.hard_time_limit) + clock_look_slack())
        << "move " << red_moves;
    EXPECT_LT(static_cast<uint32_t>(used), before) << "move " << red_moves;
    testing::internal::CaptureStdout();  // the control is reached after the fortieth move
    charge_move_time(used, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_GT(time_control.time_remaining, 0u) << "the clock ran out at move " << red_moves;
  }
  EXPECT_GE(red_moves, 30);  // the game lasted long enough to count
}

}  // namespace
