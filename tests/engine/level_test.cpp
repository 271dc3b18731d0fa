// Playing levels: the line a level plays stays within its margin of the best, a level never
// gives away what its search sees, the full strength is the ordinary search, and a timed move
// takes the level's minimum time unless stopped.
#include "engine/level.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace {

struct PickCase {
  std::vector<int> scores;  // best first
  int margin;
};

TEST(PickLine, StaysWithinTheMarginAndFavoursTheBest) {
  const PickCase cases[] = {
      {{50, 40, 30, 20, 10}, 25},      // the last two are out of reach
      {{0, -300, -301}, 250},          // only the best is near enough
      {{100, 100, 100}, 0},            // a tie: any of them, none below
      {{-20, -40, -270, -900}, 250},   // losing positions: the margin counts from the best
      {{32000, 200, 150}, 250},        // a mate is never given up for a small gain
      {{120, 119, 118, 117, 116}, 5},  // all within
  };
  for (const PickCase& c : cases) {
    const int count = static_cast<int>(c.scores.size());
    std::vector<int> chosen(count, 0);
    for (uint32_t random = 0; random < 3000; ++random) {
      const int k = pick_line(c.scores.data(), count, c.margin, random * 2654435761u);
      ASSERT_GE(k, 0);
      ASSERT_LT(k, count);
      EXPECT_GE(c.scores[k], c.scores[0] - c.margin) << "margin " << c.margin;
      ++chosen[k];
    }
    for (int k = 1; k < count; ++k) {
      if (c.scores[k] < c.scores[0]) {
        EXPECT_GT(chosen[0], chosen[k]) << "margin " << c.margin;
      }
      // Every line within the margin has its chance.
      if (c.scores[k] >= c.scores[0] - c.margin) {
        EXPECT_GT(chosen[k], 0) << "margin " << c.margin;
      }
    }
  }
}

TEST(Levels, EloPicksTheStrongestLevelAtOrBelowIt) {
  const struct {
    int elo;
    Level level;
  } cases[] = {
      {0, Level::BEGINNER},
      {lowest_level_elo(), Level::BEGINNER},
      {level_play(Level::NOVICE).elo - 1, Level::BEGINNER},
      {level_play(Level::NOVICE).elo, Level::NOVICE},
      {level_play(Level::ADVANCED).elo + 1, Level::ADVANCED},
      {level_play(Level::GRANDMASTER).elo - 1, Level::MASTER},
      {highest_level_elo(), Level::GRANDMASTER},
      {5000, Level::GRANDMASTER},
  };
  for (const auto& c : cases) EXPECT_EQ(level_for_elo(c.elo), c.level) << c.elo;
}

TEST(Levels, KeysReadBackAndOtherTextIsRefused) {
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    Level level = Level::STRONGEST;
    ASSERT_TRUE(level_from_key(level_key(static_cast<Level>(i)), &level));
    EXPECT_EQ(static_cast<int>(level), i);
  }
  for (const char* text : {"", "Strongest", "5", "master ", "expert"}) {
    Level level = Level::NOVICE;
    EXPECT_FALSE(level_from_key(text, &level)) << text;
    EXPECT_EQ(level, Level::NOVICE) << text;
  }
}

// Each level below the full strength sees further and throws away less than the one below it.
TEST(Levels, EachLevelSearchesMoreAndStraysLess) {
  // How far a level looks on average, in hundredths of a ply.
  const auto reach = [](const LevelPlay& play) { return 100 * play.depth + play.deeper; };
  for (int i = 1; i < static_cast<int>(Level::STRONGEST); ++i) {
    const LevelPlay& weaker = level_play(static_cast<Level>(i - 1));
    const LevelPlay& stronger = level_play(static_cast<Level>(i));
    EXPECT_GT(stronger.elo, weaker.elo);
    EXPECT_GT(reach(stronger), reach(weaker));
    EXPECT_GT(stronger.nodes, weaker.nodes);
    EXPECT_LT(stronger.margin, weaker.margin);
    EXPECT_GE(weaker.lines, 2);
  }
  for (int i = 0; i < static_cast<int>(Level::STRONGEST); ++i) {
    const LevelPlay& play = level_play(static_cast<Level>(i));
    EXPECT_GE(play.deeper, 0) << level_key(static_cast<Level>(i));
    EXPECT_LT(play.deeper, 100) << level_key(static_cast<Level>(i));
  }
}

// A move is searched one ply deeper on the level's share of the draws, and never further.
TEST(Levels, TheShareOfDeeperMovesFollowsTheLevel) {
  for (const int deeper : {0, 1, 35, 99, 100}) {
    const LevelPlay play{1000, 3, deeper, 10000, 3, 100};
    int deeper_moves = 0;
    for (uint32_t random = 0; random < 10000; ++random) {
      const int depth = level_move_depth(play, random * 2654435761u);
      ASSERT_TRUE(depth == 3 || depth == 4) << depth;
      deeper_moves += depth == 4;
    }
    EXPECT_NEAR(deeper_moves, 100 * deeper, 50) << deeper;
    if (deeper > 0) {
      EXPECT_GT(deeper_moves, 0) << deeper;
    }
    if (deeper < 100) {
      EXPECT_LT(deeper_moves, 10000) << deeper;
    }
  }
}

class LevelSearchTest : public EngineTest {
 protected:
  // A game move searched at the engine's level on its thread; returns the move.
  Move level_move(int side, const SearchLimits& limits, uint64_t* nodes = nullptr) {
    SearchRequest request;
    request.side = side;
    request.limits = limits;
    request.at_level = true;
    Move played = NO_MOVE;
    engine().start_search(request, [&](const SearchResult& result) { played = result.move; });
    engine().wait_search();
    if (nodes) *nodes = engine().nodes();
    return played;
  }
  static SearchLimits untimed(int depth) {
    SearchLimits limits;
    limits.untimed = 1;
    limits.depth = depth;
    return limits;
  }
};

// Black's rook on d6 hangs to Red's rook: a thousand points above every other move, far past
// every level's margin, so every level takes it, whatever its draws.
TEST_F(LevelSearchTest, EveryLevelTakesAHangingRook) {
  const char* const fen = "3ak4/9/4b4/3r5/9/9/9/9/4A4/3RK4 w";
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    engine().set_level(static_cast<Level>(i));
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      engine().seed_level_choices(seed);
      const int side = set_fen(fen);
      EXPECT_EQ(level_move(side, untimed(6)), find_move(tree(), side, "d0d6"))
          << level_key(static_cast<Level>(i)) << " seed " << seed;
    }
  }
}

// The think (the desktop program's moves) plays at the level too.
TEST_F(LevelSearchTest, TheThinkPlaysAtTheLevel) {
  engine().set_level(Level::BEGINNER);
  engine().change_search_limits([](SearchLimits& limits) {
    limits.untimed = 1;
    limits.depth = 8;
  });
  const int side = set_fen("3ak4/9/4b4/3r5/9/9/9/9/4A4/3RK4 w");
  ThinkRequest request;
  request.side = side;
  engine().start_think(request, nullptr);
  const ThinkRequest result = engine().finish_think();
  EXPECT_EQ(result.best_move, find_move(tree(), side, "d0d6"));
  // The beginner's depth (one ply more on its deeper moves), not the eight plies asked for,
  // bounds its search.
  const LevelPlay& beginner = level_play(Level::BEGINNER);
  EXPECT_LE(engine().main_worker().stack.pv[0].path_depth,
            beginner.depth + (beginner.deeper > 0 ? 1 : 0));
  EXPECT_FALSE(engine().pondering());
}

// Different draws make the weaker levels play different moves, each one of the lines the level
// weighed and within its margin of the best of them.
TEST_F(LevelSearchTest, TheWeakerLevelsVaryTheirMovesWithinTheirMargins) {
  const char* const fen = "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";
  for (const Level level : {Level::BEGINNER, Level::NOVICE}) {
    engine().set_level(level);
    std::vector<Move> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      engine().seed_level_choices(seed);
      const int side = set_fen(fen);
      const Move move = level_move(side, untimed(MAX_ITERATIONS));
      ASSERT_GE(engine().multi_pv_count(), 2);
      const int best = engine().multi_pv_line(0).score;
      bool weighed = false;
      for (int k = 0; k < engine().multi_pv_count(); ++k) {
        const MultiPvLine& line = engine().multi_pv_line(k);
        if (line.line.path[1] != move) continue;
        weighed = true;
        EXPECT_GE(line.score, best - level_play(level).margin) << level_key(level);
      }
      EXPECT_TRUE(weighed) << level_key(level) << " seed " << seed;
      if (std::find(seen.begin(), seen.end(), move) == seen.end()) seen.push_back(move);
    }
    EXPECT_GE(seen.size(), 2u) << level_key(level);
  }
}

// A level with a share of deeper moves searches some moves to its depth and some one ply
// deeper, over the draws, and none further; a level without one always keeps to its depth.
TEST_F(LevelSearchTest, ALevelSearchesSomeMovesOnePlyDeeper) {
  const char* const fen = "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";
  for (int i = 0; i < static_cast<int>(Level::MASTER); ++i) {
    const Level level = static_cast<Level>(i);
    const LevelPlay& play = level_play(level);
    engine().set_level(level);
    bool at_depth = false, deeper = false;
    const uint64_t seeds = play.deeper > 0 ? 16 : 4;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      engine().seed_level_choices(seed);
      const int side = set_fen(fen);
      level_move(side, untimed(MAX_ITERATIONS));
      const int depth = engine().multi_pv_line(0).line.path_depth;
      ASSERT_TRUE(depth == play.depth || depth == play.depth + 1)
          << level_key(level) << " seed " << seed << " depth " << depth;
      (depth == play.depth ? at_depth : deeper) = true;
    }
    EXPECT_EQ(deeper, play.deeper > 0) << level_key(level);
    EXPECT_TRUE(at_depth) << level_key(level);
  }
}

// The full strength is the ordinary search, node for node, whatever level was set before.
TEST_F(LevelSearchTest, TheStrongestLevelIsTheOrdinarySearch) {
  const char* const fen = "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";
  int side = set_fen(fen);
  uint64_t plain_nodes = 0;
  const Move plain = level_move(side, untimed(6), &plain_nodes);

  Engine other;
  other.set_level(Level::BEGINNER);
  other.set_level(Level::STRONGEST);
  const FenPosition position = fen_position(fen);
  other.set_board(position.board);
  SearchRequest request;
  request.side = position.side;
  request.limits = untimed(6);
  request.at_level = true;
  Move again = NO_MOVE;
  other.start_search(request, [&](const SearchResult& result) { again = result.move; });
  other.wait_search();
  EXPECT_EQ(again, plain);
  EXPECT_EQ(other.nodes(), plain_nodes);
}

// A timed move takes the level's minimum time, even when its search is done at once; a stop
// ends the wait.
TEST_F(LevelSearchTest, ATimedMoveTakesTheMinimumTimeUnlessStopped) {
  using Clock = std::chrono::steady_clock;
  const auto least = std::chrono::milliseconds(10 * LEVEL_MIN_THINK);
  engine().set_level(Level::BEGINNER);
  SearchLimits limits;
  limits.move_time = 10 * LEVEL_MIN_THINK;
  int side = set_fen(START_FEN);
  auto started = Clock::now();
  EXPECT_NE(level_move(side, limits), NO_MOVE);
  EXPECT_GE(Clock::now() - started, least);

  side = set_fen(START_FEN);
  SearchRequest request;
  request.side = side;
  request.limits = limits;
  request.at_level = true;
  Move played = NO_MOVE;
  started = Clock::now();
  engine().start_search(request, [&](const SearchResult& result) { played = result.move; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  engine().stop();
  engine().wait_search();
  EXPECT_NE(played, NO_MOVE);
  EXPECT_LT(Clock::now() - started, least);
}

}  // namespace
