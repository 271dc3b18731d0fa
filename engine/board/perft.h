#pragma once
// Counting the leaves of the legal move tree: the check of the generators, make/unmake and the
// legality test against known counts, and their speed benchmark.

#include <cstdint>

#include "engine/board/position.h"

// Leaves `depth` plies below the position `pos` with `side` to move. Every move is made and
// unmade with make_move/unmake_move from `ply` on and kept when move_was_legal says so.
uint64_t perft(Position* pos, int ply, int side, int depth);
