#pragma once
// Repetition rulings. A repeated position is not simply a draw in Xiangqi: the side that
// repeats by perpetual check, or by perpetually chasing an enemy piece, loses; otherwise the
// repetition is drawn. The no-capture rule (100 plies) is ruled here too.

#include "engine/board/position.h"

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
// the position repeats one since the last capture with the same side to move. `line` holds the
// moves of the search line by ply (line[p] led from ply p to ply p + 1), `in_check` whether the
// side to move at each ply is in check; the game's last two moves come from the position.
int check_repetition(Position* pos, int ply, int side, const Move* line, const uint8_t* in_check);
// Rules on a position already known to repeat at `ply` of a search line, as check_repetition.
int judge_repetition(const Position* pos, int ply, int side, const Move* line,
                     const uint8_t* in_check);
// Rules on a repeated position with `side` to move from the three moves that led to it, most
// recent first, by taking them back on a copy of the pieces (the position is not changed).
// RULING_NONE when one of them is a null move.
int rule_repetition(const Position* pos, int side, Move m1, Move m2, Move m3);
// 1 when the no-capture count at `ply` exceeds 99 or the position occurred earlier in the
// repetition list with the same side to move (the opening book asks this).
int position_repeats(const Position* pos, int ply);
