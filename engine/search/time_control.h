#pragma once
// The engine's clocks: filled from the nine time settings when a game starts or a position is
// set up, charged with each move's time by the game control, and turned into a target time and
// a hard limit at the start of every search. Times are in hundredths of a second unless a name
// says otherwise.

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

// The engine's clocks. The game control sets and charges them between searches
// (set_time_control, charge_move_time); a search plans its time from a copy taken when it starts.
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
  int control_reached = 0;  // read and cleared by the board's clocks
};

// Whose clock a move's time is charged to.
enum class EngineClock { OPPONENT, OWN };

class EngineLog;

void set_time_control(TimeControl* clocks, const TimeControlSettings& settings);
// Charges `used` hundredths to the engine's own clock or to the opponent's; reaching a time
// control is written to `log`.
void charge_move_time(TimeControl* clocks, int used, EngineClock clock, const EngineLog& log);
// A protocol's clocks for the coming search, after set_time_control set the style: the engine's
// own time (also the period's), and the opponent's.
void set_clock_times(TimeControl* clocks, uint32_t own, uint32_t opponent);

// Without a time limit (style 1) every move gets this target, and three times it at most.
constexpr uint32_t UNLIMITED_STYLE_MOVE_TIME = 1000;
// When a period's move count is not positive, the allocation plans for this many moves.
constexpr int PLANNED_MOVES_TO_GO = 40;

// What a search is for: a move of the game (also a ponder search and an analysis), or the
// ponder thread's search for a reply to expect, which gets a tenth of the time.
enum class SearchKind { NORMAL, PREDICTION };

struct Worker;

// Sets the worker's time_limit and hard_time_limit for a search starting now.
void allocate_time(Worker* w, SearchKind kind);
// At a clock look: 1 when the search should stop. `busy` is the answer where the rules leave it
// open: the search passes 0, the root passes 1 before it starts another root move.
int check_time(Worker* w, int busy);
// The clock the search is timed with, in hundredths of a second.
uint32_t search_clock(const Worker* w);
