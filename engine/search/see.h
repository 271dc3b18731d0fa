#pragma once
// Static exchange evaluation: the material outcome of the capture sequence on one square, played
// out with Xiangqi's geometry (cannon screens, knight legs, palace, flying kings) on private
// copies of the two lines through the square; the board is not changed.

#include "engine/board/position.h"

constexpr int SEE_KING_INTO_ATTACK = -MATE_SCORE;

// The expected gain in points for `side` of capturing on `to` with the piece on `from`, or
// SEE_KING_INTO_ATTACK when a king makes that capture onto a square the opponent still attacks.
int static_exchange(const Position* pos, int from, int to, int side);
