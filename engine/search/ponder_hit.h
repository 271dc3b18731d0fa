#pragma once
// The ponder search's side of a ponder hit (see engine/ponder.cpp).

#include "engine/search/worker.h"

// The opponent's move and the expected one are the same move when their move bits agree.
inline bool same_move(Move a, Move b) {
  return ((a ^ b) & MOVE_BITS_MASK) == 0;
}

// Called by the main worker at a clock look while pondering, once the opponent's move has
// arrived: compares it with the expected move and turns the search into the real one or aborts
// it.
void check_ponder_hit(Worker* w);
