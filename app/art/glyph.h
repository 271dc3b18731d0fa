#pragma once
// Brush characters as outlines, sized and centred by their ink rather than by the font's
// metrics, so that every character of a set looks the same size and sits in the middle.

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace art {

// The outline of `text` scaled so that its ink is `ink_size` high (or wide, if wider), with the
// middle of its ink at `centre`.
QPainterPath GlyphPath(const QString& text, const QFont& font, QPointF centre, double ink_size);

}  // namespace art
