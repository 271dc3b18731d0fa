#include "engine/eval/line_counts.h"

#include "eval_fixture.h"

namespace {

using LineCountsTest = EvalTest;

TEST_F(LineCountsTest, FirstSecondAndThirdOccupiedSquaresEachWay) {
  // File 4 holds 40, 43, 46, 47, 49; rank 3 holds 3, 43, 53, 83.
  set({{40, 'K'}, {43, 'P'}, {46, 'p'}, {47, 'a'}, {49, 'k'}, {3, 'P'}, {53, 'c'}, {83, 'P'}});
  EXPECT_EQ(up_square(tree, 43, 0), 46);
  EXPECT_EQ(up_square(tree, 43, 1), 47);
  EXPECT_EQ(up_square(tree, 43, 2), 49);
  EXPECT_EQ(down_square(tree, 43, 0), 40);
  EXPECT_EQ(down_square(tree, 43, 1), NO_SQUARE);
  EXPECT_EQ(right_square(tree, 43, 0), 53);
  EXPECT_EQ(right_square(tree, 43, 1), 83);
  EXPECT_EQ(right_square(tree, 43, 2), NO_SQUARE);
  EXPECT_EQ(left_square(tree, 43, 0), 3);
  // 44, 45 above and 42, 41 below; 33, 23, 13 to the left and nothing before 53 to the right.
  EXPECT_EQ(file_freedom(tree, 43), 4);
  EXPECT_EQ(rank_empty_count(tree, 43), 3);
  // Asked from an empty point, the point itself is not counted.
  EXPECT_EQ(up_square(tree, 45, 0), 46);
  EXPECT_EQ(down_square(tree, 45, 0), 43);
  EXPECT_EQ(down_square(tree, 45, 1), 40);
  EXPECT_EQ(file_freedom(tree, 45), 1);  // only 44
}

TEST_F(LineCountsTest, ReachPredicatesStopAtTheFirstOccupiedPoint) {
  // Rooks on 25 (26, 27 empty, 28 taken), on 28 itself, on 64 (63..61 empty, 60 taken).
  set({{50, 'K'}, {49, 'k'}, {25, 'R'}, {28, 'p'}, {64, 'r'}, {60, 'B'}, {80, 'R'}, {81, 'p'}});
  EXPECT_TRUE(reaches(tree, 25, REACHES_RANK_7));
  EXPECT_FALSE(reaches(tree, 25, REACHES_RANK_8));
  EXPECT_TRUE(reaches(tree, 28, REACHES_RANK_8));  // already on it
  EXPECT_TRUE(reaches(tree, 64, REACHES_RANK_2));
  EXPECT_TRUE(reaches(tree, 64, REACHES_RANK_1));
  EXPECT_TRUE(reaches(tree, 80, REACHES_RANK_1));   // rank 0 is beyond rank 1 that way
  EXPECT_FALSE(reaches(tree, 80, REACHES_RANK_7));  // 81 blocks the way up
}

}  // namespace
