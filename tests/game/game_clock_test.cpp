// The game's clocks driven by a made-up time: increments, control periods, time odds, a flag,
// pauses, and a replay of the moves' times giving back what each clock held.

#include "game/game_clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_info.h"
#include "game/gui_move.h"

namespace {

// Total style. Seconds are whole seconds and the increment is in hundredths, so total(180, 200)
// starts a clock at 18000 and adds 200 after each of its own moves, and total(300, 200) is written
// "300+2".
constexpr TimeControlSettings total(int seconds, int increment) {
  return {TIME_STYLE_TOTAL, seconds, 0, 0, 0, 0, 0, increment, 0};
}
// Periods style: first_time seconds for the first first_moves moves, then second_time for each
// block of second_moves. With periods(60, 2, 30, 1) a side starts at 6000 and gains 3000 after its
// second move and again after its third, as the second case shows.
constexpr TimeControlSettings periods(int first_time, int first_moves, int second_time,
                                      int second_moves) {
  return {TIME_STYLE_PERIODS, 0, 0, first_time, first_moves, second_time, second_moves, 0, 0};
}

struct Case {
  const char* name;
  TimeControlSettings red, black;
  std::vector<int> thinks;   // each move's time in hundredths, Red first
  int red_left, black_left;  // what each clock holds after them
  int flagged_move;          // the move (from 0) played after its time ran out; -1 none
};

}  // namespace

// For each case, one clock is driven move by move and a second is rebuilt by Replay from the same
// thinks; both must end with equal clocks. In the first case Red ends at 18000 - 800 + 200 - 100 +
// 200 = 17500. In the last case a think of 1000 with 1000 left is late even though the increment
// leaves 300, so running the clock down to exactly zero counts as running out.
TEST(GameClockTest, EachClockIsTheSidesOwnTimeAfterEveryMove) {
  const Case cases[] = {
      {"increment after each own move",
       total(180, 200),
       total(180, 200),
       {800, 900, 100},
       18000 - 800 + 200 - 100 + 200,
       18000 - 900 + 200,
       -1},
      {"a new period's time comes with the period's last move",
       periods(60, 2, 30, 1),
       periods(60, 2, 30, 1),
       {1000, 1000, 1000, 1000, 500},
       6000 - 2000 + 3000 - 500 + 3000,
       6000 - 2000 + 3000,
       -1},
      {"time odds: each side its own time and increment",
       total(300, 0),
       total(60, 500),
       {1000, 1000},
       30000 - 1000,
       6000 - 1000 + 500,
       -1},
      {"a move after the time ran out",
       total(10, 0),
       total(10, 0),
       {500, 400, 600},
       1000 - 500 - 600,
       1000 - 400,
       2},
      {"the increment of a late move does not save it",
       total(10, 300),
       total(10, 300),
       {1000},
       1000 - 1000 + 300,
       1000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameClock clock;
    clock.SetUp(c.red, c.black);
    int now = 12345;  // any start: only differences count
    int side = SIDE_RED;
    int flagged = -1;
    for (size_t i = 0; i < c.thinks.size(); ++i, side ^= 1) {
      clock.Start(side, now);
      // Read right after Start, so the check below sees only the think taken off, with no
      // increment added yet.
      const int before = clock.Remaining(side, now);
      now += c.thinks[i];
      EXPECT_EQ(clock.Remaining(side, now), before - c.thinks[i]);  // what the display shows
      bool in_time = true;
      // EndMove returns the hundredths charged for the move. in_time is preset to true, so a false
      // can only come from EndMove.
      EXPECT_EQ(clock.EndMove(now, &in_time), c.thinks[i]);
      // Only the first late move is kept. In the flag case that is Red's second move (index 2),
      // which leaves 1000 - 500 - 600 = -100.
      if (!in_time && flagged < 0) flagged = static_cast<int>(i);
    }
    EXPECT_EQ(clock.Remaining(SIDE_RED, now), c.red_left);
    EXPECT_EQ(clock.Remaining(SIDE_BLACK, now), c.black_left);
    EXPECT_EQ(flagged, c.flagged_move);

    // A take back or a look at the position: the moves' times give the same clocks back.
    GameClock replayed;
    replayed.SetUp(c.red, c.black);
    // moves_to_go is compared as well as the time, so the periods case also checks that Replay
    // counts moves toward the next period.
    replayed.Replay(SIDE_RED, c.thinks);
    for (int each : {SIDE_RED, SIDE_BLACK}) {
      EXPECT_EQ(replayed.Side(each).remaining, clock.Side(each).remaining);
      EXPECT_EQ(replayed.Side(each).moves_to_go, clock.Side(each).moves_to_go);
    }
  }
}

// Black starts at 0 and pauses at 300, so 300 is charged; the stretch from 300 to 5000 is not.
// Ending at 5200 charges 300 + 200 = 500, which leaves 6000 - 500 = 5500. After EndMove no side is
// the mover and the clock is stopped.
TEST(GameClockTest, APauseKeepsTheMoveGoingWithoutCharging) {
  GameClock clock;
  clock.SetUp(total(60, 0), total(60, 0));
  clock.Start(SIDE_BLACK, 0);
  clock.Pause(300);
  EXPECT_EQ(clock.Remaining(SIDE_BLACK, 5000), 6000 - 300);  // the look back costs nothing
  clock.Resume(5000);
  EXPECT_EQ(clock.EndMove(5200), 500);
  EXPECT_EQ(clock.Remaining(SIDE_BLACK, 9999), 5500);
  EXPECT_EQ(clock.Mover(), -1);
  EXPECT_FALSE(clock.Running());
}

TEST(GameClockTest, WithoutATimeLimitNothingIsCharged) {
  GameClock clock;
  clock.SetUp(NO_TIME_LIMIT_SETTINGS, NO_TIME_LIMIT_SETTINGS);
  EXPECT_FALSE(clock.Timed());
  // With no limit, even a move of 100000 hundredths is in time, and the side's remaining stays 0.
  clock.Start(SIDE_RED, 0);
  bool in_time = false;
  clock.EndMove(100000, &in_time);
  EXPECT_TRUE(in_time);
  EXPECT_EQ(clock.Side(SIDE_RED).remaining, 0);
}

// outcome_on_time makes the flagged side lose unless the other side holds, as in these cases, only
// its king or king with advisor and elephant; then it is a draw. A knight, cannon, pawn or rook on
// the other side wins.
TEST(GameClockTest, AFlagLosesUnlessTheOtherSideCannotCrossTheRiver) {
  struct TimeCase {
    std::vector<std::pair<int, int>> pieces;  // square, piece
    int flagged;
    GameOutcome outcome;
  };
  const GameOutcome red_wins{GameResult::RED_WINS, GameEnd::TIME};
  const GameOutcome black_wins{GameResult::BLACK_WINS, GameEnd::TIME};
  const GameOutcome draw{GameResult::DRAW, GameEnd::TIME};
  const TimeCase cases[] = {
      {{{4, KING}, {49, -KING}, {30, PAWN}}, SIDE_BLACK, red_wins},
      {{{4, KING}, {49, -KING}, {30, PAWN}}, SIDE_RED, draw},  // Black has the king alone
      {{{4, KING}, {49, -KING}, {48, -ADVISOR}, {67, -ELEPHANT}}, SIDE_RED, draw},
      {{{4, KING}, {49, -KING}, {59, -KNIGHT}}, SIDE_RED, black_wins},
      {{{4, KING}, {49, -KING}, {59, -CANNON}}, SIDE_RED, black_wins},
      {{{4, KING}, {49, -KING}, {1, ROOK}}, SIDE_BLACK, red_wins},
  };
  for (const TimeCase& c : cases) {
    GuiBoard board{};
    // Red pieces are positive and Black's negated; every other square stays empty from the zeroed
    // board.
    for (auto [square, piece] : c.pieces) board.squares[square] = static_cast<int8_t>(piece);
    EXPECT_EQ(outcome_on_time(board.squares, c.flagged), c.outcome);
  }
}

// side_settings gives Black the odds' times and increment only when the odds are on; in the
// periods form the move counts stay and the odds' times replace the period times. The increment in
// hundredths is shown in seconds: 200 as "+2", 50 as "+0.5", 5 as "+0.05".
TEST(GameClockTest, TimeOddsGiveBlackItsOwnTimesAndTheTagsSayThem) {
  const TimeControlSettings red = total(300, 200);
  const TimeOdds odds{true, 120, 0, 0, 500};
  EXPECT_EQ(time_control_text(side_settings(red, odds, SIDE_RED)), "300+2");
  EXPECT_EQ(time_control_text(side_settings(red, odds, SIDE_BLACK)), "120+5");
  EXPECT_EQ(time_control_text(side_settings(red, TimeOdds{false, 120, 0, 0, 500}, SIDE_BLACK)),
            "300+2");
  const TimeControlSettings split = periods(3600, 40, 1800, 20);
  EXPECT_EQ(time_control_text(split), "40/3600:20/1800+0");
  EXPECT_EQ(time_control_text(side_settings(split, TimeOdds{true, 0, 1800, 900, 50}, SIDE_BLACK)),
            "40/1800:20/900+0.5");
  // A total style with a move count in its third field is written as moves/seconds.
  EXPECT_EQ(time_control_text({TIME_STYLE_TOTAL, 600, 40, 0, 0, 0, 0, 5, 0}), "40/600+0.05");
  EXPECT_EQ(time_control_text(NO_TIME_LIMIT_SETTINGS), "-");
}
