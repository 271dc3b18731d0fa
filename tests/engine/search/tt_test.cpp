// The transposition table: bounds and cuts, mate distances relative to the node, rulings kept
// out, the replacement scheme and the side to move in the key.
#include "search_fixture.h"

namespace {

class TableTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    set_fen(START_FEN);
    engine().clear_hash();
    table().new_search();
  }
  // Stores a lower bound for Red with `move` as the move that cut.
  void store_lower(int ply, int depth, int score, Move move) {
    worker()->stack.current_move[ply] = move;
    store(ply, depth, TT_LOWER, score);
  }
  int probe(int ply, int depth, int side, int* alpha, int beta) {
    int threat = 0;
    return table().probe(tree(), ply, depth, side, alpha, beta, &threat,
                         &worker()->stack.hash_move[ply]);
  }
  Move h2e2() { return find_move(tree(), SIDE_RED, "h2e2"); }
  TranspositionTable& table() { return shared().tt; }
  // Stores as the search does: a lower bound with the move that cut, an exact score with the
  // first move of the node's line, an upper bound without a move.
  void store(int ply, int depth, int type, int score) {
    const SearchStack& ss = worker()->stack;
    Move move = NO_MOVE;
    if (type == TT_LOWER) move = ss.current_move[ply];
    if (type == TT_EXACT && ss.pv[ply].path_length >= ply) move = ss.pv[ply].path[ply];
    table().store(tree(), ply, depth, SIDE_RED, type, score, 0, move);
  }
};

TEST_F(TableTest, BoundsCutOnlyWhenDeepEnoughAndOnTheirSide) {
  store_lower(3, 240, 150, h2e2());
  int alpha = 0;
  EXPECT_EQ(probe(3, 240, SIDE_RED, &alpha, 100), PROBE_LOWER_CUT);
  alpha = 0;
  EXPECT_EQ(probe(3, 300, SIDE_RED, &alpha, 100), PROBE_NONE);  // stored too shallow
  alpha = 0;
  EXPECT_EQ(probe(3, 240, SIDE_RED, &alpha, 200), PROBE_NONE);  // below beta
  EXPECT_EQ(worker()->stack.hash_move[3], h2e2());

  worker()->stack.pv[3].path_length = 0;
  store(3, 240, TT_UPPER, -50);
  alpha = -20;
  EXPECT_EQ(probe(3, 240, SIDE_RED, &alpha, 100), PROBE_UPPER_CUT);
  EXPECT_EQ(worker()->stack.hash_move[3], NO_MOVE);  // an upper bound keeps no move

  worker()->stack.pv[3].path[3] = h2e2();
  worker()->stack.pv[3].path_length = 5;
  store(3, 240, TT_EXACT, 77);
  alpha = -1000;
  EXPECT_EQ(probe(3, 180, SIDE_RED, &alpha, 1000), PROBE_EXACT);
  EXPECT_EQ(alpha, 77);
  EXPECT_EQ(worker()->stack.hash_move[3], h2e2());
}

// Every size the Hash option can ask for gives at most that many MiB and more than half, and
// finds what was stored, only for the side that stored it.
TEST_F(TableTest, AnyTableSizeStoresAndFindsTheSamePositions) {
  for (const int megabytes : {TT_MIN_MB, 7, 100, TT_DEFAULT_MB}) {
    ASSERT_GT(engine().set_hash_size(megabytes), 0) << megabytes;
    EXPECT_LE(engine().hash_size_mb(), megabytes);
    EXPECT_GT(2 * engine().hash_size_mb(), megabytes);
    table().new_search();
    store_lower(3, 240, 150, h2e2());
    int alpha = 0;
    EXPECT_EQ(probe(3, 240, SIDE_RED, &alpha, 100), PROBE_LOWER_CUT) << megabytes;
    alpha = 0;
    EXPECT_EQ(probe(3, 240, SIDE_BLACK, &alpha, 100), PROBE_NONE) << megabytes;
  }
  EXPECT_EQ(engine().hash_size_mb(), TT_DEFAULT_MB);
}

TEST_F(TableTest, MateScoresAreStoredRelativeToTheNode) {
  store_lower(5, 300, 32500, h2e2());
  int alpha = 0;
  // Read back at ply 5 it is the same; two plies nearer the root the mate is two plies further.
  EXPECT_EQ(probe(5, 300, SIDE_RED, &alpha, 32500), PROBE_LOWER_CUT);
  alpha = 0;
  EXPECT_EQ(probe(3, 300, SIDE_RED, &alpha, 32503), PROBE_NONE);
  alpha = 0;
  EXPECT_EQ(probe(3, 300, SIDE_RED, &alpha, 32502), PROBE_LOWER_CUT);

  worker()->stack.pv[4].path_length = 0;
  store(4, 300, TT_EXACT, -32600);
  alpha = -32768;
  ASSERT_EQ(probe(6, 300, SIDE_RED, &alpha, 32768), PROBE_EXACT);
  EXPECT_EQ(alpha, -32598);
}

TEST_F(TableTest, RepetitionRulingsAreNeverStored) {
  struct Case {
    int score;
    bool stored;
  };
  const Case cases[] = {{29000 - 4, false}, {-(29000 - 4), false}, {28901, false}, {29099, false},
                        {28900, true},      {29100, true},         {-28900, true}};
  for (const Case& c : cases) {
    engine().clear_hash();
    table().new_search();
    store_lower(2, 120, c.score, h2e2());
    int alpha = 0;
    probe(2, 120, SIDE_RED, &alpha, c.score);
    EXPECT_EQ(worker()->stack.hash_move[2] != NO_MOVE, c.stored) << c.score;
  }
}

TEST_F(TableTest, ShallowerResultGoesBesideTheDeeperOne) {
  store_lower(2, 600, 300, h2e2());
  const Move other = find_move(tree(), SIDE_RED, "b2e2");
  store_lower(2, 120, 50, other);  // same position, same age, shallower
  int alpha = 0;
  // The deep entry still answers a deep probe, with its own move.
  EXPECT_EQ(probe(2, 600, SIDE_RED, &alpha, 250), PROBE_LOWER_CUT);
  EXPECT_EQ(worker()->stack.hash_move[2], h2e2());
  // A new search ages the deep entry: now a shallow result takes its place.
  table().new_search();
  store_lower(2, 120, 50, other);
  alpha = 0;
  EXPECT_EQ(probe(2, 600, SIDE_RED, &alpha, 250), PROBE_NONE);
  EXPECT_EQ(worker()->stack.hash_move[2], other);
}

TEST_F(TableTest, SideToMoveIsPartOfTheKey) {
  store_lower(2, 240, 100, h2e2());
  int alpha = 0;
  EXPECT_EQ(probe(2, 240, SIDE_BLACK, &alpha, 50), PROBE_NONE);
  EXPECT_EQ(worker()->stack.hash_move[2], NO_MOVE);
  alpha = 0;
  EXPECT_EQ(probe(2, 240, SIDE_RED, &alpha, 50), PROBE_LOWER_CUT);
}

TEST_F(TableTest, ForgettingScoresKeepsTheMoves) {
  store_lower(2, 240, 100, h2e2());
  table().mark_in_use();
  table().enter_stage(1);
  ASSERT_TRUE(table().enter_stage(2));  // another stage: the scores go
  int alpha = 0;
  EXPECT_EQ(probe(2, 0, SIDE_RED, &alpha, 50), PROBE_NONE);
  EXPECT_EQ(worker()->stack.hash_move[2], h2e2());
}

TEST_F(TableTest, PreviousLineMoveReplacesTheStoredMove) {
  store_lower(1, 240, 100, h2e2());
  const Move other = find_move(tree(), SIDE_RED, "b0c2");
  worker()->stack.pv[0].path[1] = other;
  table().store_pv_move(tree(), SIDE_RED, worker()->stack.pv[0].path[1]);
  int alpha = 0;
  EXPECT_EQ(probe(1, 240, SIDE_RED, &alpha, 50), PROBE_LOWER_CUT);  // the bound stays
  EXPECT_EQ(worker()->stack.hash_move[1], other);
  // A position not in the table gets an entry with just the move.
  make_move(tree(), 1, other, SIDE_RED);
  worker()->stack.pv[0].path[2] = find_move(tree(), SIDE_BLACK, "h9g7");
  table().store_pv_move(tree(), SIDE_BLACK, worker()->stack.pv[0].path[2]);
  alpha = 0;
  EXPECT_EQ(probe(2, 0, SIDE_BLACK, &alpha, 50), PROBE_NONE);
  EXPECT_EQ(worker()->stack.hash_move[2], worker()->stack.pv[0].path[2]);
  unmake_move(tree(), 1, other, SIDE_RED);
}

}  // namespace
