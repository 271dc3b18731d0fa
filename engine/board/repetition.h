#pragma once
// Repetition rulings. A repeated position is not simply a draw in Xiangqi: the side that
// repeats by perpetual check, or by perpetually chasing an enemy piece, loses; otherwise the
// repetition is drawn. The no-capture rule (100 plies) is ruled here too.

#include "engine/board/types.h"

// Ruling codes; "side" is the side to move at the node.
enum RepetitionRuling : int {
  RULING_NONE = 0,             // no repetition, or no ruling possible
  RULING_NO_CAPTURE_DRAW = 1,  // 100 plies without a capture
  RULING_SIDE_CHECKS = 2,      // the side to move gives perpetual check (it loses)
  RULING_OPPONENT_CHECKS = 3,  // the opponent gives perpetual check
  RULING_SIDE_CHASES = 4,      // the side to move perpetually chases (it loses)
  RULING_OPPONENT_CHASES = 5,  // the opponent perpetually chases
  RULING_DRAW = 6,             // both sides check, or both or neither chase
};

// At every search node from ply 2: records the node's key in the repetition list and rules when
// the position repeats one since the last capture with the same side to move.
int check_repetition(SearchTree* tree, int ply, int side);
// Rules on a position already known to repeat, from the last three moves. Leaves the tree
// untouched (it works on a copy private to the calling thread).
int judge_repetition(SearchTree* tree, int ply, int side);
// 1 when the no-capture count at `ply` exceeds 99 or the position occurred earlier in the
// repetition list with the same side to move (the opening book asks this).
int position_repeats(const SearchTree* tree, int ply);
