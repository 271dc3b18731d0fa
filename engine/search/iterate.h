#pragma once
// Iterative deepening: the root move list, the root search with its aspiration window, and
// `iterate`, which deepens from where the previous search left off until the time control, a
// limit, a forced result or a stop ends it. The main worker decides and reports; while it
// deepens, each helper searches the same root on a thread of its own.

#include <cstdint>

#include "engine/search/worker.h"

// Status bits of a root move.
constexpr uint8_t ROOT_SEARCHED = 0x80;  // searched in this iteration
constexpr uint8_t ROOT_FAIL_LOW_1 = 0x01, ROOT_FAIL_LOW_2 = 0x02, ROOT_FAIL_LOW_3 = 0x04;
constexpr uint8_t ROOT_FAIL_HIGH_1 = 0x08, ROOT_FAIL_HIGH_2 = 0x10, ROOT_FAIL_HIGH_3 = 0x20;
constexpr uint8_t ROOT_FAIL_LOW = ROOT_FAIL_LOW_1 | ROOT_FAIL_LOW_2 | ROOT_FAIL_LOW_3;
constexpr uint8_t ROOT_FAIL_HIGH = ROOT_FAIL_HIGH_1 | ROOT_FAIL_HIGH_2 | ROOT_FAIL_HIGH_3;

// How many root moves carry ROOT_SEARCHED in the current iteration.
int searched_root_moves(const Worker* w);

// What a root search scores when the side has no legal move.
constexpr int NO_LEGAL_MOVE_SCORE = -32767;

// Whether the root move list is still to be built, or the caller has built it (the book does,
// before the search).
enum class RootList { BUILD, READY };

// Fills the worker's root move list with the legal moves of `side` at ply 1, best first by a
// one-ply quiescence score; the first move of the kept variation goes first. Moves banned by the
// worker's limits, and the repeated move after "force a different move", are left out unless
// nothing would be left.
void build_root_move_list(Worker* w, int side);

// Searches the worker's position for `side` and returns the score of the chosen move; the chosen
// line is in the worker's pv[0]. The same as start_search and then deepen; the engine asks the
// opening book between the two.
int iterate(Worker* w, int side, SearchKind kind, RootList list);
// The steps every search takes before the book is asked: the futility margin, the draw scores,
// the clock, the tables' stage and the workers' counters. Lowers the worker's abort flag unless
// a stop is requested.
void start_search(Worker* w, int side);
// Iterative deepening after start_search, with the helpers searching beside it.
int deepen(Worker* w, int side, SearchKind kind, RootList list);
// After start_search, makes the book's line (the worker's pv[1]) the search's result; returns
// its score, 0.
int take_book_move(Worker* w);

// The window after a fail high of the first root move with `status`: the highest fail-high bit
// widens beta by 125, 400 or to the open bound; fail-low bits of the same move lower alpha alike.
void widen_after_fail_high(uint8_t status, int* alpha, int* beta);

int root_search(Worker* w, int alpha, int beta, int side, int depth);
// Hands out the next root move (PHASE_ROOT with current_move[1] set), or 0.
int select_root_move(Worker* w);
// Lengthens a line that ended on an exact table hit with the table's moves.
void extend_pv_from_table(Worker* w, int side, PvRecord* pv);

// Makes sure pv[0] starts with a legal move of `side` when there is one: a search stopped
// before its first root move was searched leaves whatever line it started from there. Takes
// the first move of the ordered root move list then. Returns 0 when `side` has no legal move.
int ensure_playable_line(Worker* w, int side);

// Lowers the worker's abort flag, unless a stop is requested: then it stays up (a stop that
// came before the search started is not lost).
void clear_abort(Worker* w);
