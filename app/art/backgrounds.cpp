// The window backgrounds around the board (seamless 128 x 128 tiles) and the two pictures
// beside the board, drawn in the colours of each background: 模纱 a fine woven gauze,
// 大理石 a veined white marble, 绿色 a green baize. The pictures are seals: 楚 above, 漢 below.

#include <QPainter>
#include <cmath>
#include <numbers>

#include "app/art/glyph.h"
#include "app/art/noise.h"
#include "app/board_art.h"
#include "app/board_geometry.h"

namespace {

using namespace art;

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr int T = BACKGROUND_TILE;

QColor GauzePixel(int x, int y) {
  // Threads every 4 pixels both ways, over and under, with slow variation in the weave.
  const double warp = 0.5 + 0.5 * std::cos(TWO_PI * x / 4.0);
  const double weft = 0.5 + 0.5 * std::cos(TWO_PI * y / 4.0);
  const bool warp_on_top = ((x / 4) + (y / 4)) % 2 == 0;
  const double thread = warp_on_top ? std::max(warp, 0.7 * weft) : std::max(weft, 0.7 * warp);
  const double slub = FractalNoise(x / 32.0, y / 32.0, T / 32, 3, 5);
  const QColor gap(186, 190, 182);
  const QColor yarn(226, 228, 218);
  return Mix(gap, yarn, thread * 0.7 + 0.2 + 0.3 * (slub - 0.5));
}

QColor MarblePixel(int x, int y) {
  // Broad grey veins bent by turbulence, a fainter set across them, and soft clouds.
  const double turbulence = FractalNoise(x / 32.0, y / 32.0, T / 32, 4, 9);
  const double main_vein = std::abs(std::sin(TWO_PI * (x + y) / T + turbulence * 4.5));
  const double cross_vein = std::abs(std::sin(TWO_PI * 2.0 * (x - y) / T + turbulence * 9.0));
  const double cloud = FractalNoise(x / 16.0, y / 16.0, T / 16, 3, 19);
  const QColor white(238, 236, 230);
  const QColor grey(150, 150, 152);
  const double dark = 0.5 * std::pow(1.0 - main_vein, 6.0) +
                      0.2 * std::pow(1.0 - cross_vein, 10.0) + 0.3 * (cloud - 0.5);
  return Mix(white, grey, dark);
}

QColor BaizePixel(int x, int y) {
  const double fuzz = FractalNoise(x / 2.0, y / 2.0, T / 2, 2, 23);
  const double cloud = FractalNoise(x / 32.0, y / 32.0, T / 32, 3, 29);
  const QColor light(46, 120, 70);
  const QColor dark(22, 78, 42);
  return Mix(light, dark, 0.55 * fuzz + 0.6 * (cloud - 0.3));
}

struct SealStyle {
  QColor mount;  // the card the seal is printed on
  QColor mount_edge;
  QColor seal;  // the seal's ink
};

SealStyle SealOf(int background) {
  switch (background) {
    case 1:
      return {QColor(246, 244, 238), QColor(150, 146, 140), QColor(40, 44, 52)};
    case 2:
      return {QColor(232, 226, 196), QColor(22, 64, 36), QColor(176, 30, 24)};
    default:
      return {QColor(248, 240, 220), QColor(150, 130, 100), QColor(186, 34, 26)};
  }
}

}  // namespace

QImage DrawBackgroundTile(int background) {
  QImage image(T, T, QImage::Format_RGB32);
  for (int y = 0; y < T; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < T; ++x) {
      switch (background) {
        case 1:
          row[x] = MarblePixel(x, y).rgb();
          break;
        case 2:
          row[x] = BaizePixel(x, y).rgb();
          break;
        default:
          row[x] = GauzePixel(x, y).rgb();
          break;
      }
    }
  }
  return image;
}

QImage DrawSidePicture(int background, int size, bool upper) {
  const int side = GeometryForSize(size).side_picture;
  const SealStyle style = SealOf(background);
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(style.mount);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  // Paper grain on the mount.
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double grain = FractalNoise(x / 2.0, y / 6.0, 64, 2, upper ? 3 : 4);
      if (grain > 0.62)
        p.fillRect(x, y, 1, 1, QColor(0, 0, 0, static_cast<int>((grain - 0.62) * 60)));
    }
  }
  p.setPen(QPen(style.mount_edge, std::max(1.0, side / 50.0)));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, side - 1.0, side - 1.0));

  // A square seal cut in relief: ink with the character left white, its edge worn.
  const double margin = side * 0.16;
  const QRectF seal(margin, margin, side - 2 * margin, side - 2 * margin);
  QPainterPath stamp;
  stamp.addRoundedRect(seal, side * 0.05, side * 0.05);
  const QPainterPath glyph = GlyphPath(upper ? QStringLiteral("楚") : QStringLiteral("漢"),
                                       KaiFont(true), seal.center(), seal.width() * 0.78);
  p.setPen(Qt::NoPen);
  p.setBrush(style.seal);
  p.drawPath(stamp.subtracted(glyph));

  // Worn spots where the ink did not take.
  for (int y = static_cast<int>(seal.top()); y < seal.bottom(); ++y) {
    for (int x = static_cast<int>(seal.left()); x < seal.right(); ++x) {
      const double wear = FractalNoise(x / 3.0, y / 3.0, 64, 2, upper ? 31 : 37);
      if (wear > 0.7) p.fillRect(x, y, 1, 1, Mix(style.seal, style.mount, (wear - 0.7) * 2.5));
    }
  }
  return image;
}
