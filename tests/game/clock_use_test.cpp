// How much of its clock the engine spends in a whole game it plays against itself, each side on
// its own clock, at 60 s + 1 s: every side uses between 40 % and 100 % of the time it had over
// 100 plies. The time is a made-up clock that advances with the nodes searched (a fast machine
// of a fixed speed), so the game takes a few seconds whatever the machine and the result does
// not depend on its load.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/engine.h"
#include "game/game_clock.h"

namespace {

constexpr TimeControlSettings SIXTY_PLUS_ONE{TIME_STYLE_TOTAL, 60, 0, 0, 0, 0, 0, 100, 0};
constexpr int PLIES = 100;
// The made-up machine searches this many nodes in a hundredth of a second.
constexpr uint64_t NODES_PER_HUNDREDTH = 40;

}  // namespace

TEST(ClockUseTest, EachSideOfASelfPlayedGameUsesMostOfItsOwnClock) {
  Engine engine;
  ASSERT_TRUE(engine.ready());
  engine.set_use_book(0);
  engine.set_ponder_enabled(0);
  // The search runs on this thread (choose_move), which alone reads the clock and counts its
  // nodes: the time is the nodes of the games so far and of the search under way.
  uint64_t earlier_nodes = 0;
  engine.set_clock([&](ClockKind kind) {
    if (kind == ClockKind::THREAD_CPU) return system_clock(kind);
    return static_cast<int>((earlier_nodes + engine.nodes()) / NODES_PER_HUNDREDTH);
  });
  engine.set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);

  GameClock clock;
  clock.SetUp(SIXTY_PLUS_ONE, SIXTY_PLUS_ONE);
  int used[2] = {0, 0};
  int side = SIDE_RED;
  int plies = 0;
  for (; plies < PLIES && engine.game_status(side) == GameStatus::PLAYING; ++plies, side ^= 1) {
    // The search counts its nodes from zero: it starts when the earlier ones were searched.
    const int start = static_cast<int>(earlier_nodes / NODES_PER_HUNDREDTH);
    clock.Start(side, start);
    engine.set_time_control(clock.Settings(side));
    engine.set_side_clocks(static_cast<uint32_t>(std::max(0, clock.Remaining(side, start))),
                           clock.Side(side).moves_to_go,
                           static_cast<uint32_t>(std::max(0, clock.Remaining(side ^ 1, start))));
    Move move = NO_MOVE;
    engine.choose_move(side, &move);
    ASSERT_NE(move, NO_MOVE);
    bool in_time = true;
    used[side] += clock.EndMove(engine.read_clock(ClockKind::WALL), &in_time);
    ASSERT_TRUE(in_time) << "ply " << plies;
    earlier_nodes += engine.nodes();
    engine.make_game_move(move, side);
  }
  ASSERT_GE(plies, PLIES / 2) << "the game ended too soon to tell";
  for (int each : {SIDE_RED, SIDE_BLACK}) {
    const int own_moves = each == SIDE_RED ? (plies + 1) / 2 : plies / 2;
    const int had = SIXTY_PLUS_ONE.total_time * 100 + own_moves * SIXTY_PLUS_ONE.increment;
    const int percent = used[each] * 100 / had;
    RecordProperty(each == SIDE_RED ? "red_percent" : "black_percent", percent);
    EXPECT_GE(percent, 40) << (each == SIDE_RED ? "Red" : "Black") << " used " << used[each];
    EXPECT_LE(percent, 100) << (each == SIDE_RED ? "Red" : "Black") << " used " << used[each];
  }
}
