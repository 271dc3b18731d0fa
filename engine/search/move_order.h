#pragma once
// Move ordering. The search asks a per-ply selector for its moves one at a time; the selector
// hands them out in phases: the transposition-table move, the good captures by expected gain,
// two killer moves, up to five quiet moves with the best history scores, then the rest in
// generation order. A side in check gets only its legal evasions. Cutoffs feed the history
// tables and the killers.

#include "engine/search/worker.h"

// Phase codes: what delivered a move (kept in phase_of_move[ply]).
constexpr int PHASE_DONE = 0;
constexpr int PHASE_HASH_MOVE = 1;
constexpr int PHASE_GOOD_CAPTURE = 3;
constexpr int PHASE_FIRST_KILLER = 4;
constexpr int PHASE_SECOND_KILLER = 5;
constexpr int PHASE_BEST_HISTORY = 8;
constexpr int PHASE_HISTORY = 9;
constexpr int PHASE_REST = 10;
constexpr int PHASE_ROOT = 11;

// Resume states of next_status[ply].phase besides the phase codes above.
constexpr int STATE_GENERATE_CAPTURES = 2;
constexpr int STATE_GENERATE_QUIET = 6;

// A node may generate its moves only while this many entries of the move list are left.
constexpr int MOVE_LIST_ROOM = MAX_MOVES;
inline bool move_list_has_room(const SearchStack* ss, int ply) {
  return ss->move_list + MOVE_LIST_SIZE - ss->move_list_end[ply] >= MOVE_LIST_ROOM;
}

// Sorts moves with their keys by descending key; equal keys keep their order.
void sort_by_key(Move* moves, int* keys, int count);

// Both history tables and every killer to zero (done at every position set-up).
void clear_history(SearchStack* ss);
void clear_killers(SearchStack* ss);

// The next move for `side` at `ply` in current_move[ply], returning its phase code, or
// PHASE_DONE when there is none left. The caller sets next_status[ply].phase to
// PHASE_HASH_MOVE first.
int select_next_move(Worker* w, int ply, int side);
// The same for a side in check: its legal moves only, in generation order.
int select_next_evasion(Worker* w, int ply, int side);
// A quiet move caused a cutoff: it gains depth * depth in the history and becomes the first
// killer of the ply. Captures are not recorded.
void record_cutoff(SearchStack* ss, int ply, int depth, int side, Move move);
