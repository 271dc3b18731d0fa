#include "engine/search/time_control.h"

#include "engine/search/log.h"

TimeControlSettings time_settings{TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0};

int tc_style = TIME_STYLE_NONE;
int tc_single_period = 0;
int tc_period_moves = 0;
int tc_moves_to_go = 0;
uint32_t tc_period_time = 0;
uint32_t tc_time_remaining = 0;
uint32_t tc_opponent_time = 0;
int tc_next_period_moves = 0;
uint32_t tc_next_period_time = 0;
int tc_move_bonus = 0;
uint32_t tc_operation_time = 0;
uint32_t tc_safety_margin = SAFETY_MARGIN;
std::atomic<int> tc_control_reached{0};
uint32_t last_move_time = 0;

uint32_t time_limit = 0;
uint32_t hard_time_limit = 0;
uint32_t search_start = 0;
int time_check_interval = 10000;
int nodes_per_second = 10000;

namespace {

constexpr int LOG_TIME_CONTROL = 0xFFF;

// A clock never runs below zero: a negative bonus or the operation time stop at empty.
uint32_t add_to_clock(uint32_t clock, int64_t amount) {
  const int64_t sum = static_cast<int64_t>(clock) + amount;
  return sum < 0 ? 0 : static_cast<uint32_t>(sum);
}

}  // namespace

void set_time_control(int style, int total_time, int total_moves, int first_time, int first_moves,
                      int second_time, int second_moves, int increment, int operation) {
  tc_operation_time = static_cast<uint32_t>(operation);
  tc_move_bonus = increment;
  tc_style = style;
  if (style == TIME_STYLE_PERIODS) {
    tc_single_period = 0;
    tc_period_moves = tc_moves_to_go = first_moves;
    tc_period_time = tc_time_remaining = tc_opponent_time = static_cast<uint32_t>(first_time) * 100;
    tc_next_period_moves = second_moves;
    tc_next_period_time = static_cast<uint32_t>(second_time) * 100;
  } else if (style == TIME_STYLE_TOTAL) {
    tc_single_period = 1;
    tc_period_moves = tc_moves_to_go = total_moves;
    tc_period_time = tc_time_remaining = tc_opponent_time = static_cast<uint32_t>(total_time) * 100;
  }
  tc_safety_margin = SAFETY_MARGIN;
  time_limit = 0;
  hard_time_limit = 0;
  last_move_time = 0;
}

void set_time_control_from_settings() {
  const TimeControlSettings& s = time_settings;
  set_time_control(s.style, s.total_time, s.total_moves, s.first_time, s.first_moves, s.second_time,
                   s.second_moves, s.increment, s.operation);
}

void charge_move_time(int used, int clock) {
  const uint32_t charge = used < 0 ? 0 : static_cast<uint32_t>(used);
  if (clock == 1) {
    tc_moves_to_go -= 1;
    tc_time_remaining -= charge < tc_time_remaining ? charge : tc_time_remaining;
    if (tc_moves_to_go == 0) {
      tc_control_reached = 1;
      tc_moves_to_go = tc_next_period_moves;
      tc_time_remaining += tc_next_period_time;
      tc_opponent_time += tc_next_period_time;
      engine_log(LOG_TIME_CONTROL, "time control reached\n");
    }
    if (tc_move_bonus != 0) tc_time_remaining = add_to_clock(tc_time_remaining, tc_move_bonus);
    if (tc_operation_time != 0) {
      tc_time_remaining = add_to_clock(tc_time_remaining, -static_cast<int64_t>(tc_operation_time));
    }
  } else {
    tc_opponent_time -= charge < tc_opponent_time ? charge : tc_opponent_time;
    if (tc_move_bonus != 0) tc_opponent_time = add_to_clock(tc_opponent_time, tc_move_bonus);
  }
}
