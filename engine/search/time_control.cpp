#include "engine/search/time_control.h"

#include <algorithm>

#include "engine/search/clock.h"
#include "engine/search/iterate.h"
#include "engine/search/log.h"
#include "engine/search/search_state.h"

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

namespace {

constexpr int TYPE_PREDICTION = 2;
constexpr int BONUS_BOOST_MIN = 200;  // increments above 2 s earn 20 % in the opening
constexpr int BOOST_OUT_OF_BOOK_LIMIT = 2;
// Without moves to go the game is planned as this many more moves: a twenty-fifth of the clock
// plus the increment per move. (A fortieth, with the increment alone below 30 s, left most of
// the clock unused at the end of a game.)
constexpr int64_t SHARE_OF_CLOCK = 25;
// What a move costs beyond its search: the process round trip, the GUI's own handling.
constexpr int64_t MOVE_OVERHEAD = 5;
// The clock is never planned below this many move overheads (the operation time included).
constexpr int64_t RESERVED_OVERHEADS = 4;
constexpr uint32_t EASY_MOVE_MIN_LIMIT = 100;
constexpr uint32_t CLOCK_RESERVE = 500;

bool clock_limited() {
  return tc_style == TIME_STYLE_TOTAL || tc_style == TIME_STYLE_PERIODS;
}

// max(0, value) as an unsigned time.
uint32_t non_negative(int64_t value) {
  return value < 0 ? 0 : static_cast<uint32_t>(value);
}

int positive_moves(int moves) {
  return moves > 0 ? moves : PLANNED_MOVES_TO_GO;
}

}  // namespace

uint32_t search_clock() {
  return static_cast<uint32_t>(read_clock(1));
}

void allocate_time(int type) {
  if (search_limits.move_time > 0) {
    time_limit = hard_time_limit = search_limits.move_time;
    return;
  }
  const int64_t T = tc_time_remaining;
  const int64_t o = tc_operation_time;
  const int64_t b = tc_move_bonus;
  int64_t m = tc_moves_to_go;
  int64_t limit = 0, surplus = 0, hard = 0;

  if (!clock_limited()) {
    limit = UNLIMITED_STYLE_MOVE_TIME;
    hard = 3 * limit;
  } else if (tc_single_period) {
    // Only this move is spent before the increment comes: the target and the hard limit stay
    // within the clock less its reserve.
    const int64_t reserve = RESERVED_OVERHEADS * (MOVE_OVERHEAD + o);
    const int64_t spendable = std::max<int64_t>(0, T - reserve);
    limit = spendable / SHARE_OF_CLOCK + b;
    if (b > BONUS_BOOST_MIN && out_of_book_moves < BOOST_OUT_OF_BOOK_LIMIT) limit = limit * 6 / 5;
    limit = std::max<int64_t>(1, std::min(limit, spendable / 2));
    hard = std::max(limit, std::min({limit + spendable / 4, 3 * limit, spendable / 2}));
  } else {
    // The time left once the operation time of the remaining moves is set aside; the
    // arithmetic is signed so that a large operation time cannot wrap around.
    const int64_t usable = std::max<int64_t>(0, T - m * o);
    m = positive_moves(static_cast<int>(m));
    const int64_t average =
        move_number > tc_period_moves
            ? std::max<int64_t>(0, tc_next_period_time - m * o) /
                  positive_moves(tc_next_period_moves)
            : std::max<int64_t>(0, tc_period_time - m * o) / positive_moves(tc_period_moves);
    surplus = std::max<int64_t>(0, T - m * (average + o));
    const int64_t with_bonus = std::max<int64_t>(0, T + (b - o) * m) / m;
    limit = std::min(with_bonus, surplus < tc_safety_margin ? average : 2 * average);
    if (b > BONUS_BOOST_MIN && out_of_book_moves < BOOST_OUT_OF_BOOK_LIMIT) limit = limit * 6 / 5;
    if (limit <= 0) limit = 5;
    hard = limit + usable / 4 + surplus / 2;
    hard = std::min(hard, 3 * limit);
    hard = std::min(hard, T / 2);
  }
  if (limit <= 0) limit = 5;
  if (type == TYPE_PREDICTION) {
    limit /= 10;
    hard = 3 * limit;
  }
  if (clock_limited() && !tc_single_period)
    limit = std::min<int64_t>(
        limit, 3 * static_cast<int64_t>(tc_period_time) / positive_moves(tc_period_moves));
  if (limit <= 1) limit = 1;
  time_limit = non_negative(limit);
  hard_time_limit = non_negative(hard);
}

int check_time(int busy) {
  const int searched = searched_root_moves();
  if (root_move_count == 1 && !pondering && iteration_depth > 4) return 1;
  if (searched == 1) busy = 1;
  if (iteration_depth <= 2) return 0;
  if (pondering || search_limits.untimed) return 0;

  const uint32_t e = search_clock() - search_start;
  const uint32_t L = time_limit;
  if (e > hard_time_limit) return 1;
  if (easy_move && L > EASY_MOVE_MIN_LIMIT && e >= L / 3) return 1;
  if (e < L) return 0;

  const int score = root_value, last = last_value;
  const bool failed_low = root_move_count > 0 && (root_moves[0].status & ROOT_FAIL_LOW) != 0;
  if (score == root_alpha && !failed_low && searched == 1) return 1;
  if ((score >= last - 50 && !failed_low) || (score > 350 && score >= last - 80))
    return e > 2 * L ? 1 : busy;
  // Without a clock of its own (no time limit) the engine's remaining time is no bound.
  const bool time_left = !clock_limited() || e + CLOCK_RESERVE < tc_time_remaining;
  if (e < 2 * L && time_left) return 0;
  if ((score >= last - 67 && !failed_low) || score > 550) return busy;
  if (e >= 3 * L || !time_left) return 1;
  return 0;
}
