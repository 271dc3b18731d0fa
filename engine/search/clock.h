#pragma once
// The engine's clock: the searches time themselves with it, the game control charges moves by
// it.

#include "engine/board/types.h"

int read_clock(ClockKind kind);  // hundredths of a second
// When set, read_clock returns what it returns (tests drive the clock with it).
extern int (*read_clock_hook)(ClockKind kind);
