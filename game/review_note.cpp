/*
 * Reads, strips and writes a review's verdict on a move. The older "[评分 …]" note is parsed out of
 * a comment. ApplyReviewNote rewrites the comment as an eval mark plus the player's words, sets
 * the mistake or blunder symbol and adds the better move as a variation. CommentScore prefers an
 * eval mark over an older note.
 */
#include "game/review_note.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "game/comment_marks.h"
#include "game/game_record.h"
#include "game/move_symbols.h"

namespace {

const std::string TAG_OPEN = "[评分 ";
const std::string MISTAKE_TEXT = "？";
const std::string BLUNDER_TEXT = "？？";

// Where the note stands in `comment`: [begin, end), or npos when it has none.
std::pair<size_t, size_t> NoteSpan(const std::string& comment) {
  const size_t begin = comment.find(TAG_OPEN);
  if (begin == std::string::npos) return {std::string::npos, std::string::npos};
  // The note ends at the first ']' after its opening; without one, the comment counts as having no
  // note.
  const size_t close = comment.find(']', begin);
  if (close == std::string::npos) return {std::string::npos, std::string::npos};
  return {begin, close + 1};
}

}  // namespace

std::string ReviewMarkText(ReviewMark mark) {
  switch (mark) {
    case ReviewMark::MISTAKE:
      return MISTAKE_TEXT;
    case ReviewMark::BLUNDER:
      return BLUNDER_TEXT;
    default:
      return std::string();
  }
}

std::optional<ReviewNote> ReadReviewNote(const std::string& comment) {
  const auto [begin, end] = NoteSpan(comment);
  if (begin == std::string::npos) return std::nullopt;
  std::istringstream words(
      comment.substr(begin + TAG_OPEN.size(), end - 1 - begin - TAG_OPEN.size()));
  std::vector<std::string> parts;
  for (std::string word; words >> word;) parts.push_back(word);
  if (parts.empty()) return std::nullopt;
  char* rest = nullptr;
  const long score = std::strtol(parts[0].c_str(), &rest, 10);
  // The score must be a whole decimal number with nothing after it, within ±99999: "+35" gives 35,
  // while "35a" or an empty word gives no note.
  if (rest == parts[0].c_str() || *rest != '\0' || score < -99999 || score > 99999)
    return std::nullopt;
  ReviewNote note;
  note.score = static_cast<int>(score);
  // Only one word (a score) or three (score, mark, better move) make a note: "-120 ？ 车一平二" gives
  // -120, MISTAKE and "车一平二".
  if (parts.size() == 3 && (parts[1] == MISTAKE_TEXT || parts[1] == BLUNDER_TEXT)) {
    note.mark = parts[1] == BLUNDER_TEXT ? ReviewMark::BLUNDER : ReviewMark::MISTAKE;
    note.better = parts[2];
  } else if (parts.size() != 1) {
    return std::nullopt;
  }
  return note;
}

std::string WithoutReviewNote(const std::string& comment) {
  const auto [begin, end] = NoteSpan(comment);
  if (begin == std::string::npos) return comment;
  std::string rest = comment.substr(0, begin) + comment.substr(end);
  // The space that joined the note to the player's words goes with it.
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
  return rest;
}

void ApplyReviewNote(GameRecord& record, const TreeNode* move, const ReviewNote& note) {
  const GameRecord::Batch batch(record);
  record.SetComment(move, with_eval(WithoutReviewNote(move->comment), {note.score, 0}));
  if (note.mark == ReviewMark::NONE) return;
  std::vector<int> nags = move->nags;
  // Symbols from NAG_GOOD through NAG_DUBIOUS are dropped, so that the move carries only the new
  // mark.
  std::erase_if(nags, [](int nag) { return nag >= NAG_GOOD && nag <= NAG_DUBIOUS; });
  nags.push_back(note.mark == ReviewMark::BLUNDER ? NAG_BLUNDER : NAG_MISTAKE);
  record.SetNags(move, std::move(nags));
  if (note.better_move.piece == 0) return;
  const TreeNode* better = record.AddTreeMove(move->parent, note.better_move);
  // When AddTreeMove returns the reviewed move itself, the move keeps the score just written
  // rather than taking the better move's score.
  if (better != nullptr && better != move) {
    record.SetComment(better, with_eval(better->comment, {note.better_score, 0}));
  }
}

std::optional<int> CommentScore(const std::string& comment) {
  const CommentParts parts = split_comment(comment);
  if (parts.eval) {
    // A mate counts as plus or minus REVIEW_MATE_POINTS by its sign, the same bound the older
    // notes' scores keep.
    if (parts.eval->mate != 0)
      return parts.eval->mate > 0 ? REVIEW_MATE_POINTS : -REVIEW_MATE_POINTS;
    return parts.eval->centipawns;
  }
  const std::optional<ReviewNote> note = ReadReviewNote(comment);
  if (!note) return std::nullopt;
  return note->score;
}
