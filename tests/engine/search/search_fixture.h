#pragma once
// Shared by the search tests: a quiet engine (no book, no pondering, nobody watching the
// reports), positions from FEN, an independent mate finder and colour-mirrored positions.

#include <gtest/gtest.h>

#include <string>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/engine_fixture.h"
#include "engine/search/iterate.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"

class SearchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine().set_use_book(0);
    engine().set_ponder_enabled(0);
  }

  SearchShared& shared() { return engine().shared(); }
  SearchMemory& memory() { return engine().shared().memory; }
  SearchControl& control() { return engine().shared().control; }

  // Sets the position up with fresh tables; returns the side to move.
  int fresh(const std::string& fen) {
    const int side = set_fen(fen);
    engine().clear_hash();
    engine().forget_searches();
    return side;
  }

  // An untimed search to `depth` iterations at most.
  int search_to(int side, int depth, Move* move) {
    engine().change_search_limits([&](SearchLimits& limits) { limits.untimed = 1; });
    engine().change_search_limits([&](SearchLimits& limits) { limits.depth = depth; });
    return engine().choose_move(side, move);
  }

  // The engine's clocks from the nine time settings, in their record order.
  void set_time_control(int style, int total_time, int total_moves, int first_time, int first_moves,
                        int second_time, int second_moves, int increment, int operation) {
    engine().set_time_control(TimeControlSettings{style, total_time, total_moves, first_time,
                                                  first_moves, second_time, second_moves, increment,
                                                  operation});
  }

  // One think on the engine's thread, waited for, its move played.
  ThinkRequest think(const ThinkRequest& request) {
    engine().start_think(request, nullptr);
    return engine().finish_think();
  }

  // Readies the main worker for calling a search function directly on the game position: the
  // engine's limits and clocks, as a search started by the engine would have them.
  void ready_worker() {
    sync_worker();
    worker()->limits = engine().settings().search_limits;
    shared().clocks = engine().clocks();
  }
};

// Full-width proof, independent of the search: after `move`, can `side` force the opponent out
// of legal moves within `moves` more moves of its own (this one included)?
inline bool forces_mate_after(Position* pos, int ply, int side, Move move, int moves);
inline bool forces_mate(Position* pos, int ply, int side, int moves) {
  Move ours[MAX_MOVES];
  const int count = legal_moves(pos, side, ours);
  for (int i = 0; i < count; ++i)
    if (forces_mate_after(pos, ply, side, ours[i], moves)) return true;
  return false;
}
inline bool forces_mate_after(Position* pos, int ply, int side, Move move, int moves) {
  make_move(pos, ply, move, side);
  Move replies[MAX_MOVES];
  const int count = legal_moves(pos, side ^ 1, replies);
  bool mate = count == 0;
  if (!mate && moves > 1) {
    mate = true;
    for (int j = 0; j < count && mate; ++j) {
      make_move(pos, ply + 1, replies[j], side ^ 1);
      mate = forces_mate(pos, ply + 2, side, moves - 1);
      unmake_move(pos, ply + 1, replies[j], side ^ 1);
    }
  }
  unmake_move(pos, ply, move, side);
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
