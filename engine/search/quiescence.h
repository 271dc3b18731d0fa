#pragma once
// The quiescence search: captures only, from a stand-pat evaluation, so that the evaluation is
// taken in quiet positions. A futility filter on the material balance and the static exchange
// drop hopeless captures before they are made. Captures are not tested for legality: one that
// exposes its own king is refuted a ply later, where the king can be taken.

#include "engine/search/worker.h"

// The score of the position for `side` (to move) within the window (alpha, beta).
int quiescence(Worker* w, int alpha, int beta, int side, int ply);
