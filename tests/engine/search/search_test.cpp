// The alpha-beta search below the root: losing without a move, null-move conditions and the
// fading of extensions.
#include "engine/search/search.h"

#include "search_fixture.h"

namespace {

class SearchNodeTest : public SearchTest {
 protected:
  // Searches the position as a node at `ply`, outside the root window (so without internal
  // deepening), with fresh tables; returns the score and the nodes in *nodes.
  int run(const std::string& fen, int ply, int depth, int do_null, uint64_t* nodes) {
    const int side = fresh(fen);
    worker()->iteration_depth = 4;
    worker()->root_alpha = -5;
    worker()->root_beta = 5;
    engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    ready_worker();
    Worker* w = worker();
    for (int p = 0; p <= ply; ++p) {
      w->stack.move_list_end[p] = w->stack.move_list;
      w->stack.current_move[p] = NO_MOVE;
    }
    w->stack.in_check[ply] = static_cast<uint8_t>(side_in_check(&w->pos, side));
    w->next_time_check = 1 << 30;
    w->nodes = 0;
    const int value = search(w, -MATE_SCORE, MATE_SCORE, side, depth, ply, do_null, 0);
    *nodes = nodes_of(w);
    return value;
  }
};

TEST_F(SearchNodeTest, NoLegalMoveLosesInCheckOrNot) {
  uint64_t nodes;
  // Red's rook takes both squares of Black's king without giving check.
  EXPECT_EQ(run("5k3/4R4/9/9/9/9/9/9/9/3K5 b", 4, 240, 1, &nodes), 4 - MATE_SCORE);
  // The same king in check from a second rook.
  EXPECT_EQ(run("5k3/4R4/9/9/9/9/9/9/5R3/3K5 b", 4, 240, 1, &nodes), 4 - MATE_SCORE);
}

TEST_F(SearchNodeTest, NoNullMoveInCheck) {
  // In check, allowing the null move changes nothing; out of check it prunes.
  const char* in_check = "3k5/9/9/9/4r4/9/9/2N6/9/3AK4 w";
  const char* quiet = "3k5/9/9/9/3r5/9/9/2N6/9/3AK4 w";
  uint64_t with_null, without_null;
  run(in_check, 2, 300, 1, &with_null);
  run(in_check, 2, 300, 0, &without_null);
  EXPECT_EQ(with_null, without_null);
  run(quiet, 2, 300, 1, &with_null);
  run(quiet, 2, 300, 0, &without_null);
  EXPECT_NE(with_null, without_null);
}

TEST(Extensions, FadeOutDeepInTheTree) {
  struct Case {
    int extension, ply, depth, expected;
  };
  const Case cases[] = {
      {60, 8, 4, 60},  {60, 12, 4, 30}, {60, 16, 4, 0}, {60, 17, 4, 0},
      {105, 3, 4, 60}, {45, 10, 4, 33}, {90, 9, 2, 0},  {0, 12, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(faded_extension(c.extension, c.ply, c.depth), c.expected)
        << c.extension << " at ply " << c.ply << ", depth " << c.depth;
}

}  // namespace
