/*
 * Draws the toolbar's command icons and the program's icon in code with QPainter. Each routine
 * paints on a 16-unit grid. Render scales the painter so the same drawing fills a pixmap of any
 * size. IconOf and ApplicationIcon put several sizes into one QIcon, and Qt picks among them.
 * PainterFor maps a command id to its routine. A command without a routine gets a null QIcon.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

#include "app/command_ids.h"

namespace {

// The side of the square that every drawing routine works in. Render scales it to the pixmap's
// size.
constexpr int GRID = 16;
const QColor INK(40, 40, 48);
const QColor PAPER(250, 250, 244);
const QColor FOLDER(232, 188, 72);
const QColor DISK(52, 92, 160);
const QColor ARROW(28, 120, 60);
const QColor BOLT(236, 170, 20);
const QColor PIECE_RED(196, 30, 30);
const QColor IVORY(246, 232, 196);
const QColor SCREEN(96, 150, 200);

using Painter = void (*)(QPainter&);

void DrawNewGame(QPainter& p) {
  QPolygonF sheet({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
  p.setPen(QPen(INK, 1));
  p.setBrush(PAPER);
  p.drawPolygon(sheet);
  // The folded corner of the sheet.
  p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
  // A small board grid on the sheet.
  p.setPen(QPen(QColor(150, 110, 60), 0.8));
  // With y = 6.5, 8.83, 11.16 and 13.49 (still at most 13.5) this draws four ranks. The next
  // loop's x = 5, 8 and 11 draws three files.
  for (double y = 6.5; y <= 13.5; y += 2.33) p.drawLine(QPointF(5, y), QPointF(11, y));
  for (double x = 5; x <= 11; x += 3) p.drawLine(QPointF(x, 6.5), QPointF(x, 13.5));
}

void DrawOpen(QPainter& p) {
  p.setPen(QPen(INK, 1));
  p.setBrush(FOLDER.darker(115));
  // The folder's back, with its tab, in a darker shade. The lighter front below is slanted across
  // it.
  p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 14}, {1, 14}}));
  p.setBrush(FOLDER);
  p.drawPolygon(QPolygonF({{1, 14}, {3.5, 7}, {15.5, 7}, {13, 14}}));
}

void DrawSave(QPainter& p) {
  p.setPen(QPen(INK, 1));
  p.setBrush(DISK);
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
  p.setBrush(PAPER);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(QColor(220, 220, 220));
  p.drawRect(QRectF(3.5, 9, 9, 5.5));
  p.setPen(Qt::NoPen);
  p.setBrush(DISK);
  // A slot in the disk's colour, cut into the lighter rectangle at the top.
  p.drawRect(QRectF(9, 2.5, 2, 3));
}

// A straight double-headed arrow from a to b.
void DoubleArrow(QPainter& p, QPointF a, QPointF b) {
  p.setPen(QPen(ARROW, 2, Qt::SolidLine, Qt::FlatCap));
  // d is the unit vector from a to b, and n is perpendicular to it. Both are used to place the
  // heads.
  const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
  const QPointF n(-d.y(), d.x());
  // The shaft stops 3 units short of each tip, so its flat ends stay inside the arrowheads.
  p.drawLine(a + 3 * d, b - 3 * d);
  p.setPen(Qt::NoPen);
  p.setBrush(ARROW);
  // Each head has its tip on the end point and its base 4.5 units back, 7 units wide.
  p.drawPolygon(QPolygonF({a, a + 4.5 * d + 3.5 * n, a + 4.5 * d - 3.5 * n}));
  p.drawPolygon(QPolygonF({b, b - 4.5 * d + 3.5 * n, b - 4.5 * d - 3.5 * n}));
}

void DrawFlipUpDown(QPainter& p) {
  p.setPen(QPen(INK, 1));
  // Two short ticks beside the arrow's middle, across its direction.
  p.drawLine(QPointF(1, 8), QPointF(4, 8));
  p.drawLine(QPointF(12, 8), QPointF(15, 8));
  DoubleArrow(p, {8, 1}, {8, 15});
}

void DrawFlipLeftRight(QPainter& p) {
  p.setPen(QPen(INK, 1));
  p.drawLine(QPointF(8, 1), QPointF(8, 4));
  p.drawLine(QPointF(8, 12), QPointF(8, 15));
  DoubleArrow(p, {1, 8}, {15, 8});
}

void DrawMoveNow(QPainter& p) {
  p.setPen(QPen(INK, 0.8));
  p.setBrush(BOLT);
  p.drawPolygon(QPolygonF({{10, 0.5}, {3, 9}, {7.5, 9}, {5.5, 15.5}, {13, 6.5}, {8.5, 6.5}}));
}

void DrawTakeBack(QPainter& p) {
  QPainterPath hook;
  hook.moveTo(5, 6);
  hook.lineTo(10, 6);
  hook.cubicTo(16, 6, 16, 14, 10, 14);
  hook.lineTo(6, 14);
  p.setPen(QPen(ARROW, 2.2, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(ARROW);
  p.drawPolygon(QPolygonF({{0.5, 6}, {6, 1.5}, {6, 10.5}}));
}

// History buttons: a triangle pointing left or right, optionally doubled, with a bar.
void HistoryTriangles(QPainter& p, bool right, int count, bool bar) {
  p.setPen(Qt::NoPen);
  p.setBrush(DISK);
  // A single triangle is 7 wide and starts at x 5, covering 5 to 12. A doubled one uses two
  // triangles 5.5 wide from x 3.
  const double width = count == 2 ? 5.5 : 7;
  double x = count == 2 ? 3 : 5;
  // With a bar, the triangles shift 1.5 away from it. Example for first (left, doubled): triangles
  // cover 4.5 to 10 and 10 to 15.5, and the bar covers 1.5 to 3.3.
  if (bar) x += right ? -1.5 : 1.5;
  for (int i = 0; i < count; ++i, x += width) {
    if (right) {
      p.drawPolygon(QPolygonF({{x, 3}, {x + width, 8}, {x, 13}}));
    } else {
      p.drawPolygon(QPolygonF({{x + width, 3}, {x, 8}, {x + width, 13}}));
    }
  }
  // After the loop, x is the far end of the last triangle. Example for last (right, doubled):
  // triangles cover 1.5 to 12.5, so the bar covers 12.5 to 14.3.
  if (bar) p.drawRect(right ? QRectF(x, 3, 1.8, 10) : QRectF(1.5, 3, 1.8, 10));
}

void DrawFirst(QPainter& p) {
  HistoryTriangles(p, false, 2, true);
}
void DrawPrevious(QPainter& p) {
  HistoryTriangles(p, false, 1, false);
}
void DrawNext(QPainter& p) {
  HistoryTriangles(p, true, 1, false);
}
void DrawLast(QPainter& p) {
  HistoryTriangles(p, true, 2, true);
}

// A screen with a piece of the computer's colour on it.
void Computer(QPainter& p, const QColor& piece) {
  p.setPen(QPen(INK, 1));
  p.setBrush(QColor(200, 200, 200));
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 10), 1.5, 1.5);
  p.setBrush(SCREEN);
  p.drawRect(QRectF(3, 3, 10, 7));
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(QRectF(5, 12, 6, 2.5));
  p.setBrush(IVORY);
  p.setPen(QPen(piece, 1.4));
  // An ivory disc ringed in the side's colour, with a dot of that colour at its centre, drawn on
  // the screen.
  p.drawEllipse(QPointF(8, 6.5), 3, 3);
  p.setBrush(piece);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(8, 6.5), 1.3, 1.3);
}

void DrawComputerRed(QPainter& p) {
  Computer(p, PIECE_RED);
}
void DrawComputerBlack(QPainter& p) {
  Computer(p, INK);
}

void DrawApplication(QPainter& p) {
  p.setPen(QPen(PIECE_RED.darker(130), 0.8));
  p.setBrush(IVORY);
  p.drawEllipse(QPointF(8, 8), 7.4, 7.4);
  p.setPen(QPen(PIECE_RED, 0.9));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 5.6, 5.6);
  // The palace's crossed diagonals inside a square: the mark of the general.
  p.setPen(QPen(PIECE_RED, 1.3, Qt::SolidLine, Qt::RoundCap));
  // The square and its two diagonals sit inside the inner ring of radius 5.6.
  p.drawRect(QRectF(5, 5, 6, 6));
  p.drawLine(QPointF(5, 5), QPointF(11, 11));
  p.drawLine(QPointF(11, 5), QPointF(5, 11));
}

Painter PainterFor(int command) {
  switch (command) {
    case ID_NEW_GAME:
      return DrawNewGame;
    case ID_FILE_OPEN:
      return DrawOpen;
    case ID_FILE_SAVE:
      return DrawSave;
    case ID_FLIP_UP_DOWN:
      return DrawFlipUpDown;
    case ID_FLIP_LEFT_RIGHT:
      return DrawFlipLeftRight;
    case ID_MOVE_NOW:
      return DrawMoveNow;
    case ID_TAKE_BACK:
      return DrawTakeBack;
    case ID_HISTORY_FIRST:
      return DrawFirst;
    case ID_HISTORY_PREVIOUS:
      return DrawPrevious;
    case ID_HISTORY_NEXT:
      return DrawNext;
    case ID_HISTORY_LAST:
      return DrawLast;
    case ID_COMPUTER_RED:
      return DrawComputerRed;
    case ID_COMPUTER_BLACK:
      return DrawComputerBlack;
    default:
      return nullptr;
  }
}

QPixmap Render(Painter draw, int pixels) {
  QPixmap pixmap(pixels, pixels);
  // A transparent fill, so only the drawn shapes show on the toolbar.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Example: for 32 pixels the factor is 2, so the grid point (8, 8) lands at pixel (16, 16).
  painter.scale(double(pixels) / GRID, double(pixels) / GRID);
  draw(painter);
  return pixmap;
}

QIcon IconOf(Painter draw) {
  QIcon icon;
  // 16 and 32 pixels.
  for (int pixels : {GRID, 2 * GRID}) icon.addPixmap(Render(draw, pixels));
  return icon;
}

}  // namespace

QIcon CommandIcon(int command) {
  const Painter draw = PainterFor(command);
  return draw ? IconOf(draw) : QIcon();
}

QIcon ApplicationIcon() {
  QIcon icon;
  // 16, 32, 64 and 128 pixels, so larger places such as a task bar get a sharp drawing too.
  for (int pixels : {GRID, 2 * GRID, 4 * GRID, 8 * GRID})
    icon.addPixmap(Render(DrawApplication, pixels));
  return icon;
}
