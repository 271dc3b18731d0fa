#include "game/match/match_referee.h"

#include <cstring>

#include "engine/board/attacks.h"
#include "engine/board/legal_moves.h"
#include "engine/board/make_move.h"
#include "engine/board/repetition.h"
#include "engine/board/start_position.h"

namespace {

constexpr int OCCURRENCES_TO_RULE = 3;  // a repetition ends the game on the third occurrence

}  // namespace

const char* result_text(MatchResult result) {
  switch (result) {
    case MatchResult::RED_WINS:
      return "1-0";
    case MatchResult::BLACK_WINS:
      return "0-1";
    case MatchResult::DRAW:
      return "1/2-1/2";
    case MatchResult::NONE:
      break;
  }
  return "*";
}

MatchResult loss_of(int side) {
  return side == SIDE_RED ? MatchResult::BLACK_WINS : MatchResult::RED_WINS;
}

MatchReferee::MatchReferee(int max_plies)
    : pos_(std::make_unique<Position>()), max_plies_(max_plies) {}

MatchReferee::~MatchReferee() = default;

bool MatchReferee::Start(const FenPosition& start, std::string* reason) {
  if (const char* why = position_refusal(start.board, start.side)) {
    *reason = why;
    return false;
  }
  start_ = start;
  side_ = start.side;
  set_up_position(pos_.get(), start.board);
  moves_.clear();
  keys_.assign(1, pos_->hash_key);
  ruling_ = 0;
  return true;
}

const int8_t* MatchReferee::Board() const {
  return pos_->board;
}

Move MatchReferee::LegalMove(const std::string& iccs) const {
  const Move move = iccs_move(pos_.get(), side_, iccs);
  return move != NO_MOVE && move_is_legal(pos_.get(), 0, side_, move) ? move : NO_MOVE;
}

MatchVerdict MatchReferee::Play(Move move) {
  const int mover = side_;
  const bool capture = move_is_capture(move);
  moves_.push_back(move);
  make_game_move(pos_.get(), move, mover);
  side_ ^= 1;
  if (capture) keys_.clear();
  keys_.push_back(pos_->hash_key);
  ruling_ = Occurrences() > 1 ? RuleRepetition(move) : 0;

  MatchVerdict verdict;
  if (!HasLegalMove()) {
    verdict.result = loss_of(side_);
    verdict.ending = side_in_check(pos_.get(), side_) ? Ending::CHECKMATE : Ending::STALEMATE;
  } else if (ruling_ != 0 && Occurrences() >= OCCURRENCES_TO_RULE) {
    verdict = RepetitionVerdict(ruling_);
  } else if (pos_->reversible_count >= NO_CAPTURE_LIMIT) {
    verdict = {MatchResult::DRAW, Ending::NO_CAPTURE};
  } else if (RiverCannotBeCrossed()) {
    verdict = {MatchResult::DRAW, Ending::NO_ATTACKERS};
  } else if (max_plies_ > 0 && static_cast<int>(moves_.size()) >= max_plies_) {
    verdict = {MatchResult::DRAW, Ending::MOVE_LIMIT};
    verdict.plies = max_plies_;
  }
  return verdict;
}

MatchVerdict MatchReferee::ClaimDraw() const {
  MatchVerdict verdict{loss_of(side_), Ending::FALSE_DRAW_CLAIM};
  if (pos_->reversible_count >= NO_CAPTURE_LIMIT) {
    verdict = {MatchResult::DRAW, Ending::NO_CAPTURE};
  } else if (RiverCannotBeCrossed()) {
    verdict = {MatchResult::DRAW, Ending::NO_ATTACKERS};
  } else if (ruling_ != 0) {
    verdict = RepetitionVerdict(ruling_);
  } else {
    return verdict;
  }
  verdict.claimed = true;
  return verdict;
}

bool MatchReferee::HasLegalMove() const {
  Move moves[MAX_MOVES];
  return legal_moves(pos_.get(), side_, moves) > 0;
}

bool MatchReferee::RiverCannotBeCrossed() const {
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int kind = pos_->board[s] > 0 ? pos_->board[s] : -pos_->board[s];
    if (kind == ROOK || kind == KNIGHT || kind == CANNON || kind == PAWN) return false;
  }
  return true;
}

int MatchReferee::Occurrences() const {
  // The same side is to move every second entry.
  int count = 0;
  for (int i = static_cast<int>(keys_.size()) - 1; i >= 0; i -= 2)
    count += keys_[static_cast<size_t>(i)] == keys_.back();
  return count;
}

int MatchReferee::RuleRepetition(Move move) {
  // The ruling takes the last three moves back from the position on the board.
  const size_t count = moves_.size();
  return rule_repetition(pos_.get(), side_, move, count >= 2 ? moves_[count - 2] : NO_MOVE,
                         count >= 3 ? moves_[count - 3] : NO_MOVE);
}

MatchVerdict MatchReferee::RepetitionVerdict(int ruling) const {
  switch (ruling) {
    case RULING_SIDE_CHECKS:
      return {loss_of(side_), Ending::PERPETUAL_CHECK};
    case RULING_OPPONENT_CHECKS:
      return {loss_of(side_ ^ 1), Ending::PERPETUAL_CHECK};
    case RULING_SIDE_CHASES:
      return {loss_of(side_), Ending::PERPETUAL_CHASE};
    case RULING_OPPONENT_CHASES:
      return {loss_of(side_ ^ 1), Ending::PERPETUAL_CHASE};
    default:
      return {MatchResult::DRAW, Ending::REPETITION};
  }
}
