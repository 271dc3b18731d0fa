#pragma once
// The initial position, and the checks every set-up makes on a position before the engine
// holds it.

#include "engine/board/types.h"

// File by file, rank 0 to rank 9.
extern const int8_t initial_position[BOARD_SQUARES];

// Refuses a position the engine cannot hold (kings, piece counts, points pieces can never stand
// on). Returns nullptr when the position is acceptable, else a one-line reason.
const char* board_refusal(const int8_t board[BOARD_SQUARES]);
// board_refusal, and also refuses a position that cannot arise with `side` to move: the other
// king in check, or the kings facing each other. Needs the board tables (board_initialize).
const char* position_refusal(const int8_t board[BOARD_SQUARES], int side);
