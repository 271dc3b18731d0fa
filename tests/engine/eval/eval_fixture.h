#pragma once
// Positions for the evaluation tests: a private position set up from pieces on squares (or a
// FEN) and an evaluator of its own, with an empty structure table and the structure entry
// filled, as the driver leaves it before the piece terms run.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/engine_fixture.h"
#include "engine/eval/structure.h"

// (square, FEN letter) pairs: K A B N R C P for Red, lower case for Black.
using Placement = std::initializer_list<std::pair<int, char>>;

inline int8_t code_of_letter(char letter) {
  int kind = 0;
  switch (letter | 0x20) {
    case 'k':
      kind = KING;
      break;
    case 'r':
      kind = ROOK;
      break;
    case 'n':
      kind = KNIGHT;
      break;
    case 'c':
      kind = CANNON;
      break;
    case 'a':
      kind = ADVISOR;
      break;
    case 'b':
      kind = ELEPHANT;
      break;
    case 'p':
      kind = PAWN;
      break;
  }
  return static_cast<int8_t>(letter >= 'a' ? -kind : kind);
}

class EvalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.ready());
    eval->table = &engine.shared().structure_table;
  }

  void set(Placement pieces) {
    int8_t board[BOARD_SQUARES] = {};
    for (const auto& [square, letter] : pieces) {
      ASSERT_NE(code_of_letter(letter), 0) << letter;
      board[square] = code_of_letter(letter);
    }
    set_board_array(board);
  }

  void set_from_fen(const char* fen) { set_board_array(fen_position(fen).board); }

  void set_board_array(const int8_t board[BOARD_SQUARES]) {
    eval->table->clear();
    set_up_position(tree, board);
    eval->structure = StructureEntry{};
    evaluate_structure(eval, tree);
  }

  Engine engine;  // the start-up tables and the structure table
  std::unique_ptr<Position> owner = std::make_unique<Position>();
  Position* tree = owner.get();
  std::unique_ptr<Evaluator> eval_owner = std::make_unique<Evaluator>();
  Evaluator* eval = eval_owner.get();
};
