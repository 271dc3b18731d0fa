/*
 * Checks how time-control settings fill the engine's clocks and how charging a move's time changes
 * them. Settings given in seconds land on the clocks in hundredths. In period play the fortieth
 * own move rolls both clocks into the next period. An overcharge empties a clock before any
 * increment or operation time is applied.
 */
#include <gtest/gtest.h>

#include "engine/search/log.h"
#include "engine/search/time_control.h"

namespace {

// The settings in their record order.
void set_clocks(TimeControl* clocks, int style, int total_time, int total_moves, int first_time,
                int first_moves, int second_time, int second_moves, int increment, int operation) {
  set_time_control(clocks,
                   TimeControlSettings{style, total_time, total_moves, first_time, first_moves,
                                       second_time, second_moves, increment, operation});
}

void charge(TimeControl* clocks, int used, EngineClock clock) {
  charge_move_time(clocks, used, clock, EngineLog());
}

TEST(TimeCharge, SettingsFillBothClocks) {
  TimeControl time_control;
  set_clocks(&time_control, TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(time_control.single_period, 1);
  // 600 seconds become 60000 hundredths, on the opponent's clock as well.
  EXPECT_EQ(time_control.time_remaining, 60000u);
  EXPECT_EQ(time_control.opponent_time, 60000u);
  set_clocks(&time_control, TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  EXPECT_EQ(time_control.single_period, 0);
  EXPECT_EQ(time_control.moves_to_go, 40);
  // 3600 s and 1800 s become 360000 and 180000 hundredths.
  EXPECT_EQ(time_control.period_time, 360000u);
  EXPECT_EQ(time_control.next_period_time, 180000u);
  // No time limit: the clocks keep what they held.
  set_clocks(&time_control, TIME_STYLE_NONE, 100, 0, 0, 0, 0, 0, 0, 0);
  // This is the 360000 left by the period setup above, so the period style puts the first period's
  // time on the own clock.
  EXPECT_EQ(time_control.time_remaining, 360000u);
}

TEST(TimeCharge, FortiethOwnMoveReachesTheControl) {
  TimeControl time_control;
  set_clocks(&time_control, TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  time_control.control_reached = 0;
  testing::internal::CaptureStdout();
  // Thirty-nine charges of 100 leave one move before the control.
  for (int i = 0; i < 39; ++i) charge(&time_control, 100, EngineClock::OWN);
  EXPECT_EQ(time_control.control_reached, 0);
  charge(&time_control, 100, EngineClock::OWN);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "time control reached\n");
  EXPECT_EQ(time_control.control_reached, 1);
  EXPECT_EQ(time_control.moves_to_go, 20);
  // The own clock loses 40 × 100 = 4000 and gains the second period's 180000. The opponent's
  // clock, never charged here, gains the same 180000.
  EXPECT_EQ(time_control.time_remaining, 360000u - 4000u + 180000u);
  EXPECT_EQ(time_control.opponent_time, 360000u + 180000u);
}

TEST(TimeCharge, OverchargeEmptiesTheClockBeforeBonusAndOperationTime) {
  TimeControl time_control;
  set_clocks(&time_control, TIME_STYLE_TOTAL, 10, 0, 0, 0, 0, 0, 300, 0);
  charge(&time_control, 5000, EngineClock::OWN);
  // 1000 hundredths less 5000 stops at 0, and only then is the 300 added.
  EXPECT_EQ(time_control.time_remaining, 300u);  // emptied, then the increment
  charge(&time_control, 5000, EngineClock::OPPONENT);
  EXPECT_EQ(time_control.opponent_time, 300u);
  // The operation time never takes a clock below zero.
  set_clocks(&time_control, TIME_STYLE_TOTAL, 1, 0, 0, 0, 0, 0, 0, 500);
  // 100 less 50 leaves 50, which is less than the operation time of 500, so the clock stops at
  // zero.
  charge(&time_control, 50, EngineClock::OWN);
  EXPECT_EQ(time_control.time_remaining, 0u);
}

}  // namespace
