#pragma once
// One engine move. The game control fills a ThinkRequest and runs think_thread on a thread of
// its own; the think plays the opponent's move into the engine, takes over the ponder search on
// a hit, otherwise asks the book or searches, plays its move on both trees and starts pondering.

#include <thread>

#include "engine/board/types.h"

struct ThinkRequest {
  Move opponent_move = NO_MOVE;             // in: the opponent's move just played, 0 for none
  int side = SIDE_RED;                      // in: the side the engine plays
  Move best_move = NO_MOVE;                 // out: the engine's move, 0 when it has none
  bool game_over = false;                   // out: the game has ended
  GameStatus status = GameStatus::PLAYING;  // out: how it ended
};

// The think thread's procedure. Returns how the game ended, PLAYING when it goes on.
GameStatus think_thread(ThinkRequest* request);

// Searches the game position for `side` without playing anything (the core of a think, also
// used by `tervalo go` and `tervalo bench`): book or iterative deepening, then a legal move.
// Returns the score; the chosen line is in pv[0] of the main tree and its first move in *move
// (0 when `side` has no legal move).
int choose_move(int side, Move* move);

// One search of the game position for `side` (SEARCH_NORMAL or SEARCH_PREDICTION): the opening
// book answers when it is in use and has a move, else iterative deepening. Returns the score;
// the line is in pv[0] of the main tree.
int search_or_book(int side, int kind);

// The expected line after the engine's move and the opponent's reply: the first two moves go,
// the length shrinks by two and the depth by two, but never above the new length.
void drop_first_two_moves(PvRecord* line);

// Stops a think thread and waits for it: the search ends at once and the think plays the best
// move found so far. Use it (not a bare join after raising abort) for "move now", a new game and
// exit, so that the abort cannot be lost while the think starts its search.
void stop_engine_thread(std::thread& thread);
