#pragma once
// Iterative deepening: the root move list, the root search with its aspiration window, and
// `iterate`, which deepens from where the previous search left off until the time control, a
// limit, a forced result or the abort flag stops it. Works on the main tree.

#include <cstdint>

#include "engine/board/types.h"
#include "engine/search/search_state.h"

// Status bits of a root move.
constexpr uint8_t ROOT_SEARCHED = 0x80;  // searched in this iteration
constexpr uint8_t ROOT_FAIL_LOW_1 = 0x01, ROOT_FAIL_LOW_2 = 0x02, ROOT_FAIL_LOW_3 = 0x04;
constexpr uint8_t ROOT_FAIL_HIGH_1 = 0x08, ROOT_FAIL_HIGH_2 = 0x10, ROOT_FAIL_HIGH_3 = 0x20;
constexpr uint8_t ROOT_FAIL_LOW = ROOT_FAIL_LOW_1 | ROOT_FAIL_LOW_2 | ROOT_FAIL_LOW_3;
constexpr uint8_t ROOT_FAIL_HIGH = ROOT_FAIL_HIGH_1 | ROOT_FAIL_HIGH_2 | ROOT_FAIL_HIGH_3;

// How many root moves carry ROOT_SEARCHED in the current iteration.
int searched_root_moves();

// What a root search scores when the side has no legal move.
constexpr int NO_LEGAL_MOVE_SCORE = -32767;
// Iteration kinds.
constexpr int SEARCH_NORMAL = 1;
constexpr int SEARCH_PREDICTION = 2;  // the ponder thread's search for a reply to expect

// Fills the root move list with the legal moves of `side` at ply 1, best first by a one-ply
// quiescence score; the first move of the kept variation goes first. Moves banned by the search
// limits, and the repeated move after "force a different move", are left out unless nothing
// would be left.
void build_root_move_list(int side);

// Searches the game position for `side` and returns the score of the chosen move; the chosen
// line is in pv[0] of the main tree. `kind` is SEARCH_NORMAL or SEARCH_PREDICTION;
// `skip_root_list` is 1 when the caller has filled the root move list. The same as start_search
// and then deepen; the think (search_or_book in engine/think.h) asks the opening book between
// the two.
int iterate(int side, int kind, int skip_root_list);
// The steps every search takes before the book is asked: the futility margin, the draw scores,
// the clock, the tables' stage and the tree's counters.
void start_search(int side);
// Iterative deepening after start_search.
int deepen(int side, int kind, int skip_root_list);
// After start_search, makes the book's line (pv[1] of the main tree) the search's result;
// returns its score, 0.
int take_book_move();

// The window after a fail high of the first root move with `status`: the highest fail-high bit
// widens beta by 125, 400 or to the open bound; fail-low bits of the same move lower alpha alike.
void widen_after_fail_high(uint8_t status, int* alpha, int* beta);

int root_search(SearchTree* tree, int alpha, int beta, int side, int depth);
// Hands out the next root move (PHASE_ROOT with current_move[1] set), or 0.
int select_root_move(SearchTree* tree);
// Lengthens a line that ended on an exact table hit with the table's moves.
void extend_pv_from_table(SearchTree* tree, int side, PvRecord* pv);

// Makes sure pv[0] starts with a legal move of `side` when there is one: a search stopped
// before its first root move was searched leaves whatever line it started from there. Takes
// the first move of the ordered root move list then. Returns 0 when `side` has no legal move.
int ensure_playable_line(int side);
