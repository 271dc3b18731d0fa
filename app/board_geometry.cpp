/*
 * Fixed pixel layouts for the three piece sizes, and the conversions between screen squares and
 * window pixels. Screen squares are numbered file * 10 + rank, with rank 0 at rank0_y and higher
 * ranks upward. SquareCell and HitTest map between the two in opposite directions, and an
 * out-of-range size falls back to the first layout.
 */
#include "app/board_geometry.h"

#include "engine/board/types.h"

namespace {

// Rectangles given by their edges (left, top, right, bottom), right and bottom just outside, the
// way window rectangles are usually written down.
constexpr QRect Edges(int left, int top, int right, int bottom) {
  // For example, Edges(470, 20, 570, 50) is a rectangle at (470, 20) that is 100 wide and 30 high.
  return QRect(left, top, right - left, bottom - top);
}

const BoardGeometry geometries[PIECE_SIZES] = {
    {43,
     48,
     {450, 500},
     {450, 502},
     32,
     465,
     Edges(470, 20, 570, 50),
     Edges(470, 55, 570, 155),
     Edges(470, 365, 570, 395),
     Edges(470, 400, 570, 500),
     30,
     100},
    {38,
     42,
     {400, 443},
     {396, 446},
     28,
     412,
     Edges(418, 18, 498, 43),
     Edges(418, 47, 498, 127),
     Edges(418, 336, 498, 361),
     Edges(418, 365, 498, 445),
     20,
     80},
    {32,
     35,
     {330, 366},
     {328, 366},
     23,
     340,
     Edges(346, 16, 406, 36),
     Edges(346, 39, 406, 99),
     Edges(346, 287, 406, 307),
     Edges(346, 310, 406, 370),
     15,
     60},
};

}  // namespace

const BoardGeometry& GeometryForSize(int size) {
  return geometries[size >= 0 && size < PIECE_SIZES ? size : 0];
}

QRect SquareCell(const BoardGeometry& g, int screen_square) {
  // The cell is centred on the point: half a cell to its left and half above it.
  const int left = (screen_square / 10) * g.pitch + g.file0_x + BOARD_LEFT - g.cell / 2;
  const int top = BOARD_TOP + g.rank0_y - (screen_square % 10) * g.pitch - g.cell / 2;
  return QRect(left, top, g.cell, g.cell);
}

QRect SquareRepaintRect(const BoardGeometry& g, int screen_square) {
  return SquareCell(g, screen_square).adjusted(-2, -2, 2, 2);
}

int HitTest(const BoardGeometry& g, QPoint point) {
  // Adding half a pitch lets plain division round to the nearest file: with pitch 48, an x offset
  // from -24 to 23 around file 0 gives a / 48 == 0. Negative values are rejected first, because
  // C++ division truncates toward zero.
  const int a = point.x() + g.pitch / 2 - g.file0_x - BOARD_LEFT;
  if (a < 0 || a / g.pitch >= FILES) return NO_SQUARE;
  // Ranks count upward from rank0_y, so the point's y is subtracted.
  const int b = g.rank0_y + g.pitch / 2 + BOARD_TOP - point.y();
  if (b < 0 || b / g.pitch >= RANKS) return NO_SQUARE;
  return (a / g.pitch) * 10 + b / g.pitch;
}
