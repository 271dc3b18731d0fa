#include "game/match/match_referee.h"

#include <cstring>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/repetition.h"
#include "engine/game_interface.h"

namespace {

constexpr int NO_CAPTURE_LIMIT = 100;
constexpr int OCCURRENCES_TO_RULE = 3;  // a repetition ends the game on the third occurrence
constexpr int SCRATCH_PLY = MAX_PLY;
constexpr int JUDGE_PLY = 2;  // the ruling sees the last move as the search's first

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
    : tree_(std::make_unique<SearchTree>()), max_plies_(max_plies) {}

MatchReferee::~MatchReferee() = default;

bool MatchReferee::Start(const FenPosition& start, std::string* reason) {
  if (const char* why = position_refusal(start.board, start.side)) {
    *reason = why;
    return false;
  }
  start_ = start;
  side_ = start.side;
  set_up_tree(tree_.get(), start.board);
  moves_.clear();
  keys_.assign(1, tree_->hash_key);
  ruling_ = 0;
  return true;
}

const int8_t* MatchReferee::Board() const {
  return tree_->board;
}

Move MatchReferee::LegalMove(const std::string& iccs) const {
  const Move move = iccs_move(tree_.get(), side_, iccs);
  return move != NO_MOVE && move_is_legal(tree_.get(), 0, side_, move) ? move : NO_MOVE;
}

MatchVerdict MatchReferee::Play(Move move) {
  const int mover = side_;
  const bool capture = move_is_capture(move);
  moves_.push_back(move);
  make_game_move(tree_.get(), move, mover);
  side_ ^= 1;
  if (capture) keys_.clear();
  keys_.push_back(tree_->hash_key);
  ruling_ = Occurrences() > 1 ? RuleRepetition(move) : 0;

  MatchVerdict verdict;
  if (!HasLegalMove()) {
    verdict.result = loss_of(side_);
    verdict.ending = side_in_check(tree_.get(), side_) ? Ending::CHECKMATE : Ending::STALEMATE;
  } else if (ruling_ != 0 && Occurrences() >= OCCURRENCES_TO_RULE) {
    verdict = RepetitionVerdict(ruling_);
  } else if (tree_->ply_state[0].reversible_count >= NO_CAPTURE_LIMIT) {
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
  if (tree_->ply_state[0].reversible_count >= NO_CAPTURE_LIMIT) {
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
  SearchTree* tree = tree_.get();
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, 0, side_, moves);
  end = generate_quiet_moves(tree, 0, side_, end);
  tree->ply_state[SCRATCH_PLY] = tree->ply_state[0];
  for (const Move* m = moves; m != end; ++m) {
    make_move(tree, SCRATCH_PLY, *m, side_);
    const bool legal = move_was_legal(tree, side_);
    unmake_move(tree, SCRATCH_PLY, *m, side_);
    if (legal) return true;
  }
  return false;
}

bool MatchReferee::RiverCannotBeCrossed() const {
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int kind = tree_->board[s] > 0 ? tree_->board[s] : -tree_->board[s];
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
  // The ruling reads the last move as the search's first and the two before it as the game's
  // last two; the position is the one on the board.
  SearchTree* tree = tree_.get();
  const Move last = tree->last_game_moves[0];
  const Move before = tree->last_game_moves[1];
  const size_t count = moves_.size();
  tree->current_move[1] = move;
  tree->last_game_moves[0] = count >= 2 ? moves_[count - 2] : NO_MOVE;
  tree->last_game_moves[1] = count >= 3 ? moves_[count - 3] : NO_MOVE;
  const int ruling = judge_repetition(tree, JUDGE_PLY, side_);
  tree->last_game_moves[0] = last;
  tree->last_game_moves[1] = before;
  return ruling;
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
