// The three piece sets: 棋子1 light boxwood discs with simplified characters, 棋子2 pale jade
// discs with traditional characters, 棋子3 dark rosewood discs with carved characters filled
// with vermilion (Red) or ivory (Black).

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "app/art/glyph.h"
#include "app/art/noise.h"
#include "app/board_art.h"
#include "app/board_geometry.h"

namespace {

using namespace art;

constexpr int SUPERSAMPLE = 4;  // drawn large and scaled down for clean edges
// The face's grain is computed at half the drawing's resolution (still twice the final one)
// and stretched: a quarter of the noise samples, and the slowest part of the program's start.
constexpr int TEXTURE_STEP = 2;

// Characters in strip order: rook, knight, cannon, king, advisor, elephant, pawn.
const char* const simplified_red[7] = {"车", "马", "炮", "帅", "仕", "相", "兵"};
const char* const simplified_black[7] = {"车", "马", "炮", "将", "士", "象", "卒"};
const char* const traditional_red[7] = {"俥", "傌", "炮", "帥", "仕", "相", "兵"};
const char* const traditional_black[7] = {"車", "馬", "砲", "將", "士", "象", "卒"};

struct DiscStyle {
  QColor face_light;
  QColor face_dark;
  QColor side;       // the edge of the disc below its face
  QColor ink;        // character and ring
  QColor ink_light;  // the lit lower edge of a carved stroke
  QColor edge;       // a fine line around the disc, so dark discs stand out on a dark board
  double grain;      // 0 for stone, > 0 for wood
  bool traditional;
};

DiscStyle StyleOf(int piece_set, bool red) {
  switch (piece_set) {
    case 1:  // jade
      return {QColor(222, 238, 214),
              QColor(150, 190, 160),
              QColor(96, 136, 108),
              red ? QColor(178, 20, 18) : QColor(20, 36, 30),
              QColor(255, 255, 250, 170),
              QColor(0, 0, 0, 0),
              0.0,
              true};
    case 2:  // rosewood, carved and filled
      return {QColor(122, 62, 40),
              QColor(70, 32, 22),
              QColor(40, 16, 10),
              red ? QColor(255, 110, 66) : QColor(246, 234, 206),
              QColor(0, 0, 0, 150),
              QColor(214, 170, 96),
              1.0,
              true};
    default:  // boxwood
      return {QColor(250, 226, 176),
              QColor(222, 178, 112),
              QColor(150, 100, 50),
              red ? QColor(184, 18, 14) : QColor(22, 18, 16),
              QColor(255, 248, 230, 200),
              QColor(0, 0, 0, 0),
              0.6,
              false};
  }
}

QImage FaceTexture(const DiscStyle& style, int side, uint32_t seed) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  const double scale = double(TEXTURE_STEP) / SUPERSAMPLE;
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      const double fx = x * scale;
      const double fy = y * scale;
      double t;
      if (style.grain > 0.0) {
        const double bend = FractalNoise(fx / 20.0, fy / 8.0, 64, 3, seed);
        const double rings = 0.5 + 0.5 * std::sin((fy / 2.2 + bend * 6.0) * 1.6);
        t = style.grain *
            (0.45 * rings * rings + 0.2 * FractalNoise(fx / 6.0, fy / 0.8, 256, 2, seed + 3));
      } else {  // clouded stone
        const double cloud = FractalNoise(fx / 9.0, fy / 9.0, 64, 4, seed);
        t = SmoothStep(0.35, 0.75, cloud) * 0.8;
      }
      row[x] = Mix(style.face_light, style.face_dark, t).rgb();
    }
  }
  return image;
}

void DrawPiece(QPainter& p, int cell_px, int kind, bool red, int piece_set, uint32_t seed) {
  const DiscStyle style = StyleOf(piece_set, red);
  const double n = cell_px;
  const double s = SUPERSAMPLE;
  const QPointF centre(n / 2.0, n / 2.0);
  const double radius = n / 2.0 - 0.4 * s;
  const double thickness = std::max(1.0, n / 30.0);
  const QPointF face_centre = centre - QPointF(0, thickness / 2.0);
  const double face_radius = radius - thickness / 2.0;

  p.setPen(Qt::NoPen);
  // Shadow and the edge of the disc.
  QRadialGradient shadow(centre + QPointF(0.3 * s, 0.7 * s), radius);
  shadow.setColorAt(0.85, QColor(0, 0, 0, 90));
  shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(shadow);
  p.drawEllipse(centre + QPointF(0.3 * s, 0.7 * s), radius, radius);
  p.setBrush(style.side);
  p.drawEllipse(centre + QPointF(0, thickness / 2.0), face_radius, face_radius);

  // The face with its texture, lit from the upper left.
  QPainterPath face;
  face.addEllipse(face_centre, face_radius, face_radius);
  p.save();
  p.setClipPath(face);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(0, 0, cell_px, cell_px), FaceTexture(style, cell_px / TEXTURE_STEP, seed));
  QRadialGradient light(face_centre - QPointF(face_radius * 0.35, face_radius * 0.45),
                        face_radius * 1.6);
  light.setColorAt(0.0, QColor(255, 255, 255, 70));
  light.setColorAt(0.5, QColor(255, 255, 255, 0));
  light.setColorAt(1.0, QColor(0, 0, 0, 90));
  p.setBrush(light);
  p.drawEllipse(face_centre, face_radius, face_radius);
  p.restore();

  // A rounded rim: light on the upper left, dark on the lower right.
  QLinearGradient rim(face_centre - QPointF(face_radius, face_radius),
                      face_centre + QPointF(face_radius, face_radius));
  rim.setColorAt(0.0, QColor(255, 255, 255, 120));
  rim.setColorAt(0.5, QColor(255, 255, 255, 0));
  rim.setColorAt(1.0, QColor(0, 0, 0, 110));
  p.setPen(QPen(QBrush(rim), face_radius * 0.09));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(face_centre, face_radius * 0.955, face_radius * 0.955);
  if (style.edge.alpha() > 0) {
    p.setPen(QPen(style.edge, 0.5 * s));
    p.drawEllipse(face_centre, face_radius - 0.25 * s, face_radius - 0.25 * s);
  }

  // The engraved ring and the character; a lighter copy shifted down-right makes them look cut.
  const double ring_radius = face_radius * 0.8;
  const double ring_width = face_radius * 0.055;
  const QPointF cut(0.35 * s, 0.35 * s);
  const char* const* names = style.traditional ? (red ? traditional_red : traditional_black)
                                               : (red ? simplified_red : simplified_black);
  const QPainterPath glyph = GlyphPath(QString::fromUtf8(names[kind]), KaiFont(style.traditional),
                                       face_centre, face_radius * 1.12);
  // Thicken the strokes a little: brush characters are thin at the small size.
  QPainterPathStroker stroker;
  stroker.setWidth(face_radius * 0.045);
  stroker.setJoinStyle(Qt::RoundJoin);
  const QPainterPath ink = (glyph + stroker.createStroke(glyph)).simplified();

  p.setPen(QPen(style.ink_light, ring_width));
  p.drawEllipse(face_centre + cut, ring_radius, ring_radius);
  p.setPen(Qt::NoPen);
  p.setBrush(style.ink_light);
  p.drawPath(ink.translated(cut));

  p.setPen(QPen(style.ink, ring_width));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(face_centre, ring_radius, ring_radius);
  p.setPen(Qt::NoPen);
  p.setBrush(style.ink);
  p.drawPath(ink);
}

}  // namespace

QImage DrawPieceStrip(int piece_set, int size) {
  const int cell = GeometryForSize(size).cell;
  piece_set = piece_set >= 0 && piece_set < PIECE_SETS ? piece_set : 0;
  const int cell_px = cell * SUPERSAMPLE;
  QImage large(cell_px * PIECE_STRIP_CELLS, cell_px, QImage::Format_ARGB32_Premultiplied);
  large.fill(Qt::transparent);
  QPainter p(&large);
  p.setRenderHint(QPainter::Antialiasing);
  for (int index = 0; index < PIECE_STRIP_CELLS; ++index) {
    p.save();
    p.translate(index * cell_px, 0);
    p.setClipRect(0, 0, cell_px, cell_px);
    DrawPiece(p, cell_px, index % 7, index < 7, piece_set, 1000 + index * 37 + piece_set);
    p.restore();
  }
  p.end();
  return large.scaled(cell * PIECE_STRIP_CELLS, cell, Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}
