#pragma once
// Knight terms: squares, knights hemmed in at home or on the edge, blocked legs, enemy pawns
// crowding a knight at home, a knight blocking a check on the enemy king, two knights guarding
// each other and a knight pinned on the central file in front of its king. Red minus Black.

#include "engine/board/position.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/structure_table.h"

int evaluate_knights(const Position* pos, const StructureEntry& structure,
                     const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
int evaluate_knights_end(const Position* pos, const StructureEntry& structure,
                         const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
