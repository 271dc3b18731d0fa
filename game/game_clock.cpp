/*
 * Keeps both sides' clocks in hundredths of a second, while settings give their period times in
 * seconds and the increment in hundredths. Replay rebuilds both clocks from the settings by
 * charging each move's time to alternating sides. A move under way is tracked by mover_, started_,
 * spent_ and running_: Start begins it, Pause and Resume bank and restart the elapsed time, and
 * EndMove charges it. Charge is the one place a clock changes, adding the next period and the
 * increment.
 */
#include "game/game_clock.h"

namespace {

constexpr int HUNDREDTHS_PER_SECOND = 100;

// Only these two styles limit time; under any other, Charge leaves the clock untouched and every
// move is in time.
bool limited(const TimeControlSettings& settings) {
  return settings.style == TIME_STYLE_TOTAL || settings.style == TIME_STYLE_PERIODS;
}

}  // namespace

// Seconds become hundredths, e.g. first_time 3600 gives 360000. An unlimited style gives zero time
// and no control.
SideClock starting_clock(const TimeControlSettings& settings) {
  if (settings.style == TIME_STYLE_PERIODS)
    return {settings.first_time * HUNDREDTHS_PER_SECOND, settings.first_moves};
  if (settings.style == TIME_STYLE_TOTAL)
    return {settings.total_time * HUNDREDTHS_PER_SECOND, settings.total_moves};
  return {};
}

void GameClock::SetUp(const TimeControlSettings& red, const TimeControlSettings& black) {
  settings_[SIDE_RED] = red;
  settings_[SIDE_BLACK] = black;
  // With no times given, the first side does not matter; this only resets both clocks.
  Replay(SIDE_RED, {});
}

bool GameClock::Timed() const {
  return limited(settings_[SIDE_RED]) || limited(settings_[SIDE_BLACK]);
}

// Sides index the two-entry arrays and alternate by xor with 1, starting from `first_side`.
void GameClock::Replay(int first_side, const std::vector<int>& times) {
  for (int side : {SIDE_RED, SIDE_BLACK}) sides_[side] = starting_clock(settings_[side]);
  mover_ = -1;
  running_ = false;
  spent_ = 0;
  int side = first_side;
  for (int time : times) {
    Charge(side, time);
    side ^= 1;
  }
}

void GameClock::Start(int side, int now) {
  // The same side starting again keeps the time it had already spent on this move; a new mover
  // starts from zero.
  if (side != mover_) spent_ = 0;
  mover_ = side;
  running_ = true;
  started_ = now;
}

void GameClock::Pause(int now) {
  if (!running_) return;
  spent_ += now - started_;
  running_ = false;
}

void GameClock::Resume(int now) {
  if (mover_ < 0 || running_) return;
  running_ = true;
  started_ = now;
}

// A negative spent time counts as zero. The side is in time only when it used strictly less than
// it had: with 500 left, using 500 is out of time. The time is charged even when the side is out
// of time.
int GameClock::EndMove(int now, bool* in_time) {
  Pause(now);
  const int used = spent_ < 0 ? 0 : spent_;
  if (mover_ >= 0) {
    if (in_time != nullptr)
      *in_time = !limited(settings_[mover_]) || used < sides_[mover_].remaining;
    Charge(mover_, used);
  } else if (in_time != nullptr) {
    *in_time = true;
  }
  mover_ = -1;
  spent_ = 0;
  return used;
}

int GameClock::Remaining(int side, int now) const {
  int remaining = sides_[side].remaining;
  // Example: with 30000 left, 1200 already spent, and a run that started at 1000 read at 1500, the
  // result is 30000 - 1200 - 500 = 28300.
  if (side == mover_) remaining -= spent_ + (running_ ? now - started_ : 0);
  return remaining;
}

void GameClock::Charge(int side, int used) {
  const TimeControlSettings& settings = settings_[side];
  if (!limited(settings)) return;
  SideClock& clock = sides_[side];
  clock.remaining -= used;
  // A control is reached with the period's last move: the next period's time comes with it.
  if (--clock.moves_to_go == 0 && settings.style == TIME_STYLE_PERIODS) {
    clock.remaining += settings.second_time * HUNDREDTHS_PER_SECOND;
    clock.moves_to_go = settings.second_moves;
  }
  // The increment is added after every move, control or not, and is already in hundredths.
  clock.remaining += settings.increment;
}

// Only Black at odds takes the odds' times and increment. The style and move counts stay shared.
TimeControlSettings side_settings(const TimeControlSettings& settings, const TimeOdds& odds,
                                  int side) {
  TimeControlSettings own = settings;
  if (odds.on && side == SIDE_BLACK) {
    own.total_time = odds.total_time;
    own.first_time = odds.first_time;
    own.second_time = odds.second_time;
    own.increment = odds.increment;
  }
  return own;
}

namespace {

// Hundredths as seconds, with the decimals only when they are needed: "2", "0.5".
std::string seconds_text(int hundredths) {
  // Example: 250 gives "2.5", 205 gives "2.05", 215 gives "2.15".
  std::string text = std::to_string(hundredths / HUNDREDTHS_PER_SECOND);
  if (const int part = hundredths % HUNDREDTHS_PER_SECOND; part != 0) {
    text += part % 10 == 0 ? "." + std::to_string(part / 10)
                           : (part < 10 ? ".0" : ".") + std::to_string(part);
  }
  return text;
}

}  // namespace

std::string time_control_text(const TimeControlSettings& settings) {
  const std::string increment = "+" + seconds_text(settings.increment);
  if (settings.style == TIME_STYLE_TOTAL) {
    const std::string moves =
        settings.total_moves > 0 ? std::to_string(settings.total_moves) + "/" : "";
    // total_time is written in seconds and prefixed by "moves/" only when total_moves is positive:
    // 180 seconds with increment 200 gives "180+2".
    return moves + std::to_string(settings.total_time) + increment;
  }
  if (settings.style == TIME_STYLE_PERIODS) {
    return std::to_string(settings.first_moves) + "/" + std::to_string(settings.first_time) + ":" +
           std::to_string(settings.second_moves) + "/" + std::to_string(settings.second_time) +
           increment;
  }
  return "-";
}
