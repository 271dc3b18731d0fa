#pragma once
// The two clocks of a timed game, as the players see them and as the engine plans with them:
// each side's remaining time and the moves left before its next time control, charged move by
// move. The clocks never read the time themselves: every call that needs it is given `now` (in
// hundredths of a second, from any steady source), so that tests can drive them.
//
// A game's clocks follow from its settings and the time each move took, nothing else: replaying
// the moves' times gives each side exactly what it held at that position, which is how a take
// back or a look at an earlier position shows them.

#include <string>
#include <vector>

#include "engine/board/types.h"
#include "engine/search/time_control.h"

struct SideClock {
  int remaining = 0;    // hundredths of a second; zero or below once the side's time is out
  int moves_to_go = 0;  // own moves before the next control; 0 or below: no control ahead
};

class GameClock {
 public:
  // Each side's settings (equal unless the game is played at time odds); both clocks go back to
  // their start and none runs.
  void SetUp(const TimeControlSettings& red, const TimeControlSettings& black);
  const TimeControlSettings& Settings(int side) const { return settings_[side]; }
  // A time limit in force: the total time or the control periods.
  bool Timed() const;

  // The clocks after the moves took `times`, the first played by `first_side`; none runs.
  void Replay(int first_side, const std::vector<int>& times);

  // `side` is to move from `now` and its clock runs.
  void Start(int side, int now);
  // The running clock stops; the time its side has thought so far counts for its move.
  void Pause(int now);
  // The clock paused by Pause runs again from `now`.
  void Resume(int now);
  // The side to move has moved at `now`: the time of its move is charged and returned, its
  // next control and increment are added, and no clock runs. `in_time` (when given) is false
  // when the side's time ran out before the move was made.
  int EndMove(int now, bool* in_time = nullptr);

  // The side whose move is under way (its clock runs or is paused); -1 when none is.
  int Mover() const { return mover_; }
  bool Running() const { return running_; }
  // The side's remaining time at `now`.
  int Remaining(int side, int now) const;
  // The side's clock between moves (its remaining time less nothing of a move under way).
  const SideClock& Side(int side) const { return sides_[side]; }

 private:
  void Charge(int side, int used);

  TimeControlSettings settings_[2] = {NO_TIME_LIMIT_SETTINGS, NO_TIME_LIMIT_SETTINGS};
  SideClock sides_[2];
  int mover_ = -1;
  bool running_ = false;
  int started_ = 0;  // when the running clock last started
  int spent_ = 0;    // the mover's time before its clock last started
};

// A side's clock at the start of a game.
SideClock starting_clock(const TimeControlSettings& settings);

// A game at time odds (双方不同): Red plays with the settings as they stand, Black with these
// times and increment in their place (the style and the moves of the periods are shared).
struct TimeOdds {
  bool on = false;
  int total_time = 0;   // seconds
  int first_time = 0;   // seconds
  int second_time = 0;  // seconds
  int increment = 0;    // hundredths
};
TimeControlSettings side_settings(const TimeControlSettings& settings, const TimeOdds& odds,
                                  int side);

// A side's settings as a TimeControl tag writes them: "180+2" (seconds for the game, plus
// seconds a move), "40/3600:20/1800+0" (moves/seconds of the first period, then of each
// further one); "-" without a time limit.
std::string time_control_text(const TimeControlSettings& settings);
