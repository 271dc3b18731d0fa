#pragma once
// The engine's clock: the searches time themselves with it, the game control charges moves by
// it.

int read_clock(int kind);  // hundredths of a second: 0 thread CPU time, else monotonic time
// When set, read_clock returns what it returns (tests drive the clock with it).
extern int (*read_clock_hook)(int kind);
