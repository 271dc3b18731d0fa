// The three board pictures: 棋盘1 a honey-coloured wooden board, 棋盘2 a printed paper board
// with a vermilion border, 棋盘3 a dark rosewood board inlaid with gold lines.

#include <QPainter>
#include <cmath>

#include "app/art/glyph.h"
#include "app/art/noise.h"
#include "app/board_art.h"
#include "app/board_geometry.h"
#include "engine/board/types.h"

namespace {

using namespace art;

struct BoardStyle {
  QColor line;
  QColor frame;
  QColor river_text;
  QString river_left;
  QString river_right;
  bool traditional;
};

// Wood grain running along the board: long, gently wavering lines of early and late wood, with
// fine fibres and broad patches of colour.
QColor WoodPixel(double x, double y, const QColor& light, const QColor& dark, uint32_t seed) {
  const double bend = FractalNoise(x / 40.0, y / 220.0, 64, 3, seed);
  const double rings = 0.5 + 0.5 * std::sin((x / 9.0 + bend * 14.0) * 1.1);
  const double fibre = FractalNoise(x / 1.2, y / 60.0, 512, 2, seed + 7);
  const double patch = FractalNoise(x / 150.0, y / 260.0, 16, 2, seed + 13);
  const double t = 0.38 * std::pow(rings, 4.0) + 0.22 * fibre + 0.45 * (patch - 0.35);
  return Mix(light, dark, t);
}

// Rice paper: an even cream with faint fibres and a little mottling.
QColor PaperPixel(double x, double y) {
  const double fibre = FractalNoise(x / 3.0, y / 9.0, 256, 2, 41);
  const double mottle = FractalNoise(x / 50.0, y / 50.0, 32, 3, 43);
  const QColor base(241, 228, 196);
  const QColor shade(224, 205, 162);
  return Mix(base, shade, 0.25 * fibre + 0.55 * (mottle - 0.3));
}

QImage Texture(int board, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      QColor colour;
      switch (board) {
        case 1:
          colour = PaperPixel(x, y);
          break;
        case 2:
          colour = WoodPixel(x, y, QColor(104, 52, 36), QColor(58, 26, 20), 29);
          break;
        default:
          colour = WoodPixel(x, y, QColor(234, 192, 128), QColor(196, 140, 78), 17);
          break;
      }
      row[x] = colour.rgb();
    }
  }
  return image;
}

BoardStyle StyleOf(int board) {
  switch (board) {
    case 1:
      return {QColor(34, 30, 28),     QColor(178, 42, 30),    QColor(34, 30, 28),
              QStringLiteral("楚河"), QStringLiteral("漢界"), true};
    case 2:
      return {QColor(222, 184, 104),  QColor(232, 196, 118),  QColor(232, 196, 118),
              QStringLiteral("楚河"), QStringLiteral("汉界"), false};
    default:
      return {QColor(60, 30, 12),     QColor(60, 30, 12),     QColor(92, 44, 18),
              QStringLiteral("楚河"), QStringLiteral("汉界"), false};
  }
}

class BoardPainter {
 public:
  BoardPainter(QPainter& painter, const BoardGeometry& g) : p_(painter), g_(g) {}

  // Pixel centres of the points, so that one-pixel lines stay sharp.
  double X(double file) const { return g_.file0_x + file * g_.pitch + 0.5; }
  double Y(double rank) const { return g_.rank0_y - rank * g_.pitch + 0.5; }
  QPointF Point(double file, double rank) const { return QPointF(X(file), Y(rank)); }

  void Lines(const QColor& colour) {
    const double thin = g_.pitch >= 48 ? 1.2 : 1.0;
    p_.setPen(QPen(colour, thin, Qt::SolidLine, Qt::FlatCap));
    for (int rank = 1; rank < RANKS - 1; ++rank) p_.drawLine(Point(0, rank), Point(8, rank));
    for (int file = 1; file < FILES - 1; ++file) {
      p_.drawLine(Point(file, 0), Point(file, 4));
      p_.drawLine(Point(file, 5), Point(file, 9));
    }
    // Palaces.
    p_.drawLine(Point(3, 0), Point(5, 2));
    p_.drawLine(Point(5, 0), Point(3, 2));
    p_.drawLine(Point(3, 7), Point(5, 9));
    p_.drawLine(Point(5, 7), Point(3, 9));
    // Point marks of the cannons and pawns.
    for (int file : {1, 7}) {
      for (int rank : {2, 7}) PointMark(file, rank);
    }
    for (int file = 0; file < FILES; file += 2) {
      for (int rank : {3, 6}) PointMark(file, rank);
    }
    // The outer line of the grid is drawn heavier.
    p_.setPen(QPen(colour, thin * 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p_.drawRect(QRectF(Point(0, 9), Point(8, 0)));
  }

  void Frame(const QColor& colour, double width, double gap) {
    p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p_.drawRect(QRectF(Point(0, 9), Point(8, 0)).adjusted(-gap, -gap, gap, gap));
  }

  void River(const BoardStyle& style) {
    const QFont font = KaiFont(style.traditional);
    const double size = g_.pitch * 0.62;
    const double y = (Y(4) + Y(5)) / 2.0;
    p_.setPen(Qt::NoPen);
    p_.setBrush(style.river_text);
    const QString left = style.river_left;
    const QString right = style.river_right;
    p_.drawPath(GlyphPath(left.left(1), font, QPointF(X(1.5), y), size));
    p_.drawPath(GlyphPath(left.mid(1, 1), font, QPointF(X(2.5), y), size));
    p_.drawPath(GlyphPath(right.left(1), font, QPointF(X(5.5), y), size));
    p_.drawPath(GlyphPath(right.mid(1, 1), font, QPointF(X(6.5), y), size));
    p_.setBrush(Qt::NoBrush);
  }

 private:
  // The small corner marks around a point; on the edge files only the inner half.
  void PointMark(int file, int rank) {
    const double gap = g_.pitch * 0.08;
    const double arm = g_.pitch * 0.2;
    const QPointF c = Point(file, rank);
    for (int dx : {-1, 1}) {
      if ((file == 0 && dx < 0) || (file == 8 && dx > 0)) continue;
      for (int dy : {-1, 1}) {
        const QPointF corner(c.x() + dx * gap, c.y() + dy * gap);
        p_.drawLine(corner, QPointF(corner.x() + dx * arm, corner.y()));
        p_.drawLine(corner, QPointF(corner.x(), corner.y() + dy * arm));
      }
    }
  }

  QPainter& p_;
  const BoardGeometry& g_;
};

// A soft bevel around the edge of the picture so the board reads as a panel.
void Bevel(QPainter& p, QSize size, int depth) {
  for (int i = 0; i < depth; ++i) {
    const int alpha = 70 - i * 70 / depth;
    p.setPen(QColor(255, 255, 255, alpha / 2));
    p.drawLine(i, i, size.width() - 1 - i, i);
    p.drawLine(i, i, i, size.height() - 1 - i);
    p.setPen(QColor(0, 0, 0, alpha));
    p.drawLine(i, size.height() - 1 - i, size.width() - 1 - i, size.height() - 1 - i);
    p.drawLine(size.width() - 1 - i, i, size.width() - 1 - i, size.height() - 1 - i);
  }
}

}  // namespace

QImage DrawBoardPicture(int board, int size) {
  const BoardGeometry& g = GeometryForSize(size);
  board = board >= 0 && board < BOARD_PICTURES ? board : 0;
  const BoardStyle style = StyleOf(board);

  QImage image = Texture(board, g.picture);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Bevel(p, g.picture, 4);

  BoardPainter painter(p, g);
  const double gap = g.pitch * 0.17;
  switch (board) {
    case 1:  // printed: a vermilion double border
      painter.Frame(style.frame, g.pitch / 14.0, gap + g.pitch * 0.07);
      painter.Frame(style.frame, 1.0, gap - g.pitch * 0.02);
      break;
    case 2:  // inlaid: a gold band with a fine line inside
      painter.Frame(style.frame, g.pitch / 12.0, gap + g.pitch * 0.03);
      painter.Frame(style.frame, 1.0, gap - g.pitch * 0.07);
      break;
    default:
      painter.Frame(style.frame, g.pitch / 12.0, gap);
      break;
  }
  painter.Lines(style.line);
  painter.River(style);
  return image;
}
