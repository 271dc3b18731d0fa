#pragma once
// Shared by the engine's test programs: a fresh engine for every test, positions set up from
// FEN, and moves found by their ICCS text.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/board/fen.h"
#include "engine/board/legal_moves.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"

// Reads a FEN the engine must accept; fails the test otherwise.
inline FenPosition fen_position(const std::string& fen) {
  initialize_engine_tables();
  FenPosition position{};
  const char* reason = parse_fen(fen, &position);
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) ADD_FAILURE() << "refused FEN " << fen << ": " << reason;
  return position;
}

// The generated move of `side` with this ICCS text, 0 when there is none.
inline Move find_move(const Position* pos, int side, const std::string& iccs) {
  int from = 0, to = 0;
  if (!iccs_squares(iccs, &from, &to)) return NO_MOVE;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(pos, 0, side, moves);
  end = generate_quiet_moves(pos, 0, side, end);
  for (const Move* m = moves; m != end; ++m)
    if (move_from(*m) == from && move_to(*m) == to) return *m;
  return NO_MOVE;
}

// A fresh engine for every test. Its main worker holds the game position after set_fen and
// play_game, so that the board and search functions can be asked on it directly.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_->ready());
    sync_worker();
  }

  Engine& engine() { return *engine_; }
  Worker* worker() { return &engine_->main_worker(); }
  Position* tree() { return &engine_->main_worker().pos; }

  // The main worker takes the game position as a search would.
  void sync_worker() { engine_->main_worker().pos = engine_->position(); }

  // Sets the game (and the main worker) to the FEN position with no moves played; returns the
  // side to move.
  int set_fen(const std::string& fen) {
    const FenPosition position = fen_position(fen);
    engine_->set_board(position.board);
    sync_worker();
    return position.side;
  }

  // Sets the game's start position from a FEN and replays the ICCS moves from it with set_game;
  // returns the side to move after them.
  int play_game(const std::string& fen, std::initializer_list<const char*> moves) {
    const FenPosition start = fen_position(fen);
    engine_->set_game_start_position(start.board);
    engine_->set_game(nullptr, nullptr, 0, ChargeMode::NONE, start.side);
    Move words[512];
    int count = 0, side = start.side;
    for (const char* text : moves) {
      words[count] = find_move(&engine_->position(), side, text);
      EXPECT_NE(words[count], NO_MOVE) << text;
      engine_->make_game_move(words[count], side);
      ++count;
      side ^= 1;
    }
    engine_->set_game(words, nullptr, count, ChargeMode::NONE, start.side);
    sync_worker();
    return side;
  }

  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};
