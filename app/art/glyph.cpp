#include "app/art/glyph.h"

#include <QTransform>
#include <algorithm>

namespace art {

QPainterPath GlyphPath(const QString& text, const QFont& font, QPointF centre, double ink_size) {
  QFont big = font;
  big.setPixelSize(200);  // outlines at a large size keep their detail when scaled down
  QPainterPath path;
  path.addText(0, 0, big, text);
  const QRectF ink = path.boundingRect();
  if (ink.isEmpty()) return path;
  const double scale = ink_size / std::max(ink.width(), ink.height());
  QTransform transform;
  transform.translate(centre.x(), centre.y());
  transform.scale(scale, scale);
  transform.translate(-ink.center().x(), -ink.center().y());
  return transform.map(path);
}

}  // namespace art
