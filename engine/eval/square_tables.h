#pragma once
// Piece-square tables are written in the source as they look on the board from Red's side:
// row 0 is rank 9, column f is file f. These helpers turn them into tables indexed by square and
// derive Black's tables, which mirror Red's across the river with a few points changed.

#include <array>
#include <initializer_list>

#include "engine/board/types.h"

using PrintedTable = std::array<std::array<int, FILES>, RANKS>;
using SquareTable = std::array<int, BOARD_SQUARES>;

struct SquareValue {
  int square;
  int value;
};

constexpr SquareTable from_printed(const PrintedTable& printed) {
  SquareTable table{};
  for (int file = 0; file < FILES; ++file) {
    for (int rank = 0; rank < RANKS; ++rank) table[file * 10 + rank] = printed[9 - rank][file];
  }
  return table;
}

// Black's value at (file, rank) is Red's at (file, 9 - rank), except at the listed squares.
constexpr SquareTable mirrored(const SquareTable& red,
                               std::initializer_list<SquareValue> changes = {}) {
  SquareTable table{};
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    table[square] = red[square + 9 - 2 * (square % 10)];
  }
  for (const SquareValue& change : changes) table[change.square] = change.value;
  return table;
}

// A table equal to `base` except at the listed squares.
constexpr SquareTable changed(const SquareTable& base, std::initializer_list<SquareValue> changes) {
  SquareTable table = base;
  for (const SquareValue& change : changes) table[change.square] = change.value;
  return table;
}
