#pragma once
// Random legal play for the board tests: long move sequences through many kinds of positions.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"

// The legal moves of `side` in the position at `ply` (each tried at that ply and taken back).
inline std::vector<Move> legal_moves(Position* tree, int side, int ply = 0) {
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, ply, side, moves);
  end = generate_quiet_moves(tree, ply, side, end);
  std::vector<Move> legal;
  for (const Move* m = moves; m != end; ++m) {
    make_move(tree, ply, *m, side);
    if (move_was_legal(tree, side)) legal.push_back(*m);
    unmake_move(tree, ply, *m, side);
  }
  return legal;
}

// Plays up to `plies` random legal moves as a search would, with make_move from ply 1 on, and
// calls visit(ply, side) on every position reached, the start included. Returns the plies
// played; stops early when the side to move has no move. `line[ply]` gets the move of each ply.
template <typename Visit>
int random_line(Position* tree, int side, int plies, std::mt19937& random, Visit visit,
                Move* line = nullptr) {
  EXPECT_LE(plies, MAX_PLY - 2);
  int ply = 1;
  visit(ply, side);
  for (; ply <= plies; ++ply) {
    const std::vector<Move> moves = legal_moves(tree, side, ply);
    if (moves.empty()) break;
    const Move m = moves[random() % moves.size()];
    if (line) line[ply] = m;
    make_move(tree, ply, m, side);
    side ^= 1;
    visit(ply + 1, side);
  }
  return ply - 1;
}

// Plays up to `plies` random legal game moves with make_game_move, calling visit(side) on every
// game position reached, the start included. Returns the plies played.
template <typename Visit>
int random_game(Position* tree, int side, int plies, std::mt19937& random, Visit visit) {
  visit(side);
  int played = 0;
  for (; played < plies; ++played) {
    const std::vector<Move> moves = legal_moves(tree, side);
    if (moves.empty()) break;
    make_game_move(tree, moves[random() % moves.size()], side);
    side ^= 1;
    visit(side);
  }
  return played;
}
