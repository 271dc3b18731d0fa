/*
 * Counts legal leaves by generating captures, then quiet moves, into one array. It makes each move
 * and recurses only when move_was_legal accepts it. It unmakes each move before the next.
 */
#include "engine/board/perft.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"

uint64_t perft(Position* pos, int ply, int side, int depth) {
  if (depth <= 0) return 1;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(pos, ply, side, moves);
  end = generate_quiet_moves(pos, ply, side, end);
  uint64_t leaves = 0;
  for (const Move* m = moves; m != end; ++m) {
    make_move(pos, ply, *m, side);
    if (move_was_legal(pos, side))
      leaves += depth == 1 ? 1 : perft(pos, ply + 1, side ^ 1, depth - 1);
    unmake_move(pos, ply, *m, side);
  }
  return leaves;
}
