#pragma once
// The position as one value: the pieces (signed board, piece list, occupancy words, material,
// major weights, keys), the count of plies since the last capture, the game's positions since
// that capture for the repetition rules, and the undo records of the moves made on it ply by
// ply. The game keeps one, and every search thread works on a copy of its own.

#include "engine/board/types.h"

// What unmake_move restores of the position a move was made from.
struct MoveUndo {
  uint64_t hash_key;
  uint64_t structure_key;
  int reversible_count;
  uint8_t captured_index;  // index of the piece the move took, 0 for none
};

struct alignas(64) Position {
  uint8_t square_piece[BOARD_SQUARES];  // piece index per square, 0 when empty
  uint8_t piece_square[PIECE_INDICES];  // square per piece index, NO_SQUARE when captured
  SquareSet pawns[2];                   // Black's pawns, then Red's
  int rank_occupancy[RANKS];            // bit f set when (f, rank) is occupied
  int file_occupancy[FILES];            // bit r set when (file, r) is occupied
  int material;                         // Red's kings, rooks, knights, cannons minus Black's
  uint64_t hash_key;
  uint64_t structure_key;       // kings, advisors, elephants and pawns only
  int8_t board[BOARD_SQUARES];  // signed piece code per square
  uint8_t king_square[2];       // Red's king first, then Black's
  int major_weight[2];          // Red's first: 2 per rook, 1 per knight or cannon
  int reversible_count;         // plies in a row without a capture

  // The keys of the game's positions since the last capture, the current one at
  // repetition_index (-1 while the list is empty), with the move that led to each. A search
  // writes the keys of the line it searches above repetition_index on its own copy.
  int repetition_index;
  Move last_game_moves[2];  // most recent first
  uint64_t repetition_keys[REPETITION_SIZE];
  Move repetition_moves[REPETITION_SIZE];

  MoveUndo undo[PLY_SLOTS];  // by the ply the move was made at
};

// Sets `pos` to `board` (which must pass board_refusal) with no moves played: the repetition list
// holds the position alone.
void set_up_position(Position* pos, const int8_t board[BOARD_SQUARES]);

// Since the last game move: how many plies ago the position last stood on the board (0 when it
// did not), and the move that was played from it then (NO_MOVE when it did not).
int repeat_distance(const Position& pos);
Move repeated_move(const Position& pos);
