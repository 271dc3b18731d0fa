#pragma once
// King safety: a palace short of advisors while enemy rooks, knights and pawns have crossed the
// river, and hand-made attack patterns chosen by the exact square of each king. Penalties go to
// the defending side; the result is Red's total minus Black's.

#include "engine/board/position.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/structure_table.h"

int king_safety(const Position* pos, const StructureEntry& structure,
                const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
// Lighter patterns once both sides are down to a major-piece weight of 3 or less; the middle-game
// function otherwise.
int king_safety_end(const Position* pos, const StructureEntry& structure,
                    const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
