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
extern TimeControlSettings time_settings;

constexpr int TIME_STYLE_NONE = 1;
constexpr int TIME_STYLE_TOTAL = 2;
constexpr int TIME_STYLE_PERIODS = 3;
constexpr uint32_t SAFETY_MARGIN = 5000;

extern int tc_style;
extern int tc_single_period;  // 1: the whole game is one allowance
extern int tc_period_moves;
extern int tc_moves_to_go;  // own moves left before the next control; not clamped
extern uint32_t tc_period_time;
extern uint32_t tc_time_remaining;  // the engine's own clock
extern uint32_t tc_opponent_time;
extern int tc_next_period_moves;
extern uint32_t tc_next_period_time;
extern int tc_move_bonus;           // increment per move
extern uint32_t tc_operation_time;  // deducted per own move
extern uint32_t tc_safety_margin;
extern std::atomic<int> tc_control_reached;  // read and cleared by the board's clocks
extern uint32_t last_move_time;              // the time the game control last charged

// Per-search values.
extern uint32_t time_limit;
extern uint32_t hard_time_limit;
extern uint32_t search_start;
extern int time_check_interval;
extern int nodes_per_second;

void set_time_control(int style, int total_time, int total_moves, int first_time, int first_moves,
                      int second_time, int second_moves, int increment, int operation);
// The same from the stored settings.
void set_time_control_from_settings();
// Charges `used` hundredths to the engine's own clock when `clock` is 1, else to the opponent's.
void charge_move_time(int used, int clock);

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
