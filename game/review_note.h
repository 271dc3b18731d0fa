#pragma once
// The game review's verdict on a move, kept in the move's comment as a tag, so that it goes into
// a saved game file and comes back with it: "[评分 +35]" for a sound move, "[评分 -120 ？
// 车一平二]" for a mistake and "[评分 -350 ？？ 车一平二]" for a blunder, the score being the
// engine's, from Red's side, after the move, and the last word the engine's better move. The
// rest of the comment is the player's own and stays as it was.

#include <optional>
#include <string>

enum class ReviewMark { NONE, MISTAKE, BLUNDER };

struct ReviewNote {
  int score = 0;  // points from Red's side after the move
  ReviewMark mark = ReviewMark::NONE;
  std::string better;  // the engine's move instead, in Chinese notation; empty without a mark
};

// The note in `comment`, if it has one.
std::optional<ReviewNote> ReadReviewNote(const std::string& comment);
// `comment` with its note replaced by `note` (added at the end when it had none).
std::string WithReviewNote(const std::string& comment, const ReviewNote& note);
// `comment` without its note: the player's own words.
std::string WithoutReviewNote(const std::string& comment);
// "？" or "？？" for a marked move, else empty.
std::string ReviewMarkText(ReviewMark mark);
