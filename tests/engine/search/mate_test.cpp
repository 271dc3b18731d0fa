// The search finds forced mates, for either colour, and scores them by their distance.
#include "search_fixture.h"

namespace {

struct MateCase {
  const char* fen;  // Red to move
  int moves;        // mate in this many moves
};

const MateCase mate_cases[] = {
    {"4k4/R8/9/9/9/9/9/9/9/1R1K5 w", 1},  // the second rook closes the back rank
    {"4k4/9/R8/1R7/9/9/9/9/9/3K5 w", 2},  // two rooks climb the ladder
    {"4k4/9/9/9/9/9/9/9/9/RR1K5 w", 2},
    {"3k5/4a4/9/9/9/9/9/9/R8/4K4 w", 3},    // rook and king against king and advisor
    {"3ak4/4a4/9/9/9/9/9/9/4R4/3K5 w", 3},  // the king takes the file first
};

void PrintTo(const MateCase& c, std::ostream* out) {
  *out << c.fen << " in " << c.moves;
}

class MateSearch : public SearchTest,
                   public ::testing::WithParamInterface<std::tuple<MateCase, bool>> {};

TEST_P(MateSearch, PlaysAMatingMoveWithTheMateScore) {
  const auto [mate, black] = GetParam();
  const std::string fen = black ? mirrored(mate.fen) : mate.fen;
  const int side = fresh(fen);
  Move move = NO_MOVE;
  const int score = search_to(side, MAX_ITERATIONS, &move);
  // Mated at ply 2 * moves: the mover's score is 32768 less that ply.
  EXPECT_EQ(score, MATE_SCORE - 2 * mate.moves) << fen;
  ASSERT_NE(move, NO_MOVE);
  EXPECT_TRUE(forces_mate_after(tree(), 0, side, move, mate.moves))
      << fen << ": " << move_to_iccs(move) << " does not mate in " << mate.moves;
  EXPECT_EQ(worker()->stack.pv[0].path[1], move);
}

INSTANTIATE_TEST_SUITE_P(BothColours, MateSearch,
                         ::testing::Combine(::testing::ValuesIn(mate_cases), ::testing::Bool()));

TEST_F(SearchTest, MatedSideSeesItsMateComing) {
  // Black to move loses to the rook whatever it does: mated at ply 3.
  const int side = fresh("3k5/9/9/9/9/9/9/9/4R4/4K4 b");
  Move move = NO_MOVE;
  EXPECT_EQ(search_to(side, MAX_ITERATIONS, &move), 3 - MATE_SCORE);
  EXPECT_NE(move, NO_MOVE);
}

}  // namespace
