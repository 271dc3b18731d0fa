// The quiescence search: illegal positions, stand pat, the futility filter and exchange pruning.
#include "engine/search/quiescence.h"

#include "engine/eval/evaluate.h"
#include "search_fixture.h"

namespace {

constexpr int PLY = 2;

class QuiescenceTest : public SearchTest {
 protected:
  // Positions that may be illegal are set up without the legality questions.
  int set_raw(const std::string& fen) {
    FenPosition position{};
    EXPECT_EQ(parse_fen(fen, &position), nullptr);
    EXPECT_EQ(engine().set_board(position.board), 1);
    engine().clear_hash();
    sync_worker();
    worker()->stack.move_list_end[PLY] = worker()->stack.move_list;
    worker()->nodes = 0;
    return position.side;
  }
  int run(int side, int alpha, int beta) {
    worker()->nodes = 0;
    return quiescence(worker(), alpha, beta, side, PLY);
  }
};

TEST_F(QuiescenceTest, TakingTheKingEndsTheNodeAtBeta) {
  // Black left its king to Red's rook: the previous move was illegal.
  const int side = set_raw("4k4/9/9/9/9/9/9/9/4R4/3K5 w");
  EXPECT_EQ(run(side, -100, 30000), 30000);
  EXPECT_EQ(engine().nodes(), 1u);  // no capture was made
}

TEST_F(QuiescenceTest, FacingKingsEndTheNodeBeforeTheEvaluation) {
  const int side = set_raw("4k4/9/9/9/9/9/9/9/3R5/4K4 b");
  const uint64_t evaluations = worker()->eval.evaluations;
  EXPECT_EQ(run(side, -100, 100), 100);
  EXPECT_EQ(worker()->eval.evaluations, evaluations);
}

TEST_F(QuiescenceTest, QuietPositionReturnsTheEvaluationOrAlpha) {
  const int side = set_raw("3k5/9/9/9/9/9/9/9/4R4/4K4 w");
  const int stand_pat = evaluate(&worker()->eval, tree(), side);
  EXPECT_EQ(run(side, stand_pat - 10, stand_pat + 10), stand_pat);
  EXPECT_EQ(run(side, stand_pat + 5, stand_pat + 10), stand_pat + 5);
  EXPECT_EQ(run(side, stand_pat - 20, stand_pat - 10), stand_pat);  // fails high with the value
}

TEST_F(QuiescenceTest, LosingCapturesAreNotSearched) {
  // The rook may take the pawn on e4 only when no other pawn guards it.
  struct Case {
    const char* fen;
    uint64_t nodes;
  };
  const Case cases[] = {{"5k3/9/9/9/9/3pp4/9/9/4R4/3K5 w", 1},
                        {"5k3/9/9/9/9/4p4/9/9/4R4/3K5 w", 2}};
  for (const Case& c : cases) {
    const int side = set_raw(c.fen);
    run(side, -32768, 32768);
    EXPECT_EQ(engine().nodes(), c.nodes) << c.fen;
  }
}

TEST_F(QuiescenceTest, FutilityFilterSparesTheLastPawnsOfALightSide) {
  // Red is far ahead and alpha is beyond reach of a pawn capture. Against a side with no major
  // piece the capture is still tried; against a side that keeps a rook and a knight it is not.
  struct Case {
    const char* fen;
    bool searched;
  };
  const Case cases[] = {{"5k3/9/9/9/9/4p4/9/9/R3R4/3K5 w", true},
                        {"5k3/9/9/9/n8/4p4/9/9/R3R4/3K5 w", true},  // a knight: weight 1
                        {"r4k3/9/9/9/n8/4p4/9/9/R3R4/3K5 w", false}};
  for (const Case& c : cases) {
    const int side = set_raw(c.fen);
    worker()->max_positional_score = 300;
    const int balance = tree()->material;
    const int alpha = balance + worker()->max_positional_score + 200;  // the threshold is 200 > 40
    ASSERT_LT(evaluate(&worker()->eval, tree(), side), alpha) << c.fen;
    run(side, alpha, alpha + 2000);
    EXPECT_EQ(engine().nodes() > 1, c.searched) << c.fen;
  }
}

}  // namespace
