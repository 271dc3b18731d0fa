#pragma once
// Kings, advisors, elephants and pawns: placement, pawns closing on the enemy king, connected
// and massed pawns, the shape of the palace. The result depends on those pieces only, so it is
// cached in the structure table under the structure key, and the last result stays in the
// evaluator's structure entry together with the counts and palace points the other groups read.

#include "engine/eval/evaluate.h"

// Middle-game and endgame variants; both probe and fill the structure table and leave the
// evaluator's structure entry describing the position. Red minus Black.
int evaluate_structure(Evaluator* eval, const Position* pos);
int evaluate_structure_end(Evaluator* eval, const Position* pos);
