#include "engine/board/position.h"

#include <cstring>

#include "engine/board/make_move.h"

namespace {

// Where the current position stood earlier in the repetition list (only since the last capture
// can it have stood on the board), or -1.
int earlier_index(const Position& pos) {
  const int index = pos.repetition_index;
  const int lowest = index - pos.reversible_count < 0 ? 0 : index - pos.reversible_count;
  for (int i = index - 1; i >= lowest; --i)
    if (pos.repetition_keys[i] == pos.hash_key) return i;
  return -1;
}

}  // namespace

void set_up_position(Position* pos, const int8_t board[BOARD_SQUARES]) {
  std::memcpy(pos->board, board, BOARD_SQUARES);
  pos->reversible_count = 0;
  derive_position(pos);
  pos->repetition_index = 0;
  pos->repetition_keys[0] = pos->hash_key;
  pos->repetition_moves[0] = NO_MOVE;
  pos->last_game_moves[0] = NO_MOVE;
  pos->last_game_moves[1] = NO_MOVE;
}

int repeat_distance(const Position& pos) {
  const int earlier = earlier_index(pos);
  return earlier < 0 ? 0 : pos.repetition_index - earlier;
}

Move repeated_move(const Position& pos) {
  const int earlier = earlier_index(pos);
  return earlier < 0 ? NO_MOVE : pos.repetition_moves[earlier + 1];
}
