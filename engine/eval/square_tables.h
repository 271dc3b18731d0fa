#pragma once
// Piece-square tables are written in the source as they look on the board from Red's side:
// row 0 is rank 9, column f is file f. from_printed turns such a table into one indexed by
// square.

#include <array>

#include "engine/board/types.h"

using PrintedTable = std::array<std::array<int, FILES>, RANKS>;
using SquareTable = std::array<int, BOARD_SQUARES>;

constexpr SquareTable from_printed(const PrintedTable& printed) {
  SquareTable table{};
  for (int file = 0; file < FILES; ++file) {
    for (int rank = 0; rank < RANKS; ++rank) table[file * 10 + rank] = printed[9 - rank][file];
  }
  return table;
}
