// The engine's threads: think, ponder (hit and miss), move now, stopping, and the mailboxes.
// Also built with the thread sanitizer (test.sh runs this file's tests there).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "clock_fixture.h"

namespace {

constexpr const char* MIDDLE_GAME =
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";
constexpr auto PATIENCE = std::chrono::seconds(300);  // far beyond any healthy run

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

class ThreadsTest : public ClockedTest {
 protected:
  void SetUp() override {
    ClockedTest::SetUp();
    side_ = fresh(MIDDLE_GAME);
    set_time_control(TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0);
    request_ = ThinkRequest{};
    request_.side = side_;
  }
  void TearDown() override {
    if (worker_.joinable()) stop_engine_thread(worker_);
    ClockedTest::TearDown();
  }
  // The trees agree and the last game move on both is `move`.
  void expect_played(Move move) {
    EXPECT_NE(move, NO_MOVE);
    EXPECT_EQ(main_tree->hash_key, gui_tree->hash_key);
    EXPECT_EQ(gui_tree->last_game_moves[0], move);
    EXPECT_EQ(main_tree->last_game_moves[0], move);
  }
  // A think whose move leaves a ponder thread searching on the expected reply.
  Move think_and_ponder() {
    set_ponder_enabled(1);
    think_thread(&request_);
    EXPECT_TRUE(ponder_thread_running());
    return search_state.ponder_move.load();
  }
  int side_ = SIDE_RED;
  ThinkRequest request_;
  std::thread worker_;
};

TEST_F(ThreadsTest, ThinkPlaysItsMoveOnBothTrees) {
  worker_ = std::thread(think_thread, &request_);
  worker_.join();
  EXPECT_FALSE(request_.game_over);
  expect_played(request_.best_move);
  EXPECT_FALSE(ponder_thread_running());  // pondering is off
}

TEST_F(ThreadsTest, PonderHitPlaysThePonderSearchAndCountsItsTime) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  // Ponder past the hard limit (4500 hundredths for this clock), then the opponent plays the
  // expected move: the search, now timed from when pondering began, stops at its next look.
  const int ponder_start = clock_base.load();
  wait_until("the ponder search passes the hard limit",
             [&] { return clock_last_read.load() > ponder_start + 5000; });
  clock_at_comparison = 0;
  request_.opponent_move = expected;
  set_ponder_enabled(0);  // no new ponder thread on the tree we look at
  think_thread(&request_);
  // No new search: the node count goes on from the ponder search's.
  EXPECT_GE(main_tree->nodes, static_cast<uint64_t>(5000 * NODES_PER_HUNDREDTH));
  // The search learnt of the hit at a clock look and stopped right there. (Timed from the hit,
  // it would have gone on for 1500 more.)
  const int end_time = ponder_start + static_cast<int>(main_tree->nodes / NODES_PER_HUNDREDTH);
  ASSERT_GT(clock_at_comparison.load(), 0);
  EXPECT_LE(end_time - clock_at_comparison.load(), 1);
  EXPECT_EQ(gui_tree->last_game_moves[1], expected);
  expect_played(request_.best_move);
}

TEST_F(ThreadsTest, PonderMissSearchesAfresh) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  const int ponder_start = clock_base.load();
  wait_until("the ponder search runs", [&] { return clock_last_read.load() > ponder_start + 500; });
  // Another reply, found on the GUI tree, which the ponder thread does not touch.
  Move replies[MAX_MOVES];
  const int count = legal_moves(gui_tree, 0, side_ ^ 1, replies);
  Move other = NO_MOVE;
  for (int i = 0; i < count && other == NO_MOVE; ++i)
    if (replies[i] != expected) other = replies[i];
  ASSERT_NE(other, NO_MOVE);
  request_.opponent_move = other;
  set_ponder_enabled(0);
  think_thread(&request_);
  EXPECT_EQ(gui_tree->last_game_moves[1], other);
  expect_played(request_.best_move);
  EXPECT_EQ(main_tree->pv[0].path[1], request_.best_move);
}

TEST_F(ThreadsTest, ForcedDifferentMoveTurnsAnExpectedReplyIntoAMiss) {
  const Move expected = think_and_ponder();
  ASSERT_NE(expected, NO_MOVE);
  search_state.force_different_move = 1;
  request_.opponent_move = expected;
  set_ponder_enabled(0);
  think_thread(&request_);
  EXPECT_EQ(gui_tree->last_game_moves[1], expected);
  expect_played(request_.best_move);
  EXPECT_EQ(search_state.force_different_move.load(), 0);  // the fresh search used it up
}

TEST_F(ThreadsTest, MoveNowEndsAnUntimedSearchWithAMove) {
  change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  const int start = clock_base.load();
  worker_ = std::thread(think_thread, &request_);
  wait_until("the search runs", [&] { return clock_last_read.load() > start + 200; });
  within_patience("move now", [&] { stop_engine_thread(worker_); });
  expect_played(request_.best_move);
}

TEST_F(ThreadsTest, StopBeforeTheSearchStartsIsNotLost) {
  // The stop lands before the think's search clears the abort flag for itself.
  change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  hold_stop_request(STOP_THINK);
  worker_ = std::thread(think_thread, &request_);
  within_patience("a stopped think", [&] { worker_.join(); });
  release_stop_request(STOP_THINK);
  EXPECT_LT(main_tree->nodes, 100000u);
  expect_played(request_.best_move);
}

TEST_F(ThreadsTest, StopWhileNobodyTakesTheReports) {
  // The consumer of the reports is the thread that waits: the search must not wait for it.
  listen_to_mailboxes(true);
  change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  worker_ = std::thread(think_thread, &request_);
  wait_until("the search waits for its report to be taken",
             [] { return pv_mailbox.waiting_posts() > 0 || stats_mailbox.waiting_posts() > 0; });
  within_patience("stopping a think blocked in a mailbox", [&] { stop_engine_thread(worker_); });
  expect_played(request_.best_move);
}

TEST_F(ThreadsTest, StoppingAnUntimedPonderRestoresThePosition) {
  const uint64_t key_after_think = [&] {
    think_and_ponder();
    return gui_tree->hash_key;
  }();
  listen_to_mailboxes(true);  // its reports are not taken either
  within_patience("stop pondering", [] { stop_pondering(); });
  EXPECT_FALSE(ponder_thread_running());
  EXPECT_EQ(main_tree->hash_key, key_after_think);
  EXPECT_EQ(main_tree->last_game_moves[0], request_.best_move);
}

TEST_F(ThreadsTest, PonderingStopsForGoodAfterAThinkWithoutALine) {
  search_state.ponder_disabled = 1;
  set_ponder_enabled(1);
  search_state.ponder_move = NO_MOVE;
  ponder_thread_main(side_);  // returns at once: no prediction, no search
  EXPECT_EQ(search_state.ponder_move.load(), NO_MOVE);
  EXPECT_EQ(main_tree->hash_key, gui_tree->hash_key);
}

TEST(ThreadsMailbox, AbortWakesAWaitingPost) {
  search_state.abort_search = 0;
  pv_mailbox.set_listening(true);
  ASSERT_TRUE(pv_mailbox.post(PvInfo{}));
  bool posted = true;
  std::thread engine([&] { posted = pv_mailbox.post(PvInfo{}); });
  wait_until("the second post waits", [] { return pv_mailbox.waiting_posts() == 1; });
  raise_abort();
  within_patience("an aborted post", [&] { engine.join(); });
  EXPECT_FALSE(posted);
  EXPECT_FALSE(pv_mailbox.post(PvInfo{}));  // nothing waits while the flag is up

  search_state.abort_search = 0;
  PvInfo info;
  EXPECT_TRUE(pv_mailbox.take(&info, 0));  // the first report is still there
  EXPECT_FALSE(pv_mailbox.take(&info, 1));
  pv_mailbox.set_listening(false);
  EXPECT_FALSE(pv_mailbox.post(PvInfo{}));  // nobody listens: dropped
}

// A protocol's reader waits on the mailbox for the search's lines; the end of the search must
// wake it, so that the best move goes out at once instead of after a polling interval.
TEST(ThreadsMailbox, TheEndOfTheSearchWakesTheReader) {
  pv_mailbox.set_listening(true);
  std::atomic<bool> finished{false};
  std::vector<int> depths;
  std::thread reader([&] {
    PvInfo info;
    while (pv_mailbox.take_until(&info, finished)) depths.push_back(info.depth);
  });
  for (int depth = 1; depth <= 3; ++depth) {
    PvInfo info{};
    info.depth = depth;
    EXPECT_TRUE(pv_mailbox.post(info));  // waits until the reader took the previous one
  }
  within_patience("the reader sees the end", [&] {
    finished = true;
    pv_mailbox.wake();
    reader.join();
  });
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 3}));
  pv_mailbox.set_listening(false);
}

TEST_F(SearchTest, SameSearchSameNodeCount) {
  uint64_t counts[2];
  for (uint64_t& count : counts) {
    const int side = fresh(MIDDLE_GAME);
    Move move;
    search_to(side, 6, &move);
    count = main_tree->nodes;
  }
  EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
