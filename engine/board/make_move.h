#pragma once
// Making and unmaking moves. Both keep every derived field of the tree (piece list, signed
// board, king squares, pawn sets, occupancy words, material, major weights and both keys) up to
// date incrementally, with a fixed amount of work and no allocation.

#include <atomic>

#include "engine/board/types.h"

// Plays `move` for `side` at search ply `ply` (0 to 65; 65 is the legality test's scratch ply).
void make_move(SearchTree* tree, int ply, Move move, int side);
// The exact inverse, called with the same ply, move and side, last made first undone.
void unmake_move(SearchTree* tree, int ply, Move move, int side);

// Plays a move on the game position (ply 0) and records the new position for the repetition
// rules; sets repeat_distance and repeated_move.
void make_game_move(SearchTree* tree, Move move, int side);

// Set by every move played in the game: how many plies ago the new position last stood on the
// board (0 when it did not) and the move that was played from it then.
extern std::atomic<int> repeat_distance;
extern std::atomic<Move> repeated_move;

// Computes every derived field from `board` alone. A piece the engine has no index for (a
// sixth pawn, a third rook, a second king, an unknown code) is taken off the board.
void derive_position(SearchTree* tree);
