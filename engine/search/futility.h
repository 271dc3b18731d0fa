#pragma once
// Futility at the last plies: this close to the horizon a static evaluation far above beta will
// not come down in the few moves left, and one far below alpha will not be lifted by a quiet
// move. Only off the principal variation, where a null window makes a bound enough, and only
// away from mate and ruling scores, whose exact distance the search must keep.

#include "engine/board/types.h"

// The most remaining depth (in sixtieths of a ply) at which a node may be pruned this way: the
// last three plies.
constexpr int FUTILITY_MAX_DEPTH = 180;
// Points of evaluation that one remaining ply may still swing.
constexpr int FUTILITY_MARGIN_PER_PLY = 120;
// Bounds beyond this magnitude belong to mates and repetition rulings.
constexpr int FUTILITY_SCORE_LIMIT = RULING_SCORE - MAX_PLY;

inline int futility_margin(int depth) {
  return FUTILITY_MARGIN_PER_PLY * depth / ONE_PLY;
}

inline bool futility_applies(int alpha, int beta, int depth, bool in_check) {
  return depth <= FUTILITY_MAX_DEPTH && beta - alpha == 1 && !in_check &&
         alpha > -FUTILITY_SCORE_LIMIT && beta < FUTILITY_SCORE_LIMIT;
}
