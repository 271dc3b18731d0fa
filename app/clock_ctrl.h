#pragma once
// One clock display beside the board: a side's remaining time as the game control's clocks
// give it. The display keeps no time of its own; the game control shows the clocks' readings
// on it several times a second while one runs.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

enum ClockState : int {
  ClockIdle = 0,     // no time limit; shows 00:00:00
  ClockRunning = 1,  // the side's time is running
  ClockPaused = 2,   // a timed side's clock at rest
};

// "h:mm:ss" with at least two digits per number and a leading "-" below zero, and tenths
// ("00:00:09.5") from 10 s down to zero, when every tenth counts; the idle clock shows
// "00:00:00" whatever its time is.
QString ClockText(ClockState state, int hundredths);

class CClockCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CClockCtrl(QWidget* parent = nullptr);

  // Shows `hundredths` in `state`; repaints only when the text or the state changes.
  void Show(ClockState state, int hundredths);
  void Layout();
  void SetClockFont(int height);

  // Hands over the reading of one clock to the other, for turning the board upside down.
  void ExchangeWith(CClockCtrl& other);

  ClockState State() const { return state_; }
  int Hundredths() const { return hundredths_; }
  QString Text() const { return ClockText(state_, hundredths_); }
  QColor TextColour() const { return text_colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRect(const QString& text) const;

  QColor background_{17, 40, 67};
  QColor text_colour_{Qt::white};
  QPoint centre_;
  int hundredths_ = 0;
  ClockState state_ = ClockIdle;
};
