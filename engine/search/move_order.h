#pragma once
// Move ordering state kept in the tree: the history tables and the killer moves.

#include "engine/board/types.h"

// Both history tables and every killer to zero (done at every position set-up).
void clear_history(SearchTree* tree);
