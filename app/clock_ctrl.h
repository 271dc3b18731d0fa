#pragma once
// One clock display beside the board: remaining seconds of a side, counted down once a second
// while the clock runs and on into negative times.

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

enum ClockState : int {
  ClockIdle = 0,     // reset; shows 00:00:00
  ClockRunning = 1,  // the one-second timer runs
  ClockPaused = 2,   // stopped after running
  ClockSet = 3,      // a time was loaded and the clock has not run since
};

// "h:mm:ss" with at least two digits per number and a leading "-" below zero; the idle clock
// shows "00:00:00" whatever its seconds are.
QString ClockText(ClockState state, int seconds);

class CClockCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CClockCtrl(QWidget* parent = nullptr);

  void SetTime(int hundredths);
  void Start();
  void Pause();
  void Reset();
  void SuspendTimer();
  void ResumeTimer();
  void Layout();
  void SetClockFont(int height);

  // One second passes: the shown time goes down by one.
  void Tick();

  // Hands over the time of one clock to the other, for turning the board upside down; the
  // timers are the caller's business.
  void ExchangeWith(CClockCtrl& other);

  // The period bump: both displays gain the time of a new control period.
  void AddSeconds(int seconds);

  ClockState State() const { return state_; }
  int Seconds() const { return seconds_; }
  QString Text() const { return ClockText(state_, seconds_); }
  bool TimerRunning() const { return timer_.isActive(); }
  QColor TextColour() const { return text_colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QRect TextRect(const QString& text) const;
  void StartTimer();

  QColor background_{17, 40, 67};
  QColor text_colour_{Qt::white};
  QPoint centre_;
  int seconds_ = 0;
  ClockState state_ = ClockIdle;
  QBasicTimer timer_;
};
