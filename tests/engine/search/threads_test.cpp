// The engine's threads: think, ponder (hit and miss), move now, stopping and the reports, each
// with one search thread and with a helper beside it; and two engines searching at once. Also
// built with the thread sanitizer (test.sh runs this file's tests there).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "clock_fixture.h"

namespace {

constexpr const char* MIDDLE_GAME =
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";
constexpr auto PATIENCE = std::chrono::seconds(300);  // far beyond any healthy run
// Hundredths of the node clock a helper may add while the main worker ends its search.
constexpr int HELPER_STOP_SLACK = 100;

// Runs `action`; a hang fails the test run at once instead of stalling it.
void within_patience(const char* what, const std::function<void()>& action) {
  auto done = std::async(std::launch::async, action);
  if (done.wait_for(PATIENCE) != std::future_status::ready) {
    ADD_FAILURE() << what << " hangs";
    std::_Exit(1);
  }
}

// Waits for a condition that a running engine thread will make true.
void wait_until(const char* what, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "never: " << what;
      std::_Exit(1);
    }
    std::this_thread::yield();
  }
}

// Counts the lines an engine reports, on the thread that searches.
class LineCounter : public EngineObserver {
 public:
  void line(const PvInfo& info) override {
    depths.push_back(info.depth);
    count = static_cast<int>(depths.size());
  }
  std::vector<int> depths;  // read once the search has ended
  std::atomic<int> count{0};
};

// The parameter: the engine's search threads.
class ThreadsTest : public ClockedTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ClockedTest::SetUp();
    ASSERT_EQ(engine().set_threads(GetParam()), GetParam());
    side_ = fresh(MIDDLE_GAME);
    set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
    request_ = ThinkRequest{};
    request_.side = side_;
  }
  // The game goes on with `move` as its last move.
  void expect_played(Move move) {
    EXPECT_NE(move, NO_MOVE);
    EXPECT_EQ(engine().position().last_game_moves[0], move);
  }
  // A think whose move leaves a ponder thread searching on the expected reply.
  Move think_and_ponder() {
    engine().set_ponder_enabled(1);
    request_ = think(request_);
    EXPECT_TRUE(engine().pondering());
    return control().ponder_move.load();
  }
  int side_ = SIDE_RED;
  ThinkRequest request_;
};

TEST_P(ThreadsTest, ThinkPlaysItsMoveIntoTheGame) {
  const ThinkRequest done = think(request_);
  EXPECT_FALSE(done.game_over);
  expect_played(done.best_move);
  EXPECT_FALSE(engine().pondering());  // pondering is off
}

TEST_P(ThreadsTest, PonderHitPlaysThePonderSearchAndCountsItsTime) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  // Ponder past the hard limit (4500 hundredths for this clock), then the opponent plays the
  // expected move: the search, now timed from when pondering began, stops at its next look.
  const int ponder_start = clock_base.load();
  wait_until("the ponder search passes the hard limit",
             [&] { return clock_last_read.load() > ponder_start + 5000; });
  clock_at_comparison = 0;
  request_.opponent_move = expected;
  engine().set_ponder_enabled(0);  // no new ponder thread after this move
  request_ = think(request_);
  // No new search: the node count goes on from the ponder search's.
  EXPECT_GE(engine().nodes(), static_cast<uint64_t>(5000 * NODES_PER_HUNDREDTH));
  // The search learnt of the hit at a clock look and stopped right there. (Timed from the hit,
  // it would have gone on for 1500 more.) A helper searches on for a moment until it sees the
  // stop, and its nodes count on the clock too.
  const int end_time = ponder_start + static_cast<int>(engine().nodes() / NODES_PER_HUNDREDTH);
  ASSERT_GT(clock_at_comparison.load(), 0);
  EXPECT_LE(end_time - clock_at_comparison.load(), GetParam() == 1 ? 1 : HELPER_STOP_SLACK);
  EXPECT_EQ(engine().position().last_game_moves[1], expected);
  expect_played(request_.best_move);
}

TEST_P(ThreadsTest, PonderMissSearchesAfresh) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  const int ponder_start = clock_base.load();
  wait_until("the ponder search runs", [&] { return clock_last_read.load() > ponder_start + 500; });
  // Another reply, found on the game's position, which the ponder thread does not touch.
  Position game = engine().position();
  Move replies[MAX_MOVES];
  const int count = legal_moves(&game, side_ ^ 1, replies);
  Move other = NO_MOVE;
  for (int i = 0; i < count && other == NO_MOVE; ++i)
    if (replies[i] != expected) other = replies[i];
  ASSERT_NE(other, NO_MOVE);
  request_.opponent_move = other;
  engine().set_ponder_enabled(0);
  request_ = think(request_);
  EXPECT_EQ(engine().position().last_game_moves[1], other);
  expect_played(request_.best_move);
  EXPECT_EQ(worker()->stack.pv[0].path[1], request_.best_move);
}

TEST_P(ThreadsTest, ForcedDifferentMoveTurnsAnExpectedReplyIntoAMiss) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  engine().set_force_different_move(1);
  request_.opponent_move = expected;
  engine().set_ponder_enabled(0);
  request_ = think(request_);
  EXPECT_EQ(engine().position().last_game_moves[1], expected);
  expect_played(request_.best_move);
  EXPECT_EQ(control().force_different_move.load(), 0);  // the fresh search used it up
}

TEST_P(ThreadsTest, MoveNowEndsAnUntimedSearchWithAMove) {
  engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  const int start = clock_base.load();
  engine().start_think(request_, nullptr);
  wait_until("the search runs", [&] { return clock_last_read.load() > start + 200; });
  within_patience("move now", [&] {
    engine().stop();
    request_ = engine().finish_think();
  });
  expect_played(request_.best_move);
}

TEST_P(ThreadsTest, StopBeforeTheSearchStartsIsNotLost) {
  // The stop lands before (or just as) the think's search starts and clears its workers' flags.
  engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  engine().start_think(request_, nullptr);
  engine().stop();
  within_patience("a stopped think", [&] { request_ = engine().finish_think(); });
  EXPECT_LT(engine().nodes(), 100000u);
  expect_played(request_.best_move);
}

TEST_P(ThreadsTest, AStopEndsASearchWhoseObserverIsSlow) {
  // The reports are handed over on the searching thread: an observer that takes its time must
  // not keep a stop waiting for the whole search.
  class SlowObserver : public LineCounter {
   public:
    void line(const PvInfo& info) override {
      LineCounter::line(info);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } slow;
  engine().set_observer(&slow);
  SearchRequest request;
  request.side = side_;
  request.limits.untimed = 1;
  request.limits.report_depth = 1;
  engine().start_search(request, nullptr);
  wait_until("lines are reported", [&] { return slow.count.load() > 2; });
  within_patience("a stop while lines are reported", [&] {
    engine().stop();
    engine().wait_search();
  });
  for (size_t i = 1; i < slow.depths.size(); ++i) EXPECT_EQ(slow.depths[i], slow.depths[i - 1] + 1);
}

// A protocol prints its best move once the search is done: the done call comes once, after the
// last line, on the searching thread.
TEST_P(ThreadsTest, TheSearchsResultComesAfterItsLastLine) {
  LineCounter lines;
  engine().set_observer(&lines);
  SearchRequest request;
  request.side = side_;
  request.limits.untimed = 1;
  request.limits.depth = 4;
  request.limits.report_depth = 1;
  std::atomic<int> results{0};
  int lines_before_result = -1;
  SearchResult result{};
  engine().start_search(request, [&](const SearchResult& r) {
    lines_before_result = lines.count.load();
    result = r;
    ++results;
  });
  within_patience("a depth-limited search", [&] { engine().wait_search(); });
  EXPECT_EQ(results.load(), 1);
  EXPECT_EQ(lines.depths, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(lines_before_result, 4);
  ASSERT_NE(result.move, NO_MOVE);
  EXPECT_EQ(result.line.path[1], result.move);
}

// Every worker searches; the engine's count is theirs together; no helper thread outlives the
// search.
TEST_P(ThreadsTest, TheWorkersSearchTogetherAndEndWithTheSearch) {
  engine().change_search_limits([&](SearchLimits& limits) {
    limits.untimed = 1;
    limits.depth = 8;
  });
  Move move = NO_MOVE;
  within_patience("a depth-limited search", [&] { engine().choose_move(side_, &move); });
  Position game = engine().position();
  EXPECT_TRUE(move_is_legal(&game, 0, side_, move));
  uint64_t sum = 0;
  for (const auto& worker : shared().workers) {
    EXPECT_GT(nodes_of(worker.get()), 0u) << "worker " << worker->index;
    sum += nodes_of(worker.get());
  }
  EXPECT_EQ(engine().nodes(), sum);
  EXPECT_TRUE(shared().helper_threads.empty());
}

TEST_P(ThreadsTest, StoppingAnUntimedPonderLeavesTheGameAsItWas) {
  think_and_ponder();
  const uint64_t key_after_think = engine().position().hash_key;
  engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  within_patience("stop pondering", [&] { engine().stop_searches(); });
  EXPECT_FALSE(engine().pondering());
  EXPECT_EQ(engine().position().hash_key, key_after_think);
  EXPECT_EQ(engine().position().last_game_moves[0], request_.best_move);
}

TEST_P(ThreadsTest, PonderingStopsForGoodAfterAThinkWithoutALine) {
  control().ponder_disabled = 1;
  engine().change_search_limits([&](SearchLimits& limits) {
    limits.untimed = 1;
    limits.depth = 3;
  });
  think_and_ponder();
  // The ponder thread returns at once: no prediction and no search would keep the think's
  // node count.
  const uint64_t after_think = engine().nodes();
  within_patience("the ponder thread", [&] { engine().stop_searches(); });
  EXPECT_EQ(engine().nodes(), after_think);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadsTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& threads) {
                           return threads.param == 1 ? std::string("Alone")
                                                     : std::string("WithAHelper");
                         });

TEST_F(SearchTest, SameSearchSameNodeCount) {
  uint64_t counts[2];
  for (uint64_t& count : counts) {
    const int side = fresh(MIDDLE_GAME);
    Move move;
    search_to(side, 6, &move);
    count = engine().nodes();
  }
  EXPECT_EQ(counts[0], counts[1]);
}

// Nothing of a search lives outside its engine: two engines searching different positions at
// once, each on a thread of its own, find what each finds alone, node for node.
TEST(ThreadsEngines, TwoEnginesAtOnceSearchAsEachAlone) {
  struct Run {
    const char* fen;
    Move move = NO_MOVE;
    int score = 0;
    uint64_t nodes = 0;
  };
  auto search = [](Run* run) {
    Engine engine;
    ASSERT_TRUE(engine.ready());
    engine.set_use_book(0);
    const FenPosition position = fen_position(run->fen);
    engine.set_board(position.board);
    SearchLimits limits;
    limits.untimed = 1;
    limits.depth = 7;
    engine.set_search_limits(limits);
    run->score = engine.choose_move(position.side, &run->move);
    run->nodes = engine.nodes();
  };
  Run alone[2] = {{MIDDLE_GAME},
                  {"2bakab2/9/1cn3n2/p1r1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB2 b"}};
  for (Run& run : alone) search(&run);
  Run together[2] = {{alone[0].fen}, {alone[1].fen}};
  within_patience("two engines at once", [&] {
    std::thread first(search, &together[0]);
    std::thread second(search, &together[1]);
    first.join();
    second.join();
  });
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(alone[i].move, NO_MOVE) << alone[i].fen;
    EXPECT_EQ(together[i].move, alone[i].move) << alone[i].fen;
    EXPECT_EQ(together[i].score, alone[i].score) << alone[i].fen;
    EXPECT_EQ(together[i].nodes, alone[i].nodes) << alone[i].fen;
  }
}

}  // namespace
