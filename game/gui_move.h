#pragma once
// The application's board and move: the same squares and signed piece codes as the engine.

#include <cstdint>

#include "engine/board/types.h"

struct GuiBoard {
  int8_t squares[BOARD_SQUARES];
};

// Four signed bytes: moving piece, captured piece (0 = none), from-square, to-square.
struct GuiMove {
  int8_t piece;
  int8_t captured;
  int8_t from;
  int8_t to;
};

inline Move engine_move_of(GuiMove move) {
  return make_move_word(move.from, move.to, move.piece < 0 ? -move.piece : move.piece,
                        move.captured < 0 ? -move.captured : move.captured);
}

// The computer's moves come back as engine words; the side that moved gives the signs.
inline GuiMove gui_move_of(Move move, int side) {
  const int sign = side == SIDE_RED ? 1 : -1;
  return GuiMove{static_cast<int8_t>(sign * move_piece(move)),
                 static_cast<int8_t>(-sign * move_captured(move)),
                 static_cast<int8_t>(move_from(move)), static_cast<int8_t>(move_to(move))};
}
