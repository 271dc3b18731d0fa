#pragma once
// Shared by the search tests: a quiet engine (no book, no pondering, nobody listening to the
// mailboxes), positions from FEN, an independent mate finder and colour-mirrored positions.

#include <gtest/gtest.h>

#include <string>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/engine_fixture.h"
#include "engine/ponder.h"
#include "engine/search/iterate.h"
#include "engine/search/mailbox.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"
#include "engine/think.h"

class SearchTest : public EngineTest {
 protected:
  void SetUp() override {
    reset_engine_settings();
    set_use_book(0);
    set_ponder_enabled(0);
    listen_to_mailboxes(false);
    tt_clear();
  }
  void TearDown() override {
    stop_pondering();
    listen_to_mailboxes(false);
    EngineTest::TearDown();
  }

  // Sets the position up with fresh tables; returns the side to move.
  int fresh(const std::string& fen) {
    const int side = set_fen(fen);
    tt_clear();
    reset_search_memory();
    return side;
  }

  // An untimed search to `depth` iterations at most.
  int search_to(int side, int depth, Move* move) {
    change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    change_search_limits([&](SearchLimits& limits) { limits.depth = depth; });
    return choose_move(side, move);
  }
};

// The legal moves of `side` at `ply` of the main tree.
inline int legal_moves(SearchTree* tree, int ply, int side, Move* out) {
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, ply, side, moves);
  end = generate_quiet_moves(tree, ply, side, end);
  int count = 0;
  for (Move* m = moves; m != end; ++m) {
    make_move(tree, ply, *m, side);
    if (move_was_legal(tree, side)) out[count++] = *m;
    unmake_move(tree, ply, *m, side);
  }
  return count;
}

// Full-width proof, independent of the search: after `move`, can `side` force the opponent out
// of legal moves within `moves` more moves of its own (this one included)?
inline bool forces_mate_after(SearchTree* tree, int ply, int side, Move move, int moves);
inline bool forces_mate(SearchTree* tree, int ply, int side, int moves) {
  Move ours[MAX_MOVES];
  const int count = legal_moves(tree, ply, side, ours);
  for (int i = 0; i < count; ++i)
    if (forces_mate_after(tree, ply, side, ours[i], moves)) return true;
  return false;
}
inline bool forces_mate_after(SearchTree* tree, int ply, int side, Move move, int moves) {
  make_move(tree, ply, move, side);
  Move replies[MAX_MOVES];
  const int count = legal_moves(tree, ply + 1, side ^ 1, replies);
  bool mate = count == 0;
  if (!mate && moves > 1) {
    mate = true;
    for (int j = 0; j < count && mate; ++j) {
      make_move(tree, ply + 1, replies[j], side ^ 1);
      mate = forces_mate(tree, ply + 2, side, moves - 1);
      unmake_move(tree, ply + 1, replies[j], side ^ 1);
    }
  }
  unmake_move(tree, ply, move, side);
  return mate;
}

// The same position with the colours exchanged: the board turned over and the other side to
// move.
inline std::string mirrored(const std::string& fen) {
  const FenPosition position = fen_position(fen);
  int8_t board[BOARD_SQUARES];
  for (int s = 0; s < BOARD_SQUARES; ++s) board[(s / 10) * 10 + 9 - s % 10] = -position.board[s];
  return format_fen(board, position.side ^ 1);
}
