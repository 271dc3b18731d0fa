// The review's notes in move comments: written, read back, replaced, and kept apart from the
// player's own words; a note that is broken reads as none.
#include "game/review_note.h"

#include <gtest/gtest.h>

namespace {

// Notes as earlier reviews wrote them still read, with the player's words kept apart.
TEST(ReviewNote, OlderNotesRead) {
  struct Case {
    const char* comment;
    int score;
    ReviewMark mark;
    const char* better;
    const char* own;
  };
  const Case cases[] = {
      {"[评分 +35]", 35, ReviewMark::NONE, "", ""},
      {"好棋 [评分 0]", 0, ReviewMark::NONE, "", "好棋"},
      {"[棋手] 注释 [评分 -120 ？ 车一平二]", -120, ReviewMark::MISTAKE, "车一平二", "[棋手] 注释"},
      {"妙 [评分 -2000 ？？ 炮八平五]", -2000, ReviewMark::BLUNDER, "炮八平五", "妙"},
  };
  for (const Case& c : cases) {
    const std::optional<ReviewNote> read = ReadReviewNote(c.comment);
    ASSERT_TRUE(read.has_value()) << c.comment;
    EXPECT_EQ(read->score, c.score) << c.comment;
    EXPECT_EQ(read->mark, c.mark) << c.comment;
    EXPECT_EQ(read->better, c.better) << c.comment;
    EXPECT_EQ(WithoutReviewNote(c.comment), c.own) << c.comment;
    EXPECT_EQ(CommentScore(c.comment), c.score) << c.comment;
  }
  // The standard score comes first; a mate counts as far beyond any other score.
  EXPECT_EQ(CommentScore("[%eval -1.25] [评分 +35]"), -125);
  EXPECT_EQ(CommentScore("[%eval #-3]"), -REVIEW_MATE_POINTS);
  EXPECT_EQ(CommentScore("只有话"), std::nullopt);
}

TEST(ReviewNote, CommentsWithoutAWellFormedNoteHaveNone) {
  for (const std::string comment :
       {"", "红方优势", "[评分]", "[评分 +35", "[评分 abc]", "[评分 12 ？]",
        "[评分 12 !! 车一平二]", "[评分 99999999999]", "[评分 5 ？ 车一平二 多余]"}) {
    EXPECT_FALSE(ReadReviewNote(comment).has_value()) << comment;
  }
}

}  // namespace
