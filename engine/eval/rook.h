#pragma once
// Rook terms: squares, freedom along the rank and file, doubled rooks idle in their own half,
// and a rook facing the enemy rook across a single knight or cannon. The same rules serve the
// middle game and the endgame. Red minus Black.

#include "engine/board/position.h"
#include "engine/eval/eval_weights.h"

int evaluate_rooks(const Position* pos, const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
