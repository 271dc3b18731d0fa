#pragma once
// A search whose principal variations are handed on as the engine posts them: the engine's
// reports wait in single-slot mailboxes until taken, so whoever searches must also take them.

#include <functional>

#include "engine/board/types.h"
#include "engine/search/mailbox.h"

// Runs choose_lines for `side` in `lines` best lines on a thread of its own and calls `report`
// on the calling thread with every line the engine posts, in order. Returns once the search has
// ended and its last line was handed on; the score and *move are choose_lines'. The other
// mailboxes stay closed, so their reports are dropped without holding the search up.
int search_with_reports(int side, Move* move, const std::function<void(const PvInfo&)>& report,
                        int lines = 1);
