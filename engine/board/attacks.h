#pragma once
// Attack and check tests: fixed sequences of table lookups with early exits, no loops over the
// board. A rook, cannon, knight or pawn is "of side" when it has that side's signed code.

#include "engine/board/position.h"

// 1 when a rook, cannon, knight or pawn of `side` attacks `square`. Kings, advisors and
// elephants are not looked at (the facing-kings test covers the kings).
int square_attacked(const Position* pos, int square, int side);
// The same, also counting the side's elephants, advisors and king.
int square_attacked_by_any(const Position* pos, int square, int side);
// 1 when both kings stand on one file with nothing between them.
int kings_facing(const Position* pos);
// After make_move(pos, ply, move, side): 1 when the mover's king is safe and the kings do not
// face each other.
int move_was_legal(const Position* pos, int side);
// After a move of `side`: 1 when it attacks the other king.
int gives_check(const Position* pos, int side);
// 1 when `side` is in check.
int side_in_check(const Position* pos, int side);
// 1 when `move` is a legal move of `side` here (generated, and legal once made); 0 for move 0.
// Tries the move at the scratch ply 65, above any ply a search uses.
int move_is_legal(Position* pos, int ply, int side, Move move);
// 1 when a knight of `side` stands a knight's jump from `square`, the leg not looked at.
int knight_reach(const Position* pos, int square, int side);
