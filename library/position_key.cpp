/*
 * Hashes a board and side to move into a 64-bit key: start from the black-to-move key when Black
 * moves, then XOR in a key for each in-range square value.
 */
#include "library/position_key.h"

uint64_t position_key(const int8_t board[BOARD_SQUARES], int side) {
  uint64_t key = side == SIDE_BLACK ? position_keys::table.black_to_move : 0;
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    if (board[square] >= -7 && board[square] <= 7) {
      key ^= piece_square_key(board[square], square);
    }
  }
  return key;
}
