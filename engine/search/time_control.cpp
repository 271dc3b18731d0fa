#include "engine/search/time_control.h"

#include <algorithm>

#include "engine/search/iterate.h"
#include "engine/search/log.h"
#include "engine/search/worker.h"

namespace {

constexpr int LOG_TIME_CONTROL = 0xFFF;

// A clock never runs below zero: a negative bonus or the operation time stop at empty.
uint32_t add_to_clock(uint32_t clock, int64_t amount) {
  const int64_t sum = static_cast<int64_t>(clock) + amount;
  return sum < 0 ? 0 : static_cast<uint32_t>(sum);
}

}  // namespace

void set_time_control(TimeControl* clocks, const TimeControlSettings& settings) {
  TimeControl& time_control = *clocks;
  time_control.operation_time = static_cast<uint32_t>(settings.operation);
  time_control.move_bonus = settings.increment;
  time_control.style = settings.style;
  if (settings.style == TIME_STYLE_PERIODS) {
    time_control.single_period = 0;
    time_control.period_moves = time_control.moves_to_go = settings.first_moves;
    time_control.period_time = time_control.time_remaining = time_control.opponent_time =
        static_cast<uint32_t>(settings.first_time) * 100;
    time_control.next_period_moves = settings.second_moves;
    time_control.next_period_time = static_cast<uint32_t>(settings.second_time) * 100;
  } else if (settings.style == TIME_STYLE_TOTAL) {
    time_control.single_period = 1;
    time_control.period_moves = time_control.moves_to_go = settings.total_moves;
    time_control.period_time = time_control.time_remaining = time_control.opponent_time =
        static_cast<uint32_t>(settings.total_time) * 100;
  }
  time_control.safety_margin = SAFETY_MARGIN;
}

void charge_move_time(TimeControl* clocks, int used, EngineClock clock, const EngineLog& log) {
  TimeControl& time_control = *clocks;
  const uint32_t charge = used < 0 ? 0 : static_cast<uint32_t>(used);
  if (clock == EngineClock::OWN) {
    time_control.moves_to_go -= 1;
    time_control.time_remaining -=
        charge < time_control.time_remaining ? charge : time_control.time_remaining;
    if (time_control.moves_to_go == 0) {
      time_control.control_reached = 1;
      time_control.moves_to_go = time_control.next_period_moves;
      time_control.time_remaining += time_control.next_period_time;
      time_control.opponent_time += time_control.next_period_time;
      log.print(LOG_TIME_CONTROL, "time control reached\n");
    }
    if (time_control.move_bonus != 0)
      time_control.time_remaining =
          add_to_clock(time_control.time_remaining, time_control.move_bonus);
    if (time_control.operation_time != 0) {
      time_control.time_remaining = add_to_clock(
          time_control.time_remaining, -static_cast<int64_t>(time_control.operation_time));
    }
  } else {
    time_control.opponent_time -=
        charge < time_control.opponent_time ? charge : time_control.opponent_time;
    if (time_control.move_bonus != 0)
      time_control.opponent_time =
          add_to_clock(time_control.opponent_time, time_control.move_bonus);
  }
}

void set_clock_times(TimeControl* clocks, uint32_t own, uint32_t opponent) {
  clocks->period_time = clocks->time_remaining = own;
  if (clocks->style == TIME_STYLE_PERIODS) clocks->next_period_time = own;
  clocks->opponent_time = opponent;
}

namespace {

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

bool clock_limited(const TimeControl& clocks) {
  return clocks.style == TIME_STYLE_TOTAL || clocks.style == TIME_STYLE_PERIODS;
}

// max(0, value) as an unsigned time.
uint32_t non_negative(int64_t value) {
  return value < 0 ? 0 : static_cast<uint32_t>(value);
}

int positive_moves(int moves) {
  return moves > 0 ? moves : PLANNED_MOVES_TO_GO;
}

}  // namespace

uint32_t search_clock(const Worker* w) {
  return static_cast<uint32_t>(w->shared->read_clock(ClockKind::SEARCH));
}

void allocate_time(Worker* w, SearchKind kind) {
  if (w->limits.move_time > 0) {
    w->time_limit = w->hard_time_limit = w->limits.move_time;
    return;
  }
  const TimeControl& time_control = w->shared->clocks;
  const SearchControl& control = w->shared->control;
  const int64_t T = time_control.time_remaining;
  const int64_t o = time_control.operation_time;
  const int64_t b = time_control.move_bonus;
  int64_t m = time_control.moves_to_go;
  int64_t limit = 0, surplus = 0, hard = 0;

  if (!clock_limited(time_control)) {
    limit = UNLIMITED_STYLE_MOVE_TIME;
    hard = 3 * limit;
  } else if (time_control.single_period) {
    // Only this move is spent before the increment comes: the target and the hard limit stay
    // within the clock less its reserve.
    const int64_t reserve = RESERVED_OVERHEADS * (MOVE_OVERHEAD + o);
    const int64_t spendable = std::max<int64_t>(0, T - reserve);
    limit = spendable / SHARE_OF_CLOCK + b;
    if (b > BONUS_BOOST_MIN && control.out_of_book_moves.load() < BOOST_OUT_OF_BOOK_LIMIT)
      limit = limit * 6 / 5;
    limit = std::max<int64_t>(1, std::min(limit, spendable / 2));
    hard = std::max(limit, std::min({limit + spendable / 4, 3 * limit, spendable / 2}));
  } else {
    // The time left once the operation time of the remaining moves is set aside; the
    // arithmetic is signed so that a large operation time cannot wrap around.
    const int64_t usable = std::max<int64_t>(0, T - m * o);
    m = positive_moves(static_cast<int>(m));
    const int64_t average = w->shared->memory.move_number > time_control.period_moves
                                ? std::max<int64_t>(0, time_control.next_period_time - m * o) /
                                      positive_moves(time_control.next_period_moves)
                                : std::max<int64_t>(0, time_control.period_time - m * o) /
                                      positive_moves(time_control.period_moves);
    surplus = std::max<int64_t>(0, T - m * (average + o));
    const int64_t with_bonus = std::max<int64_t>(0, T + (b - o) * m) / m;
    limit = std::min(with_bonus, surplus < time_control.safety_margin ? average : 2 * average);
    if (b > BONUS_BOOST_MIN && control.out_of_book_moves.load() < BOOST_OUT_OF_BOOK_LIMIT)
      limit = limit * 6 / 5;
    if (limit <= 0) limit = 5;
    hard = limit + usable / 4 + surplus / 2;
    hard = std::min(hard, 3 * limit);
    hard = std::min(hard, T / 2);
  }
  if (limit <= 0) limit = 5;
  if (kind == SearchKind::PREDICTION || control.book_search.load()) {
    limit /= 10;
    hard = 3 * limit;
  }
  if (clock_limited(time_control) && !time_control.single_period)
    limit = std::min<int64_t>(limit, 3 * static_cast<int64_t>(time_control.period_time) /
                                         positive_moves(time_control.period_moves));
  if (limit <= 1) limit = 1;
  w->time_limit = non_negative(limit);
  w->hard_time_limit = non_negative(hard);
}

int check_time(Worker* w, int busy) {
  const SearchControl& control = w->shared->control;
  const int searched = searched_root_moves(w);
  if (w->root_move_count == 1 && !control.book_search.load() && !control.pondering.load() &&
      w->iteration_depth > 4)
    return 1;
  if (searched == 1) busy = 1;
  if (w->iteration_depth <= 2) return 0;
  if (control.pondering.load() || w->limits.untimed) return 0;

  const uint32_t e = search_clock(w) - w->search_start;
  const uint32_t L = w->time_limit;
  if (e > w->hard_time_limit) return 1;
  if (w->easy_move && L > EASY_MOVE_MIN_LIMIT && e >= L / 3) return 1;
  if (e < L) return 0;

  const int score = w->root_value, last = w->last_value;
  const bool failed_low = w->root_move_count > 0 && (w->root_moves[0].status & ROOT_FAIL_LOW) != 0;
  if (score == w->root_alpha && !failed_low && searched == 1) return 1;
  if ((score >= last - 50 && !failed_low) || (score > 350 && score >= last - 80))
    return e > 2 * L ? 1 : busy;
  // Without a clock of its own (no time limit) the engine's remaining time is no bound; with
  // one, the clock as the game control charged it last.
  const bool time_left = !clock_limited(w->shared->clocks) ||
                         e + CLOCK_RESERVE < w->shared->control.time_remaining.load();
  if (e < 2 * L && time_left) return 0;
  if ((score >= last - 67 && !failed_low) || score > 550) return busy;
  if (e >= 3 * L || !time_left) return 1;
  return 0;
}
