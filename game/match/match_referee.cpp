/*
 * Judges a match game. Start checks the start position and sets it up. LegalMove turns an engine's
 * ICCS text into a legal move. Play applies a move and says whether the game has ended, and
 * ClaimDraw rules on a claim of a draw. These share the position, the side to move, the moves so
 * far and the repetition tracker, so Start must succeed before the others are used. Play tests the
 * endings in a fixed order: no legal move, repetition, the no-capture limit, no pieces left that
 * can cross the river, and then the ply limit.
 */
#include "game/match/match_referee.h"

#include <cstring>

#include "engine/board/attacks.h"
#include "engine/board/legal_moves.h"
#include "engine/board/make_move.h"
#include "engine/board/start_position.h"

// NONE gives "*", the PGN result of an unfinished game.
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

// Any side other than Red is read as Black.
MatchResult loss_of(int side) {
  return side == SIDE_RED ? MatchResult::BLACK_WINS : MatchResult::RED_WINS;
}

// A max_plies of 0 or less sets no ply limit.
MatchReferee::MatchReferee(int max_plies)
    : pos_(std::make_unique<Position>()), max_plies_(max_plies) {}

MatchReferee::~MatchReferee() = default;

bool MatchReferee::Start(const FenPosition& start, std::string* reason) {
  // A refused position leaves the previous game's state as it was.
  if (const char* why = position_refusal(start.board, start.side)) {
    *reason = why;
    return false;
  }
  start_ = start;
  side_ = start.side;
  set_up_position(pos_.get(), start.board);
  moves_.clear();
  repetitions_.Start(*pos_);
  return true;
}

const int8_t* MatchReferee::Board() const {
  return pos_->board;
}

Move MatchReferee::LegalMove(const std::string& iccs) const {
  const Move move = iccs_move(pos_.get(), side_, iccs);
  // Text that names no move, or names an illegal one, gives NO_MOVE.
  return move != NO_MOVE && move_is_legal(pos_.get(), 0, side_, move) ? move : NO_MOVE;
}

// The move is applied without any check, so it should come from LegalMove.
MatchVerdict MatchReferee::Play(Move move) {
  const int mover = side_;
  moves_.push_back(move);
  make_game_move(pos_.get(), move, mover);
  side_ ^= 1;
  // The tracker is told after the side flips, with the side now to move.
  repetitions_.Played(*pos_, side_, move);

  MatchVerdict verdict;
  // The side to move loses either way; only the ending differs between check and no check.
  if (!HasLegalMove()) {
    verdict.result = loss_of(side_);
    verdict.ending = side_in_check(pos_.get(), side_) ? Ending::CHECKMATE : Ending::STALEMATE;
  } else if (repetitions_.Ends()) {
    verdict = RepetitionVerdict();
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
  // A claim is false unless a rule below holds, and a false claim loses for the side to move. A
  // repetition ruling can still make a valid claim a win or a loss instead of a draw.
  MatchVerdict verdict{loss_of(side_), Ending::FALSE_DRAW_CLAIM};
  if (pos_->reversible_count >= NO_CAPTURE_LIMIT) {
    verdict = {MatchResult::DRAW, Ending::NO_CAPTURE};
  } else if (RiverCannotBeCrossed()) {
    verdict = {MatchResult::DRAW, Ending::NO_ATTACKERS};
  } else if (repetitions_.Ruling() != 0) {
    verdict = RepetitionVerdict();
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
    // Pieces are signed by side, so the absolute value gives the kind for either side. Any rook,
    // knight, cannon or pawn of either side keeps the game going.
    const int kind = pos_->board[s] > 0 ? pos_->board[s] : -pos_->board[s];
    if (kind == ROOK || kind == KNIGHT || kind == CANNON || kind == PAWN) return false;
  }
  return true;
}

MatchVerdict MatchReferee::RepetitionVerdict() const {
  // Perpetual check and perpetual chase lose for the side the ruling names; every other ruling is
  // a draw by repetition.
  const RepetitionEnd end = repetition_end(repetitions_.Ruling(), side_);
  switch (end.kind) {
    case RepetitionKind::PERPETUAL_CHECK:
      return {loss_of(end.loser), Ending::PERPETUAL_CHECK};
    case RepetitionKind::PERPETUAL_CHASE:
      return {loss_of(end.loser), Ending::PERPETUAL_CHASE};
    default:
      return {MatchResult::DRAW, Ending::REPETITION};
  }
}
