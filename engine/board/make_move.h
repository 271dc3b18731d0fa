#pragma once
// Making and unmaking moves. Both keep every derived field of the position (piece list, signed
// board, king squares, pawn sets, occupancy words, material, major weights, both keys and the
// count of plies without a capture) up to date incrementally, with a fixed amount of work and no
// allocation.

#include "engine/board/position.h"

// Plays `move` for `side` at search ply `ply` (0 to 65; 65 is the legality test's scratch ply),
// keeping what unmake_move needs in undo[ply].
void make_move(Position* pos, int ply, Move move, int side);
// The exact inverse, called with the same ply, move and side, last made first undone.
void unmake_move(Position* pos, int ply, Move move, int side);

// Plays a move on the game position (ply 0) and records the new position for the repetition
// rules.
void make_game_move(Position* pos, Move move, int side);

// Computes every derived field from `board` alone. A piece the engine has no index for (a
// sixth pawn, a third rook, a second king, an unknown code) is taken off the board.
void derive_position(Position* pos);
