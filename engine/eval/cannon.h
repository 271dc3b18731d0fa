#pragma once
// Cannon terms: squares, the central cannon aimed at the palace through two screens, cannons
// lined up with the king on another file or along its back rank, a rook behind the open palace
// corner, and cannons in line with knights. Red minus Black.

#include "engine/board/position.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/structure_table.h"

int evaluate_cannons(const Position* pos, const StructureEntry& structure,
                     const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
int evaluate_cannons_end(const Position* pos, const StructureEntry& structure,
                         const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
