#pragma once
// The calls the game control makes into the engine. The engine keeps two trees with the same
// game position: the main tree, which the search works on, and the GUI tree, which answers the
// legality and check questions of the board while a search runs on the main tree.

#include <atomic>

#include "engine/board/types.h"

extern SearchTree* main_tree;
extern SearchTree* gui_tree;

// The initial position, and the position every game starts from (the initial position unless a
// loaded game file has set another).
extern const int8_t initial_position[BOARD_SQUARES];
extern int8_t game_start_position[BOARD_SQUARES];

// Set by every move played in the game: how many plies ago the new position last stood on the
// board (0 when it did not) and the move that was played from it then.
extern std::atomic<int> repeat_distance;
extern std::atomic<Move> repeated_move;

// Allocates the trees and tables, draws the keys, opens the books and sets up the initial
// position. Returns 0 when memory could not be had; the engine cannot run then.
int engine_initialize();
void engine_shutdown();

// Refuses a position the engine cannot hold (kings, piece counts, points pieces can never stand
// on). Returns nullptr when the position is acceptable, else a one-line reason.
const char* board_refusal(const int8_t board[BOARD_SQUARES]);
// board_refusal, and also refuses a position that cannot arise with `side` to move: the other
// king in check, or the kings facing each other. Needs engine_initialize.
const char* position_refusal(const int8_t board[BOARD_SQUARES], int side);

// Every set-up refuses a board that board_refusal refuses and then leaves the trees as they
// were (set_board and set_board_main return 0 then, else 1). set_game stops replaying at the
// first move that cannot be played in its position.
void set_game(const Move* moves, const int* times, int count, int mode, int first_side);
int set_board(const int8_t board[BOARD_SQUARES]);
int set_board_main(const int8_t board[BOARD_SQUARES]);
void make_move_both(Move move, int side);  // a move that cannot be played here is ignored

MoveVerdict check_human_move(int side, Move move);
GameStatus game_status(int side);
int side_gives_check(int side);
int read_clock(ClockKind kind);  // hundredths of a second
// When set, read_clock returns what it returns (tests drive the clock with it).
extern int (*read_clock_hook)(ClockKind kind);

// game_status on any tree (the GUI may ask on its own tree).
GameStatus tree_game_status(SearchTree* tree, int side);
// Steps of every set-up: sets the tree to `board` with no moves played (the board must pass
// board_refusal).
void set_up_tree(SearchTree* tree, const int8_t board[BOARD_SQUARES]);
