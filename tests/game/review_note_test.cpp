// The review's notes in move comments: written, read back, replaced, and kept apart from the
// player's own words; a note that is broken reads as none.
#include "game/review_note.h"

#include <gtest/gtest.h>

namespace {

TEST(ReviewNote, WrittenNotesReadBack) {
  const ReviewNote notes[] = {
      {35, ReviewMark::NONE, ""},
      {0, ReviewMark::NONE, ""},
      {-120, ReviewMark::MISTAKE, "车一平二"},
      {-2000, ReviewMark::BLUNDER, "炮八平五"},
  };
  for (const ReviewNote& note : notes) {
    for (const std::string own : {"", "好棋", "[棋手] 注释"}) {
      const std::string comment = WithReviewNote(own, note);
      const std::optional<ReviewNote> read = ReadReviewNote(comment);
      ASSERT_TRUE(read.has_value()) << comment;
      EXPECT_EQ(read->score, note.score) << comment;
      EXPECT_EQ(read->mark, note.mark) << comment;
      EXPECT_EQ(read->better, note.better) << comment;
      EXPECT_EQ(WithoutReviewNote(comment), own) << comment;
    }
  }
  EXPECT_EQ(WithReviewNote("", {35, ReviewMark::NONE, ""}), "[评分 +35]");
  EXPECT_EQ(WithReviewNote("妙", {-350, ReviewMark::BLUNDER, "车一平二"}),
            "妙 [评分 -350 ？？ 车一平二]");
}

TEST(ReviewNote, ANewNoteReplacesTheOld) {
  const std::string once = WithReviewNote("开局", {10, ReviewMark::NONE, ""});
  const std::string twice = WithReviewNote(once, {-400, ReviewMark::BLUNDER, "马二进三"});
  EXPECT_EQ(twice, "开局 [评分 -400 ？？ 马二进三]");
}

TEST(ReviewNote, CommentsWithoutAWellFormedNoteHaveNone) {
  for (const std::string comment :
       {"", "红方优势", "[评分]", "[评分 +35", "[评分 abc]", "[评分 12 ？]",
        "[评分 12 !! 车一平二]", "[评分 99999999999]", "[评分 5 ？ 车一平二 多余]"}) {
    EXPECT_FALSE(ReadReviewNote(comment).has_value()) << comment;
  }
}

}  // namespace
