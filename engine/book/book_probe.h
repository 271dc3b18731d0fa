#pragma once
// The opening book's answer to "what do you play here?", asked before every search.

#include "engine/board/types.h"

// 1 when the book supplies the move: pv[1] then holds it (and the expected reply, if any).
int book_move(SearchTree* tree, int side, int root_list_ready);
// The reply of `side` with the highest played count in the main book, or 0.
Move book_ponder_move(SearchTree* tree, int side);
