#pragma once
// The per-ply tables of one search thread: the move lists and the move selector's state, the
// moves of the line being searched and whether the side to move is in check along it, the
// principal variations, the killer moves and the history tables. The position the line is made
// on is the worker's own (engine/search/worker.h).

#include "engine/board/types.h"

// State of the move selector of one ply.
struct NextStatus {
  int phase;
  int remaining;
  Move* next;
};

// A principal variation: path[ply .. path_length] is the line below the node at ply.
struct PvRecord {
  Move path[MAX_PLY];
  uint8_t path_hash;    // 1: the line ends on an exact transposition-table hit
  uint8_t path_length;  // ply of the last move of the line
  uint8_t path_depth;   // iteration depth at which the line was found
};

struct SearchStack {
  NextStatus next_status[MAX_PLY];
  PvRecord pv[MAX_PLY];
  Move current_move[MAX_PLY];  // the move made at each ply of the line
  Move hash_move[MAX_PLY];
  Move* move_list_end[MAX_PLY + 1];  // moves of ply p: [move_list_end[p], move_list_end[p + 1])
  Move killers[MAX_PLY][2];
  int history[2][HISTORY_SIZE];  // Black's table, then Red's, by move & FROM_TO_MASK
  Move move_list[MOVE_LIST_SIZE];
  int sort_values[MAX_MOVES];
  uint8_t in_check[MAX_PLY + 1];
  uint8_t phase_of_move[MAX_PLY];
};
