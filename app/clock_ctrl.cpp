#include "app/clock_ctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int TENTHS_BELOW = 1000;  // hundredths: tenths are shown below 10 s

QString TwoDigits(int value) {
  return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString ClockText(ClockState state, int hundredths) {
  if (state == ClockIdle) return QStringLiteral("00:00:00");
  if (hundredths >= 0 && hundredths < TENTHS_BELOW) {
    return QStringLiteral("00:00:0%1.%2").arg(hundredths / 100).arg(hundredths % 100 / 10);
  }
  QString text;
  // Whole seconds, cut: 59.99 s left reads 00:00:59, and half a second over -00:00:00.
  long long s = hundredths / 100;  // -INT_MIN would overflow an int
  if (hundredths < 0) {
    text = QStringLiteral("-");
    s = -s;
  }
  const int h = static_cast<int>(s / 3600);
  const int m = static_cast<int>(s % 3600 / 60);
  const int x = static_cast<int>(s % 60);
  return text + TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(x);
}

CClockCtrl::CClockCtrl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CClockCtrl::Show(ClockState state, int hundredths) {
  const QString old_text = Text();
  state_ = state;
  hundredths_ = hundredths;
  const QString text = Text();
  // Only the text changes: repaint the old and the new text, not the whole control.
  if (text != old_text) update(TextRect(old_text).united(TextRect(text)).adjusted(-1, -1, 1, 1));
}

void CClockCtrl::Layout() {
  centre_ =
      QPoint((rect().left() + rect().right() + 1) / 2, (rect().top() + rect().bottom() + 1) / 2);
  text_colour_ = QColor(0, 255, 0);
  update();
}

void CClockCtrl::SetClockFont(int height) {
  // The height is the font's cell height, as the clocks were laid out for; Qt sizes fonts by
  // their em, so scale the em until the line height matches. Where Times New Roman is missing,
  // a wider serif may stand in: shrink it until a full time fits the control.
  QFont font;
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif Condensed")});
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(height);
  const int line = QFontMetrics(font).height();
  if (line > 0 && line != height) font.setPixelSize(std::max(1, height * height / line));
  while (font.pixelSize() > 1 &&
         QFontMetrics(font).horizontalAdvance(QStringLiteral("-00:00:00")) > width() - 4) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  setFont(font);
  update();
}

void CClockCtrl::ExchangeWith(CClockCtrl& other) {
  std::swap(hundredths_, other.hundredths_);
  std::swap(state_, other.state_);
}

QRect CClockCtrl::TextRect(const QString& text) const {
  const QFontMetrics metrics(font());
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.height();
  return QRect(centre_.x() - width / 2, centre_.y() - height / 2, width, height);
}

void CClockCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setClipRect(rect());
  painter.setFont(font());
  painter.setPen(text_colour_);
  const QString text = Text();
  const QRect box = TextRect(text);
  painter.drawText(box.left(), box.top() + QFontMetrics(font()).ascent(), text);
}
