// Time allocation and the clock rules, on an injected clock.
#include "clock_fixture.h"

namespace {

class AllocationTest : public SearchTest {
 protected:
  // The main worker's time for a search of `kind` starting now, from the engine's clocks.
  void allocate(SearchKind kind) {
    ready_worker();
    allocate_time(worker(), kind);
  }
};

TEST_F(AllocationTest, WholeGameWithoutIncrement) {
  set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  allocate(SearchKind::NORMAL);
  EXPECT_EQ(worker()->time_limit, 2399u);       // (60000 - 4 move overheads of 5) / 25
  EXPECT_EQ(worker()->hard_time_limit, 7197u);  // at most three times the target
  allocate(SearchKind::PREDICTION);
  EXPECT_EQ(worker()->time_limit, 239u);
  EXPECT_EQ(worker()->hard_time_limit, 717u);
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
    engine().set_clock_times(c.remaining, engine().clocks().opponent_time);
    control().out_of_book_moves = c.out_of_book;
    allocate(SearchKind::NORMAL);
    EXPECT_EQ(worker()->time_limit, c.limit) << c.name;
    EXPECT_EQ(worker()->hard_time_limit, c.hard) << c.name;
  }
}

TEST_F(AllocationTest, ControlPeriods) {
  set_time_control(TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  allocate(SearchKind::NORMAL);
  EXPECT_EQ(worker()->time_limit, 9000u);
  EXPECT_EQ(worker()->hard_time_limit, 27000u);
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
    engine().set_time_control(s);
    if (c.settings.first_moves == 1) {  // on into the second period, which has no moves
      testing::internal::CaptureStdout();
      engine().charge_move_time(100, EngineClock::OWN);
      testing::internal::GetCapturedStdout();
    }
    for (SearchKind kind : {SearchKind::NORMAL, SearchKind::PREDICTION}) {
      allocate(kind);
      EXPECT_GE(worker()->time_limit, 1u) << c.name;
      EXPECT_LT(worker()->time_limit, 1000000u) << c.name;
      EXPECT_LT(worker()->hard_time_limit, 1000000u) << c.name;
    }
  }
  set_time_control(TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0);
  allocate(SearchKind::NORMAL);
  EXPECT_EQ(worker()->time_limit, UNLIMITED_STYLE_MOVE_TIME);
  EXPECT_EQ(worker()->hard_time_limit, 3 * UNLIMITED_STYLE_MOVE_TIME);
}

TEST_F(AllocationTest, FixedMoveTimeReplacesTheClock) {
  set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  engine().change_search_limits([&](SearchLimits& limits) { limits.move_time = 250; });
  allocate(SearchKind::NORMAL);
  EXPECT_EQ(worker()->time_limit, 250u);
  EXPECT_EQ(worker()->hard_time_limit, 250u);
}

// check_time's rules, with the search state set by hand.
class ClockRuleTest : public ClockedTest {
 protected:
  void SetUp() override {
    ClockedTest::SetUp();
    set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
    ready_worker();
    worker()->nodes = 0;
    worker()->search_start = static_cast<uint32_t>(clock_base.load());
    worker()->time_limit = 1000;
    worker()->hard_time_limit = 3000;
    worker()->root_move_count = 20;
    for (int i = 0; i < worker()->root_move_count; ++i) worker()->root_moves[i] = RootMove{0, 0, 0};
    worker()->iteration_depth = 6;
    worker()->root_alpha = -100;
    worker()->root_beta = 100;
    worker()->root_value = 40;
    worker()->last_value = 30;
    worker()->easy_move = 0;
  }
  void TearDown() override {
    worker()->root_move_count = 0;
    ClockedTest::TearDown();
  }
  void elapse(int hundredths) {
    worker()->nodes = static_cast<uint64_t>(hundredths) * NODES_PER_HUNDREDTH;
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
    worker()->iteration_depth = c.depth;
    worker()->root_move_count = c.moves;
    control().pondering = c.ponder;
    worker()->easy_move = c.easy;
    worker()->root_value = c.score;
    worker()->hard_time_limit = c.hard;
    EXPECT_EQ(check_time(worker(), c.busy), c.expected) << c.name;
  }
  control().pondering = 0;
}

TEST_F(ClockedTest, FortyMovesInFiveMinutesKeepTheirLimits) {
  // The engine plays both sides, as in auto play (each think plays its own move, so no think
  // gets an opponent's move); Red's moves run on the engine's clock.
  set_time_control(TIME_STYLE_TOTAL, 300, 40, 0, 0, 0, 0, 0, 0);
  engine().set_board(initial_position);
  engine().clear_hash();
  engine().forget_searches();
  ThinkRequest request;
  int red_moves = 0;
  for (int ply = 0; red_moves < 40 && ply < 200; ++ply) {
    request.side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
    const uint32_t before = engine().clocks().time_remaining;
    const int start = settle_clock();
    request = think(request);
    const int used = settle_clock() - start;
    worker()->nodes = 0;
    if (request.game_over) break;
    ASSERT_NE(request.best_move, NO_MOVE);
    if (request.side == SIDE_BLACK) {
      engine().charge_move_time(used, EngineClock::OPPONENT);
      continue;
    }
    ++red_moves;
    EXPECT_LE(used, static_cast<int>(worker()->hard_time_limit) + clock_look_slack())
        << "move " << red_moves;
    EXPECT_LT(static_cast<uint32_t>(used), before) << "move " << red_moves;
    testing::internal::CaptureStdout();  // the control is reached after the fortieth move
    engine().charge_move_time(used, EngineClock::OWN);
    testing::internal::GetCapturedStdout();
    ASSERT_GT(engine().clocks().time_remaining, 0u) << "the clock ran out at move " << red_moves;
  }
  EXPECT_GE(red_moves, 30);  // the game lasted long enough to count
}

}  // namespace
