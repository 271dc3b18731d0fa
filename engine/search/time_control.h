#pragma once
// The engine's clocks: filled from the nine time settings when a game starts or a position is
// set up, charged with each move's time by the game control, and turned into a target time and
// a hard limit at the start of every search. Times are in hundredths of a second unless a name
// says otherwise.

#include <atomic>
#include <cstdint>

// The nine time settings in their fixed order, as the game control stores them. Times are in
// seconds except the increment and the operation time, which are in hundredths.
struct TimeControlSettings {
  int style;  // 1 no limit, 2 one allowance for the game, 3 control periods
  int total_time;
  int total_moves;
  int first_time;
  int first_moves;
  int second_time;
  int second_moves;
  int increment;
  int operation;
};

constexpr int TIME_STYLE_NONE = 1;
constexpr int TIME_STYLE_TOTAL = 2;
constexpr int TIME_STYLE_PERIODS = 3;
constexpr uint32_t SAFETY_MARGIN = 5000;

// The settings of a game without a time limit (the start-up settings).
constexpr TimeControlSettings NO_TIME_LIMIT_SETTINGS{TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int INITIAL_CHECK_INTERVAL = 10000;
constexpr int INITIAL_NODES_PER_SECOND = 10000;

// The engine's clocks and the running search's time limits. The game control sets and charges
// the clocks between searches (set_time_control, charge_move_time); the search sets and reads
// the per-search values.
struct TimeControl {
  int style = TIME_STYLE_NONE;
  int single_period = 0;  // 1: the whole game is one allowance
  int period_moves = 0;
  int moves_to_go = 0;  // own moves left before the next control; not clamped
  uint32_t period_time = 0;
  uint32_t time_remaining = 0;  // the engine's own clock
  uint32_t opponent_time = 0;
  int next_period_moves = 0;
  uint32_t next_period_time = 0;
  int move_bonus = 0;           // increment per move
  uint32_t operation_time = 0;  // deducted per own move
  uint32_t safety_margin = SAFETY_MARGIN;
  std::atomic<int> control_reached{0};  // read and cleared by the board's clocks

  // Per-search values.
  uint32_t time_limit = 0;
  uint32_t hard_time_limit = 0;
  uint32_t search_start = 0;
  int time_check_interval = INITIAL_CHECK_INTERVAL;
  int nodes_per_second = INITIAL_NODES_PER_SECOND;
};
extern TimeControl time_control;

void set_time_control(int style, int total_time, int total_moves, int first_time, int first_moves,
                      int second_time, int second_moves, int increment, int operation);
// The same from the stored settings.
void set_time_control_from_settings();
// Charges `used` hundredths to the engine's own clock when `clock` is 1, else to the opponent's.
void charge_move_time(int used, int clock);
// A protocol's clocks for the coming search, after set_time_control set the style: the engine's
// own time (also the period's), and the opponent's.
void set_clock_times(uint32_t own, uint32_t opponent);
// 1 once when the engine's last move reached a time control (the board's clocks then add the
// next period's time to both sides), else 0.
int take_time_control_reached();

// Without a time limit (style 1) every move gets this target, and three times it at most.
constexpr uint32_t UNLIMITED_STYLE_MOVE_TIME = 1000;
// When a period's move count is not positive, the allocation plans for this many moves.
constexpr int PLANNED_MOVES_TO_GO = 40;

// Sets time_limit and hard_time_limit for a search starting now: type 1 for a normal search, 2
// for the ponder thread's search for a reply to expect (a tenth of the time).
void allocate_time(int type);
// At a clock look: 1 when the search should stop. `busy` is the answer where the rules leave it
// open: the search passes 0, the root passes 1 before it starts another root move.
int check_time(int busy);
// The clock the search is timed with, in hundredths of a second.
uint32_t search_clock();
