#pragma once
// The board of the position set-up: the board and pieces in the art of the board scheme, Red at
// the bottom, and beside it a palette of the 14 piece kinds (Black's column, then Red's).
//
// A piece is dragged from the palette onto a point (replacing what stood there), from one point
// to another, or off the board to take it away; a right click takes a piece away too. Without
// dragging, a click on a palette piece picks it (framed) and each click on a point then puts
// one there, until it is clicked again or another is picked.

#include <QWidget>

#include "app/board_art.h"
#include "app/board_geometry.h"
#include "game/gui_move.h"

class CSetupBoard : public QWidget {
  Q_OBJECT
 public:
  explicit CSetupBoard(QWidget* parent = nullptr);

  void SetPosition(const GuiBoard& board);
  const GuiBoard& Position() const { return board_; }
  // Puts `code` on `square` (0 empties it).
  void PlacePiece(int square, int code);

  // Client points of a board point and of a palette piece (for the mouse and for tests).
  QPoint SquareCentre(int square) const;
  QPoint PaletteCentre(int code) const;
  // The palette piece picked for clicks; 0 when none is.
  int PickedCode() const { return picked_code_; }

  QSize sizeHint() const override;

 signals:
  void PositionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect PaletteCell(int code) const;
  int PaletteCodeAt(QPoint point) const;  // 0 when the point is on no palette piece
  int BoardSquareAt(QPoint point) const;  // NO_SQUARE off the board
  void DrawPiece(QPainter& painter, int code, QPoint top_left) const;

  const BoardGeometry& geometry_;
  BoardArt art_;
  GuiBoard board_{};
  int picked_code_ = 0;
  // The drag under way: the piece, where it came from (a square, or NO_SQUARE for the
  // palette), where the press was and where the pointer is now.
  int drag_code_ = 0;
  int drag_from_ = NO_SQUARE;
  QPoint press_point_;
  QPoint drag_point_;
  bool dragging_ = false;
};
