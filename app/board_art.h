#pragma once
// Every picture of the board view, drawn by our own code at the exact pixel sizes the view's
// geometry is built on: three boards, three piece sets, three window backgrounds and the two
// side pictures for each background, each (but the backgrounds) at the three piece sizes.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <cstdint>

constexpr int BOARD_PICTURES = 3;
constexpr int PIECE_SETS = 3;
constexpr int BACKGROUNDS = 3;
constexpr int PIECE_STRIP_CELLS = 14;
constexpr int BACKGROUND_TILE = 128;

// Cell of a signed piece code in a piece strip: Red rook, knight, cannon, king, advisor,
// elephant, pawn, then the Black pieces in the same order; -1 for an empty square.
int PieceCellIndex(int piece);

// Board picture (棋盘1-3) for a piece size: 450 x 502, 396 x 446 or 328 x 366.
QImage DrawBoardPicture(int board, int size);

// Strip of 14 square piece cells (棋子1-3) for a piece size; transparent outside the pieces.
QImage DrawPieceStrip(int piece_set, int size);

// 128 x 128 tile that fills the view around the board: 模纱, 大理石 or 绿色.
QImage DrawBackgroundTile(int background);

// The pictures beside the board, in the colours of a background: the upper and the lower one.
QImage DrawSidePicture(int background, int size, bool upper);

// A Kai (brush) font; traditional selects the traditional-character forms.
QFont KaiFont(bool traditional);

// The pictures of one board scheme, ready to draw.
struct BoardArt {
  QPixmap board;
  QPixmap pieces;
  QPixmap background;
  QPixmap upper_picture;
  QPixmap lower_picture;
};

// Draws (or takes from the cache) the pictures of a scheme. Values out of range draw the first
// of their kind.
BoardArt LoadBoardArt(int board, int piece_set, int background, int size);
