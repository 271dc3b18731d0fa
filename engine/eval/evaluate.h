#pragma once
// The static evaluation: the value of a position in points for the side to move.

#include "engine/board/types.h"

// Builds the evaluation's own line tables; called once by engine_initialize.
void eval_initialize();

int evaluate(SearchTree* tree, int side);
