#pragma once
// The legal moves of a side, and the game's two questions about a position: whether a move is
// legal (and gives check), and whether the game goes on. The one place that generates moves and
// keeps those after which the mover's king is safe and the kings do not face each other, for the
// game, the command line, the match referee and the tests (the search filters its moves itself,
// as it hands them out). Moves are tried at the scratch ply 65; the position is left as it was.

#include "engine/board/position.h"

// Writes the legal moves of `side` in `pos` to `out` in generation order (captures first) and
// returns their number.
int legal_moves(Position* pos, int side, Move out[MAX_MOVES]);

// ILLEGAL when `move` is not a legal move of `side`, else LEGAL or GIVES_CHECK.
MoveVerdict move_verdict(Position* pos, int side, Move move);
// With `side` to move: NO_CAPTURE_DRAW once 100 plies passed without a capture, NO_LEGAL_MOVE
// when `side` has no legal move (it has lost, in check or not), else PLAYING.
GameStatus game_status(Position* pos, int side);
