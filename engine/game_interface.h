#pragma once
// The calls the game control makes into the engine. The engine keeps two trees with the same
// game position: the main tree, which the search works on, and the GUI tree, which answers the
// legality and check questions of the board while a search runs on the main tree.

#include "engine/board/make_move.h"
#include "engine/board/start_position.h"
#include "engine/board/types.h"
#include "engine/search/clock.h"
#include "engine/search/engine_settings.h"
#include "engine/search/trees.h"

// Allocates the trees and tables, draws the keys, opens the books and sets up the initial
// position. Returns 0 when memory could not be had; the engine cannot run then.
int engine_initialize();
void engine_shutdown();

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

// game_status on any tree (the GUI may ask on its own tree).
GameStatus tree_game_status(SearchTree* tree, int side);
// Steps of every set-up: sets the tree to `board` with no moves played (the board must pass
// board_refusal).
void set_up_tree(SearchTree* tree, const int8_t board[BOARD_SQUARES]);
