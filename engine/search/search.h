#pragma once
// The principal-variation alpha-beta search below the root: repetition rulings, the
// transposition table, null move, internal iterative deepening and the moves from the move
// selector, with extensions for checks, mate threats, recaptures and single replies. Depth is
// in sixtieths of a ply; below one ply the quiescence search takes over.

#include "engine/search/worker.h"

// Search extensions and reductions, in sixtieths of a ply.
constexpr int CHECK_EXTENSION = 60;
constexpr int ONE_REPLY_EXTENSION = 45;
constexpr int RECAPTURE_EXTENSION = 45;
constexpr int MATE_THREAT_EXTENSION = 45;
constexpr int EXTENSION_CAP = 60;
constexpr int IID_MIN_DEPTH = 180;
constexpr int IID_REDUCTION = 120;

// The score of the position for `side` (to move) at `ply` (2 or more), searched `depth` deep
// within (alpha, beta). Returns 0 when the search was aborted: callers look at the abort flag
// before they use a result.
int search(Worker* w, int alpha, int beta, int side, int depth, int ply, int do_null,
           int recapture_done);

// The extensions of one move, at most one ply, fading out beyond twice the iteration depth and
// gone beyond four times it, so that check sequences end.
int faded_extension(int extension, int ply, int depth);

// Helpers leave the clock to the main worker: they count down to a look as seldom as an int
// allows.
constexpr int HELPER_CHECK_INTERVAL = 1 << 30;

// The main worker's clock look every few thousand nodes: the ponder-hit check, the time control
// and the node limit. Returns 1 (with the worker's abort flag raised) when the search must stop.
// Helpers leave all of it to the main worker.
int clock_look(Worker* w);
