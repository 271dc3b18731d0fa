#include <gtest/gtest.h>

#include "engine/search/time_control.h"

namespace {

TEST(TimeCharge, SettingsFillBothClocks) {
  set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(time_control.single_period, 1);
  EXPECT_EQ(time_control.time_remaining, 60000u);
  EXPECT_EQ(time_control.opponent_time, 60000u);
  set_time_control(TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  EXPECT_EQ(time_control.single_period, 0);
  EXPECT_EQ(time_control.moves_to_go, 40);
  EXPECT_EQ(time_control.period_time, 360000u);
  EXPECT_EQ(time_control.next_period_time, 180000u);
  // No time limit: the clocks keep what they held.
  set_time_control(TIME_STYLE_NONE, 100, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(time_control.time_remaining, 360000u);
}

TEST(TimeCharge, FortiethOwnMoveReachesTheControl) {
  set_time_control(TIME_STYLE_PERIODS, 0, 0, 3600, 40, 1800, 20, 0, 0);
  time_control.control_reached = 0;
  testing::internal::CaptureStdout();
  for (int i = 0; i < 39; ++i) charge_move_time(100, 1);
  EXPECT_EQ(time_control.control_reached, 0);
  charge_move_time(100, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "time control reached\n");
  EXPECT_EQ(time_control.control_reached, 1);
  EXPECT_EQ(time_control.moves_to_go, 20);
  EXPECT_EQ(time_control.time_remaining, 360000u - 4000u + 180000u);
  EXPECT_EQ(time_control.opponent_time, 360000u + 180000u);
}

TEST(TimeCharge, OverchargeEmptiesTheClockBeforeBonusAndOperationTime) {
  set_time_control(TIME_STYLE_TOTAL, 10, 0, 0, 0, 0, 0, 300, 0);
  charge_move_time(5000, 1);
  EXPECT_EQ(time_control.time_remaining, 300u);  // emptied, then the increment
  charge_move_time(5000, 0);
  EXPECT_EQ(time_control.opponent_time, 300u);
  // The operation time never takes a clock below zero.
  set_time_control(TIME_STYLE_TOTAL, 1, 0, 0, 0, 0, 0, 0, 500);
  charge_move_time(50, 1);
  EXPECT_EQ(time_control.time_remaining, 0u);
}

}  // namespace
