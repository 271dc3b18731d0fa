#pragma once
// Late move reductions: a quiet move that the ordering puts after the hash move, the good
// captures, the killers and the first few others rarely turns out best, so it is first searched
// shallower with a null window; only when it beats alpha there does it get its full depth.

// Moves searched at a node before the next ones may be reduced.
constexpr int LMR_FIRST_MOVES = 3;
// Remaining depth (in sixtieths of a ply) from which moves are reduced.
constexpr int LMR_MIN_DEPTH = 180;

// The reduction, in sixtieths of a ply, of the move after `searched` others at a node of
// `depth`; growing with both, smaller on the principal variation.
int late_move_reduction(int depth, int searched, bool pv_node);
