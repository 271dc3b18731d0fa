#pragma once
// Pondering: after its move the engine searches on the opponent's time, assuming the reply it
// expects (`ponder_move`). When the opponent plays that move, the running ponder search becomes
// the real, timed search and the next think plays its result at once (a hit); any other move
// aborts it and the think searches afresh (a miss).
//
// At most one ponder thread runs. The think thread starts it; the next think waits for it; the
// game control stops it (stop_pondering) before it changes the game or the mode.

#include <atomic>

// The ponder thread's procedure; `side` is the engine's side.
void ponder_thread_main(int side);

// Starts the ponder thread for the engine's `side` (the think does this after its move).
void start_ponder_thread(int side);
// Raises the abort flag, waits for the ponder thread to end and forgets it. Does nothing when no
// ponder thread runs.
void stop_pondering();
// Waits for the ponder thread to end without stopping it (the think's hand-over) and forgets
// it. Returns 0 when there was none.
int wait_for_ponder_thread();
int ponder_thread_running();

// Set by the ponder thread when its search of the expected position ran, so that pv[0] and
// ponder_score describe that position. Read by the think after waiting for the thread, and
// may be watched while it runs.
extern std::atomic<int> ponder_search_done;
