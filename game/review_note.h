#pragma once
// The game review's verdict on a move, kept in the game in the form other programs read: the
// engine's score after the move, from Red's side, as "[%eval 0.35]" in the move's comment; a
// mistake or a blunder as the symbol ? ($2) or ?? ($4); and the engine's better move as a
// variation, with its own score. The player's own words and drawing stay as they were.
//
// Games reviewed before kept the verdict as a note in the comment: "[评分 +35]" for a sound
// move, "[评分 -120 ？ 车一平二]" for a mistake and "[评分 -350 ？？ 车一平二]" for a blunder, the
// last word being the better move. Such notes are still read; a new review replaces them.

#include <optional>
#include <string>

#include "game/gui_move.h"

enum class ReviewMark { NONE, MISTAKE, BLUNDER };

class GameRecord;
struct TreeNode;

struct ReviewNote {
  int score = 0;  // points from Red's side after the move
  ReviewMark mark = ReviewMark::NONE;
  std::string better;     // the engine's move instead, in Chinese notation; empty without a mark
  GuiMove better_move{};  // the same move; no piece in an older note
  int better_score = 0;   // points from Red's side after the better move
};

// Writes the verdict on `move`, a move of `record`'s main line: its score, its symbol (a sound
// move keeps the symbols it has) and the better move as a variation.
void ApplyReviewNote(GameRecord& record, const TreeNode* move, const ReviewNote& note);

// The score a comment gives the position after its move, in points from Red's side: its
// [%eval] (a mate as REVIEW_MATE_POINTS), else an older review's note.
constexpr int REVIEW_MATE_POINTS = 99999;
std::optional<int> CommentScore(const std::string& comment);

// The older note in `comment`, if it has one.
std::optional<ReviewNote> ReadReviewNote(const std::string& comment);
// `comment` without its note: the player's own words.
std::string WithoutReviewNote(const std::string& comment);
// "？" or "？？" for a marked move, else empty.
std::string ReviewMarkText(ReviewMark mark);
