/*
 * Finds legal moves by making each generated move at a scratch ply, asking move_was_legal, and
 * unmaking it, so the position comes back unchanged. move_verdict and game_status use the same
 * make, test and unmake steps.
 */
#include "engine/board/legal_moves.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"

namespace {

// Using this slot means the undo records of a search in progress are never overwritten.
constexpr int SCRATCH_PLY = MAX_PLY;  // above every ply a search uses

}  // namespace

int legal_moves(Position* pos, int side, Move out[MAX_MOVES]) {
  Move moves[MAX_MOVES];
  Move* end = generate_captures(pos, 0, side, moves);
  end = generate_quiet_moves(pos, 0, side, end);
  int count = 0;
  for (const Move* m = moves; m != end; ++m) {
    make_move(pos, SCRATCH_PLY, *m, side);
    if (move_was_legal(pos, side)) out[count++] = *m;
    unmake_move(pos, SCRATCH_PLY, *m, side);
  }
  return count;
}

MoveVerdict move_verdict(Position* pos, int side, Move move) {
  // move_is_legal already refuses NO_MOVE and moves that are not generated, so only a legal move
  // is made below.
  if (!move_is_legal(pos, 0, side, move)) return MoveVerdict::ILLEGAL;
  make_move(pos, SCRATCH_PLY, move, side);
  const int check = gives_check(pos, side);
  unmake_move(pos, SCRATCH_PLY, move, side);
  return check ? MoveVerdict::GIVES_CHECK : MoveVerdict::LEGAL;
}

GameStatus game_status(Position* pos, int side) {
  // The no-capture limit is tested before mobility, so a side without moves after the limit gets a
  // draw.
  if (pos->reversible_count >= NO_CAPTURE_LIMIT) return GameStatus::NO_CAPTURE_DRAW;
  Move moves[MAX_MOVES];
  return legal_moves(pos, side, moves) == 0 ? GameStatus::NO_LEGAL_MOVE : GameStatus::PLAYING;
}
