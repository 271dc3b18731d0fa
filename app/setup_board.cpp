/*
 * Keeps a GuiBoard being set up, draws it beside the palette, and turns the mouse into placements.
 * A press records what lies under the pointer: a palette code, a board piece with its square, or
 * an empty square. A move of at least a quarter cell turns that into a drag, drawn following the
 * pointer. The release either finishes the drag or, if the pointer stayed close, acts as a click
 * that picks a palette code or puts the picked code down. Every change to the position ends in
 * update() and PositionChanged; a click that only changes the pick does not emit.
 */
#include "app/setup_board.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/settings.h"

namespace {

constexpr int ORIENTATION = 4;  // Red at the bottom, as players set up a diagram
constexpr int PALETTE_GAP = 12;
constexpr int PALETTE_KINDS = 7;
const QColor PICKED_FRAME(10, 20, 255);

}  // namespace

CSetupBoard::CSetupBoard(QWidget* parent)
    : QWidget(parent), geometry_(GeometryForSize(board_scheme.size)) {
  setObjectName(QStringLiteral("setup_board"));
  art_ = LoadBoardArt(board_scheme.board, board_scheme.piece_set, board_scheme.background,
                      board_scheme.size);
  setMouseTracking(false);
}

QSize CSetupBoard::sizeHint() const {
  // Every Red code lies in column 1, whose right edge is the widget's right-most content;
  // BOARD_LEFT is added again as a right margin.
  const QRect last = PaletteCell(KING);  // Red's column, the right-most
  return QSize(last.right() + 1 + BOARD_LEFT, geometry_.area.height() + 2 * BOARD_TOP);
}

void CSetupBoard::SetPosition(const GuiBoard& board) {
  board_ = board;
  update();
  emit PositionChanged();
}

void CSetupBoard::PlacePiece(int square, int code) {
  // A square off the board, or one that already holds `code`, changes nothing, so no redraw and no
  // PositionChanged are sent.
  if (square < 0 || square >= BOARD_SQUARES || board_.squares[square] == code) return;
  board_.squares[square] = static_cast<int8_t>(code);
  update();
  emit PositionChanged();
}

// ---- Where things are ---------------------------------------------------------------------

QPoint CSetupBoard::SquareCentre(int square) const {
  return SquareCell(geometry_, ScreenSquare(ORIENTATION, square)).center();
}

QRect CSetupBoard::PaletteCell(int code) const {
  // Black's pieces in the first column, Red's in the second, king to pawn from the top.
  const int column = code > 0 ? 1 : 0;
  // Black and Red share a row by the code's magnitude: codes 3 and -3 both land in row 2, side by
  // side one pitch apart.
  const int row = (code > 0 ? code : -code) - 1;
  // The palette starts PALETTE_GAP to the right of the board's right edge, and its first row
  // starts half a pitch below the board's top.
  const int left = BOARD_LEFT + geometry_.area.width() + PALETTE_GAP + column * geometry_.pitch;
  const int top = BOARD_TOP + geometry_.pitch / 2 + row * geometry_.pitch;
  return QRect(left, top, geometry_.cell, geometry_.cell);
}

QPoint CSetupBoard::PaletteCentre(int code) const {
  return PaletteCell(code).center();
}

int CSetupBoard::PaletteCodeAt(QPoint point) const {
  // Tries 1, -1, 2, -2 … 7, -7; the 0 it returns otherwise reads as false in mousePressEvent.
  for (int kind = 1; kind <= PALETTE_KINDS; ++kind) {
    for (int code : {kind, -kind}) {
      if (PaletteCell(code).contains(point)) return code;
    }
  }
  return 0;
}

int CSetupBoard::BoardSquareAt(QPoint point) const {
  const int screen_square = HitTest(geometry_, point);
  // Maps back through the same fixed ORIENTATION that SquareCentre and paintEvent use, so hit
  // tests and drawing agree.
  return screen_square == NO_SQUARE ? NO_SQUARE : ScreenSquare(ORIENTATION, screen_square);
}

// ---- Drawing ------------------------------------------------------------------------------

void CSetupBoard::DrawPiece(QPainter& painter, int code, QPoint top_left) const {
  const int cell = PieceCellIndex(code);
  // A negative cell index draws nothing, so any code without art is skipped.
  if (cell < 0) return;
  painter.drawPixmap(top_left, art_.pieces,
                     QRect(cell * geometry_.cell, 0, geometry_.cell, geometry_.cell));
}

void CSetupBoard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Draw order: background, board, pieces, palette, the frame, and last the dragged piece, so it
  // lies above everything.
  painter.fillRect(rect(), QBrush(art_.background));
  painter.drawPixmap(BOARD_LEFT, BOARD_TOP, art_.board, 0, 0, geometry_.area.width(),
                     geometry_.area.height());
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    if (dragging_ && square == drag_from_) continue;  // it travels with the pointer
    DrawPiece(painter, board_.squares[square],
              SquareCell(geometry_, ScreenSquare(ORIENTATION, square)).topLeft());
  }
  for (int kind = 1; kind <= PALETTE_KINDS; ++kind) {
    for (int code : {kind, -kind}) DrawPiece(painter, code, PaletteCell(code).topLeft());
  }
  if (picked_code_ != 0) {
    painter.setPen(QPen(PICKED_FRAME, 2));
    painter.setBrush(Qt::NoBrush);
    // Grown by 2 pixels on each side, so the frame circles the cell instead of covering the piece
    // art.
    painter.drawRect(PaletteCell(picked_code_).adjusted(-2, -2, 2, 2));
  }
  if (dragging_) {
    // Offset by half a cell, so the piece is centred on the pointer.
    DrawPiece(painter, drag_code_, drag_point_ - QPoint(geometry_.cell / 2, geometry_.cell / 2));
  }
}

// ---- The mouse ----------------------------------------------------------------------------

void CSetupBoard::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // A right click empties the square at once and leaves any drag state alone.
  if (event->button() == Qt::RightButton) {
    const int square = BoardSquareAt(point);
    if (square != NO_SQUARE) PlacePiece(square, 0);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // dragging_ stays false until mouseMoveEvent sees enough movement.
  press_point_ = drag_point_ = point;
  dragging_ = false;
  const int square = BoardSquareAt(point);
  if (const int code = PaletteCodeAt(point)) {
    drag_code_ = code;
    drag_from_ = NO_SQUARE;
  } else if (square != NO_SQUARE && board_.squares[square] != 0) {
    drag_code_ = board_.squares[square];
    drag_from_ = square;
  } else {
    drag_code_ = 0;
    drag_from_ = square;  // an empty point: a click may put the picked piece there
  }
}

void CSetupBoard::mouseMoveEvent(QMouseEvent* event) {
  // drag_code_ 0 means the press was on an empty point or no press is under way, so there is
  // nothing to drag.
  if (drag_code_ == 0 || !(event->buttons() & Qt::LeftButton)) return;
  drag_point_ = event->position().toPoint();
  // For example, with a 56-pixel cell the pointer must move 14 pixels (x plus y) before a drag
  // starts; smaller moves still count as a click.
  if (!dragging_ && (drag_point_ - press_point_).manhattanLength() < geometry_.cell / 4) return;
  dragging_ = true;
  update();
}

void CSetupBoard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const int target = BoardSquareAt(point);
  // The drag state is copied and cleared first, so the next press starts fresh whichever branch
  // runs.
  const bool was_dragging = dragging_;
  dragging_ = false;
  const int code = drag_code_;
  const int from = drag_from_;
  drag_code_ = 0;
  drag_from_ = NO_SQUARE;
  if (was_dragging) {
    if (target != NO_SQUARE) {
      // Emptying `from` before filling `target` means a piece dropped back on its own square stays
      // there.
      if (from != NO_SQUARE) board_.squares[from] = 0;
      board_.squares[target] = static_cast<int8_t>(code);
    } else if (from != NO_SQUARE) {
      board_.squares[from] = 0;  // dragged off the board: taken away
    }
    update();
    emit PositionChanged();
    return;
  }
  // A click: a palette piece is picked (or put back); a point gets the picked piece.
  if (code != 0 && from == NO_SQUARE) {
    picked_code_ = picked_code_ == code ? 0 : code;
    update();
  } else if (picked_code_ != 0 && target != NO_SQUARE && target == from) {
    PlacePiece(target, picked_code_);
  }
}
