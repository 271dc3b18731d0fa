#pragma once
// How long one search may run, as `tervalo go` and the protocols ask for it, and how that is put
// into the engine: a clock becomes the engine's own time control, so that its time rules decide
// how much of it the move gets.

#include <cstdint>

#include "engine/engine.h"

struct GoLimits {
  int depth = 0;                    // iterations at most; 0: as deep as time or nodes allow
  uint64_t nodes = 0;               // 0: no node limit
  long long move_time_ms = 0;       // a fixed time for this move; 0: none
  bool clock = false;               // the remaining times below are given
  long long time_ms = 0;            // the engine's remaining time
  long long opponent_time_ms = -1;  // -1: the same as the engine's
  long long increment_ms = 0;
  int moves_to_go = 0;  // own moves to the next time control; 0: the clock is for the game
};

// Sets the engine's search limits and time control for the next search. Without a clock or a
// move time the search is untimed: it ends at its depth or node limit, or when it is stopped;
// with no limit at all it ends after UNLIMITED_SEARCH_DEPTH iterations. Leaves the banned moves
// and the report depth of the search limits alone.
void apply_go_limits(Engine& engine, const GoLimits& limits);
