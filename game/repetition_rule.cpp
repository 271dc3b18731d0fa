/*
 * Decides when a repeated position ends a game. RepetitionWatch keeps the hash keys since the last
 * capture and the last three moves, and once the current position has stood before it asks the
 * engine's rule_repetition for a ruling. repetition_end turns that ruling into a loser, and
 * repetition_outcome replays a game's moves through a watch to find its end.
 */
#include "game/repetition_rule.h"

#include <memory>

#include "engine/board/make_move.h"
#include "engine/board/repetition.h"
#include "game/game_record.h"
#include "game/gui_move.h"

namespace {

constexpr int OCCURRENCES_TO_RULE = 3;  // a repetition ends the game on the third occurrence

}  // namespace

RepetitionEnd repetition_end(int ruling, int side) {
  switch (ruling) {
    case RULING_SIDE_CHECKS:
      return {RepetitionKind::PERPETUAL_CHECK, side};
    case RULING_OPPONENT_CHECKS:
      // The ruling blames the opponent of `side`, and side ^ 1 is the other side, as in the move
      // loop below.
      return {RepetitionKind::PERPETUAL_CHECK, side ^ 1};
    case RULING_SIDE_CHASES:
      return {RepetitionKind::PERPETUAL_CHASE, side};
    case RULING_OPPONENT_CHASES:
      return {RepetitionKind::PERPETUAL_CHASE, side ^ 1};
    default:
      return {RepetitionKind::DRAW, -1};
  }
}

void RepetitionWatch::Start(const Position& pos) {
  keys_.assign(1, pos.hash_key);
  last_moves_[0] = last_moves_[1] = last_moves_[2] = NO_MOVE;
  ruling_ = 0;
}

void RepetitionWatch::Played(const Position& pos, int side, Move move) {
  // After a capture no earlier position can come back, so the history starts again with the
  // position after it.
  if (move_is_capture(move)) keys_.clear();
  keys_.push_back(pos.hash_key);
  last_moves_[2] = last_moves_[1];
  last_moves_[1] = last_moves_[0];
  last_moves_[0] = move;
  // The ruling takes the last three moves back from the position on the board.
  ruling_ = Occurrences() > 1
                ? rule_repetition(&pos, side, last_moves_[0], last_moves_[1], last_moves_[2])
                : 0;
}

int RepetitionWatch::Occurrences() const {
  // The same side is to move every second entry.
  int count = 0;
  // Steps back two entries at a time from the current one and counts the current one too: keys
  // A,B,A,B,A give 3.
  for (int i = static_cast<int>(keys_.size()) - 1; i >= 0; i -= 2)
    count += keys_[static_cast<size_t>(i)] == keys_.back();
  return count;
}

bool RepetitionWatch::Ends() const {
  return ruling_ != 0 && Occurrences() >= OCCURRENCES_TO_RULE;
}

GameOutcome repetition_outcome(const MoveList& moves, int first_side) {
  auto pos = std::make_unique<Position>();
  set_up_position(pos.get(), moves.start().squares);
  RepetitionWatch watch;
  watch.Start(*pos);
  int side = first_side;
  for (const MoveNode* node = moves.first(); node != nullptr; node = node->next) {
    const Move move = engine_move_of(gui_move_of(*node));
    make_game_move(pos.get(), move, side);
    side ^= 1;
    // Played is called after `side` is flipped, so it gets the side now to move, as it expects.
    watch.Played(*pos, side, move);
  }
  if (!watch.Ends()) return {};
  const RepetitionEnd end = repetition_end(watch.Ruling(), side);
  if (end.kind == RepetitionKind::DRAW) return {GameResult::DRAW, GameEnd::REPETITION};
  return {end.loser == SIDE_RED ? GameResult::BLACK_WINS : GameResult::RED_WINS,
          end.kind == RepetitionKind::PERPETUAL_CHECK ? GameEnd::PERPETUAL_CHECK
                                                      : GameEnd::PERPETUAL_CHASE};
}
