#pragma once
// How far a search may go: the iterations, the nodes, the clock or a fixed time, the root moves
// it must not play and from which iteration on it reports.

#include <cstdint>

#include "engine/board/types.h"

// Time, not this bound, ends a search: the nominal leaves of the deepest iteration stand on
// ply 63, the last ply the search still expands (the stack's per-ply arrays end at ply 65).
constexpr int MAX_ITERATIONS = MAX_PLY - 3;
// A search with no limit at all (no clock, move time, depth or node count) stops here.
constexpr int UNLIMITED_SEARCH_DEPTH = 10;
// The game's information panel shows lines from this iteration on; a protocol wants them all.
constexpr int PV_REPORT_DEPTH = 7;

struct SearchLimits {
  int depth = MAX_ITERATIONS;  // iterations at most
  uint64_t nodes = 0;          // stop once this many nodes were visited; 0: no limit
  int untimed = 0;             // 1: the clock is not looked at; runs until abort or the depth
  uint32_t move_time = 0;      // hundredths for every move, in place of the time control
  int banned_count = 0;        // root moves not to play (unless every legal move is banned)
  Move banned[MAX_MOVES] = {};
  int report_depth = PV_REPORT_DEPTH;  // iterations below this one post no line or statistics
};
