#pragma once
// Where things are on the board view, by piece size (0 large, 1 medium, 2 small), and the
// mapping between board squares and screen squares for the four orientations. All positions are
// client pixels of the view; the board picture's top-left corner is at (BOARD_LEFT, BOARD_TOP).

#include <QPoint>
#include <QRect>
#include <QSize>

constexpr int BOARD_LEFT = 10;
constexpr int BOARD_TOP = 10;
constexpr int PIECE_SIZES = 3;

struct BoardGeometry {
  int cell;       // side of a piece cell
  int pitch;      // distance between two points, both directions
  QSize area;     // part of the board picture that is drawn
  QSize picture;  // size of the board picture itself
  int file0_x;    // x of screen file 0 inside the board picture
  int rank0_y;    // y of screen rank 0 inside the board picture
  QRect upper_clock;
  QRect upper_picture;
  QRect lower_clock;
  QRect lower_picture;
  int clock_font_height;
  int side_picture;  // side of the two pictures
};

// Out-of-range sizes give the large geometry.
const BoardGeometry& GeometryForSize(int size);

// The four ways the board is shown. NORMAL has Red at the bottom with file 0 at the left;
// MIRRORED mirrors it left to right, TURNED turns it upside down, TURNED_MIRRORED does both.
constexpr int ORIENTATION_TURNED = 1;
constexpr int ORIENTATION_TURNED_MIRRORED = 2;
constexpr int ORIENTATION_MIRRORED = 3;
constexpr int ORIENTATION_NORMAL = 4;

constexpr bool IsMirrored(int orientation) {
  return orientation == ORIENTATION_MIRRORED || orientation == ORIENTATION_TURNED_MIRRORED;
}
constexpr bool IsTurned(int orientation) {
  return orientation == ORIENTATION_TURNED || orientation == ORIENTATION_TURNED_MIRRORED;
}

// The screen square of a board square; the mapping is its own inverse.
constexpr int ScreenSquare(int orientation, int square) {
  const int file = square / 10;
  const int rank = square % 10;
  const int mirrored_file = IsMirrored(orientation) ? 8 - file : file;
  const int turned_rank = IsTurned(orientation) ? 9 - rank : rank;
  return mirrored_file * 10 + turned_rank;
}

// Red's pieces are drawn at the bottom of the view unless the board is turned.
constexpr bool RedAtBottom(int orientation) {
  return !IsTurned(orientation);
}

// Cell of a screen square: where its piece is drawn.
QRect SquareCell(const BoardGeometry& g, int screen_square);

// The cell grown by 2 pixels on every side: what is repainted for a square and framed for the
// last move.
QRect SquareRepaintRect(const BoardGeometry& g, int screen_square);

// The screen square whose point is nearest to a client point, or NO_SQUARE outside the board.
int HitTest(const BoardGeometry& g, QPoint point);
