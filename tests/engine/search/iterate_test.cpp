// Iterative deepening: the root move list, the aspiration window, the stops and the reports.
#include <vector>

#include "engine/eval/evaluate.h"
#include "search_fixture.h"

namespace {

constexpr const char* MIDDLE_GAME =
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w";

class IterateTest : public SearchTest {
 protected:
  // The search functions called directly on the game position, with the engine's limits.
  int run_iterate(int side) {
    ready_worker();
    return iterate(worker(), side, SearchKind::NORMAL, RootList::BUILD);
  }
  void list_root_moves(int side) {
    ready_worker();
    build_root_move_list(worker(), side);
  }
};

// Keeps the depths of the lines the engine reports.
class DepthRecorder : public EngineObserver {
 public:
  void line(const PvInfo& info) override { depths.push_back(info.depth); }
  std::vector<int> depths;
};

TEST_F(IterateTest, SingleLegalMoveStopsAfterTheFourthIteration) {
  // Black's king is in check on the file and has one square to go to.
  const char* fen = "4k4/9/9/9/9/9/9/9/9/3KR4 b";
  Move move = NO_MOVE;
  int side = fresh(fen);
  search_to(side, MAX_ITERATIONS, &move);
  EXPECT_EQ(move, find_move(tree(), side, "e9f9"));
  EXPECT_EQ(worker()->root_move_count, 1);
  EXPECT_EQ(worker()->iteration_depth, 5);  // the fifth is stopped before its first move

  // While pondering the rule does not apply.
  side = fresh(fen);
  control().pondering = 1;
  search_to(side, 6, &move);
  control().pondering = 0;
  EXPECT_EQ(worker()->iteration_depth, 6);
}

TEST_F(IterateTest, NoLegalMoveGivesTheLosingScoreAndAnEmptyLine) {
  for (const char* fen : {"5k3/4R4/9/9/9/9/9/9/9/3K5 b", "5k3/4R4/9/9/9/9/9/9/5R3/3K5 b"}) {
    const int side = fresh(fen);
    Move move = 12345;
    engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    EXPECT_EQ(run_iterate(side), NO_LEGAL_MOVE_SCORE) << fen;
    EXPECT_EQ(worker()->stack.pv[0].path_length, 0) << fen;
    EXPECT_EQ(engine().choose_move(side, &move), NO_LEGAL_MOVE_SCORE);
    EXPECT_EQ(move, NO_MOVE);
  }
}

TEST_F(IterateTest, ForcedMateEndsTheSearchOnlyFromTheFourthIteration) {
  // Mate in one is seen at once, yet the search goes on to the fourth iteration; a mate in two
  // found by then ends it there too.
  struct Case {
    const char* fen;
    int score;
  };
  for (const Case& c :
       {Case{"4k4/R8/9/9/9/9/9/9/9/1R1K5 w", 32766}, Case{"4k4/9/R8/1R7/9/9/9/9/9/3K5 w", 32764}}) {
    const int side = fresh(c.fen);
    Move move;
    EXPECT_EQ(search_to(side, MAX_ITERATIONS, &move), c.score);
    EXPECT_EQ(worker()->iteration_depth, 4) << c.fen;
  }
}

TEST_F(IterateTest, FailHighWidensBetaStepByStep) {
  struct Case {
    uint8_t status;
    int alpha, beta;
  };
  const Case cases[] = {
      {ROOT_FAIL_HIGH_1, 100, 325},
      {ROOT_FAIL_HIGH_1 | ROOT_FAIL_HIGH_2, 100, 600},
      {ROOT_FAIL_HIGH_1 | ROOT_FAIL_HIGH_2 | ROOT_FAIL_HIGH_3, 100, 32769},
      {ROOT_FAIL_HIGH_1 | ROOT_FAIL_LOW_1, -25, 325},
      {ROOT_FAIL_HIGH_2 | ROOT_FAIL_LOW_1 | ROOT_FAIL_LOW_2, -300, 600},
      {ROOT_FAIL_HIGH_1 | ROOT_FAIL_LOW_3, -32769, 325},
  };
  for (const Case& c : cases) {
    int alpha = 100, beta = 200;
    widen_after_fail_high(c.status, &alpha, &beta);
    EXPECT_EQ(alpha, c.alpha) << int(c.status);
    EXPECT_EQ(beta, c.beta) << int(c.status);
  }
}

TEST_F(IterateTest, AWindowFarFromTheScoreStillFindsTheScore) {
  // The window is centred on the previous result; whether the search fails high or low there,
  // it must come back with the same move and score as from an open window.
  int side = fresh(MIDDLE_GAME);
  Move open_move;
  const int open_score = search_to(side, 5, &open_move);
  for (int previous : {-3000, 3000}) {
    side = fresh(MIDDLE_GAME);
    memory().previous_result = previous;
    memory().kept_variation.path_length = 0;
    memory().kept_variation.path_depth =
        4;  // go on at depth 5 with a window around the previous result
    engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    engine().change_search_limits([&](SearchLimits& limits) { limits.depth = 5; });
    control().timed_search = 0;
    const int score = run_iterate(side);
    EXPECT_EQ(worker()->iteration_depth, 5);
    EXPECT_EQ(score, open_score) << previous;
    EXPECT_EQ(worker()->stack.pv[0].path[1], open_move) << previous;
  }
}

TEST_F(IterateTest, ReportsStartAtTheSeventhIteration) {
  const int side = fresh(MIDDLE_GAME);
  DepthRecorder recorder;
  engine().set_observer(&recorder);
  Move move;
  search_to(side, 8, &move);
  EXPECT_EQ(recorder.depths, (std::vector<int>{7, 8}));
}

TEST_F(IterateTest, ForcedDifferentMoveAvoidsTheRepeatedMoveIfItCan) {
  // Red's cannon goes out and back, Black's knight likewise: the start position stands again
  // and h2e2 is the move Red played from it.
  const int side = play_game(START_FEN, {"h2e2", "h9g7", "e2h2", "g7h9"});
  const Move repeated = repeated_move(engine().position());
  ASSERT_EQ(repeated, find_move(tree(), side, "h2e2"));
  control().force_different_move = 1;
  // The book lists the root moves before the search lists them again: both lists avoid it.
  for (int listing = 0; listing < 2; ++listing) {
    list_root_moves(side);
    EXPECT_EQ(control().force_different_move.load(), 1);
    for (int i = 0; i < worker()->root_move_count; ++i)
      EXPECT_NE(worker()->root_moves[i].move, repeated);
    EXPECT_EQ(worker()->root_move_count, 43);
  }
  Move move = NO_MOVE;
  search_to(side, 3, &move);
  EXPECT_NE(move, repeated);
  EXPECT_EQ(control().force_different_move.load(), 0);  // used up by the move chosen

  // With nothing else to play the repeated move stays.
  const int lone = play_game("4k4/9/9/9/9/9/9/9/9/3KR4 b", {"e9f9", "e0e1", "f9e9", "e1e0"});
  ASSERT_EQ(repeated_move(engine().position()), find_move(tree(), lone, "e9f9"));
  control().force_different_move = 1;
  list_root_moves(lone);
  ASSERT_EQ(worker()->root_move_count, 1);
  EXPECT_EQ(worker()->root_moves[0].move, repeated_move(engine().position()));
}

TEST_F(IterateTest, BannedRootMovesAreNotPlayedUnlessNothingElseIsLeft) {
  int side = fresh(START_FEN);
  engine().change_search_limits(
      [&](SearchLimits& limits) { limits.banned[0] = find_move(tree(), side, "h2e2"); });
  engine().change_search_limits(
      [&](SearchLimits& limits) { limits.banned[1] = find_move(tree(), side, "b2e2"); });
  engine().change_search_limits([&](SearchLimits& limits) { limits.banned_count = 2; });
  list_root_moves(side);
  EXPECT_EQ(worker()->root_move_count, 42);
  side = fresh("4k4/9/9/9/9/9/9/9/9/3KR4 b");
  engine().change_search_limits(
      [&](SearchLimits& limits) { limits.banned[0] = find_move(tree(), side, "e9f9"); });
  engine().change_search_limits([&](SearchLimits& limits) { limits.banned_count = 1; });
  list_root_moves(side);
  EXPECT_EQ(worker()->root_move_count, 1);
}

TEST_F(IterateTest, StoppedBeforeTheFirstRootMoveStillPlaysALegalMove) {
  const int side = fresh(MIDDLE_GAME);
  // A line from elsewhere, as the previous search left it.
  memory().kept_variation.path[1] = find_move(tree(), side ^ 1, "h9g7");
  memory().kept_variation.path_length = 1;
  engine().stop();  // the stop holds through the search's start
  Move move = NO_MOVE;
  engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
  control().timed_search = 0;
  run_iterate(side);
  EXPECT_EQ(engine().nodes(), 0u);  // the stop was not cleared away
  ASSERT_EQ(ensure_playable_line(worker(), side), 1);
  move = worker()->stack.pv[0].path[1];
  EXPECT_TRUE(move_is_legal(tree(), 1, side, move));
  EXPECT_EQ(move, worker()->root_moves[0].move);
}

TEST_F(IterateTest, NodeLimitEndsTheSearch) {
  const int side = fresh(MIDDLE_GAME);
  engine().change_search_limits([&](SearchLimits& limits) { limits.nodes = 50000; });
  Move move = NO_MOVE;
  search_to(side, MAX_ITERATIONS, &move);
  EXPECT_GE(engine().nodes(), 50000u);
  EXPECT_LE(engine().nodes(), 50000u + static_cast<uint64_t>(memory().time_check_interval));
  EXPECT_TRUE(move_is_legal(tree(), 0, side, move));
}

TEST_F(IterateTest, ExpectedLineLosesTwoMovesAndItsDepthFollows) {
  struct Case {
    int length, depth, new_length, new_depth;
  };
  const Case cases[] = {{5, 1, 3, 3}, {5, 0, 3, 3}, {5, 4, 3, 2},
                        {9, 6, 7, 4}, {2, 6, 0, 0}, {3, 7, 1, 1}};
  for (const Case& c : cases) {
    PvRecord line{};
    for (int i = 1; i <= c.length; ++i) line.path[i] = 1000 + i;
    line.path_length = static_cast<uint8_t>(c.length);
    line.path_depth = static_cast<uint8_t>(c.depth);
    drop_first_two_moves(&line);
    EXPECT_EQ(line.path_length, c.new_length) << c.length << "/" << c.depth;
    EXPECT_EQ(line.path_depth, c.new_depth) << c.length << "/" << c.depth;
    if (c.new_length > 0) {
      EXPECT_EQ(line.path[1], 1003);
    }
  }
}

// A protocol sets the position up afresh before every move. In an endgame the table's scores
// must survive that: they were evaluated in the same stage, and forgetting them costs the
// search its knowledge and the time to walk the table.
TEST_F(IterateTest, TheTableKeepsItsScoresWhileTheStageStays) {
  const std::string endgame = "4ka3/4a4/4b4/p1n5p/9/9/P1N5P/4B4/4A4/3AK1R2 w";
  const int side = fresh(endgame);
  ASSERT_NE(stage_by_weight[tree()->major_weight[0] + tree()->major_weight[1]], 1);
  Move move;
  search_to(side, 6, &move);
  set_fen(endgame);
  engine().forget_searches();
  search_to(side, 6, &move);
  const uint64_t kept = engine().nodes();
  set_fen(endgame);
  engine().forget_searches();
  shared().tt.forget_scores();
  shared().structure_table.clear();
  search_to(side, 6, &move);
  const uint64_t forgotten = engine().nodes();
  EXPECT_LT(kept * 2, forgotten);
}

}  // namespace
