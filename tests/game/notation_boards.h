#pragma once
// The crowded boards the notation readers' tests share, and their readings as words.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/text/notation_reading.h"

namespace notation_boards {

struct Board {
  int8_t squares[BOARD_SQUARES] = {};
  Board(std::initializer_list<std::pair<int, int>> pieces) {
    for (const auto& [square, piece] : pieces) squares[square] = static_cast<int8_t>(piece);
  }
};

// The reading's moves as "from-to" words, in the reader's order; a reading fails exactly when
// it has no move.
inline std::vector<std::string> move_words(const NotationReading& reading, const char* text) {
  std::vector<std::string> moves;
  for (int i = 0; i < reading.count; ++i)
    moves.push_back(std::to_string(reading.moves[i].from) + "-" +
                    std::to_string(reading.moves[i].to));
  EXPECT_EQ(reading.failure == nullptr, reading.count > 0) << text;
  return moves;
}

struct Case {
  const char* text;
  int side;
  std::vector<std::string> moves;
};

// Red pawns: a row of three on file 2 (七, 7) and a pair on file 6 (三, 3); a Black pair on
// file 1.
inline const Board ROW_AND_PAIR{{25, 7}, {26, 7}, {27, 7}, {65, 7}, {66, 7}, {15, -7}, {16, -7}};

// Red pawn pairs on files 2 (七, 7) and 6 (三, 3); two Red cannons and two advisors on one file
// each.
inline const Board TWO_PAIRS{{25, 7}, {26, 7}, {65, 7}, {66, 7},
                             {72, 4}, {75, 4}, {30, 5}, {32, 5}};

// Two Red cannons and a knight on file 二 (2), a rook on file 九 (9): for texts that mean no move.
inline const Board FEW_PIECES{{72, 4}, {75, 4}, {0, 2}, {70, 3}};

}  // namespace notation_boards
