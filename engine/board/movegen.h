#pragma once
// Pseudo-legal move generation: every piece-movement rule (palace, river, knight's leg,
// elephant's eye, cannon screen) is respected, but a move may leave the mover's king attacked
// or the kings facing; callers make the move and ask move_was_legal. The emission order is
// fixed (rooks, knights, cannons, pawns, advisors, elephants, king; each piece's targets in
// table order) because the search hands out equal-valued moves in that order.

#include "engine/board/position.h"

// Both write the moves from `out` on and return the end of the list; `ply` is not used.
Move* generate_captures(const Position* pos, int ply, int side, Move* out);
Move* generate_quiet_moves(const Position* pos, int ply, int side, Move* out);

// 1 when `move` could be generated for `side` in this position (a hash or killer move from
// elsewhere), else 0. Captures of the king are refused.
int move_is_pseudo_legal(const Position* pos, int side, Move move);
