#pragma once
// Shared by the engine's test programs: starts the engine once per process, sets positions up
// from FEN and finds moves by their ICCS text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/board/fen.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"
#include "engine/search/time_control.h"

// Starts the engine the first time it is called; later calls do nothing.
inline bool start_engine() {
  static const int started = engine_initialize();
  return started == 1;
}

// Reads a FEN the engine must accept; fails the test otherwise.
inline FenPosition fen_position(const std::string& fen) {
  FenPosition position{};
  const char* reason = parse_fen(fen, &position);
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) ADD_FAILURE() << "refused FEN " << fen << ": " << reason;
  return position;
}

// Sets both trees to the FEN position with no moves played; returns the side to move.
inline int set_fen(const std::string& fen) {
  const FenPosition position = fen_position(fen);
  set_board(position.board);
  return position.side;
}

// The generated move of `side` with this ICCS text, 0 when there is none.
inline Move find_move(const SearchTree* tree, int side, const std::string& iccs) {
  int from = 0, to = 0;
  if (!iccs_squares(iccs, &from, &to)) return NO_MOVE;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, 0, side, moves);
  end = generate_quiet_moves(tree, 0, side, end);
  for (const Move* m = moves; m != end; ++m)
    if (move_from(*m) == from && move_to(*m) == to) return *m;
  return NO_MOVE;
}

// Starts the engine and puts its settings and state back after each test.
class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(start_engine()); }
  void TearDown() override {
    reset_engine_settings();
    set_board(initial_position);
  }

  // Sets the game's start position from a FEN and replays the ICCS moves from it with set_game;
  // returns the side to move after them.
  int play_game(const std::string& fen, std::initializer_list<const char*> moves) {
    const FenPosition start = fen_position(fen);
    set_game_start_position(start.board);
    set_game(nullptr, nullptr, 0, -1, start.side);
    Move words[512];
    int count = 0, side = start.side;
    for (const char* text : moves) {
      words[count] = find_move(main_tree, side, text);
      EXPECT_NE(words[count], NO_MOVE) << text;
      make_move_both(words[count], side);
      ++count;
      side ^= 1;
    }
    set_game(words, nullptr, count, -1, start.side);
    return side;
  }
};
