#pragma once
// Late-move pruning: at the last plies, off the principal variation and not in check, the
// ordering has already offered the moves that matter (the hash move, the good captures, the
// killers, the quiet moves with the best history); a quiet move that comes after this many
// others is skipped without a search.

#include "engine/board/types.h"

// Moves searched at a node of `depth` (in sixtieths of a ply, within the last three plies)
// before the quiet ones after them are skipped: 4, 7 and 12 for one, two and three plies left.
inline int late_move_limit(int depth) {
  const int plies = (depth + ONE_PLY - 1) / ONE_PLY;
  return 3 + plies * plies;
}
