// The clock displays: their text, their states and the one-second tick.

#include <QtTest>

#include "app/clock_ctrl.h"

class TestClockCtrl : public QObject {
  Q_OBJECT
 private slots:
  void Text_data();
  void Text();
  void TicksDownIntoNegativeTimes();
  void SetTimeTakesWholeSecondsAndIgnoresZero();
  void StateChanges();
  void SetTimeOnARunningClockKeepsTicking();
  void DrawsTheWholeTextCentred_data();
  void DrawsTheWholeTextCentred();
};

void TestClockCtrl::Text_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("seconds");
  QTest::addColumn<QString>("text");
  QTest::newRow("1 h 2 min 5 s") << int(ClockSet) << 3725 << "01:02:05";
  QTest::newRow("zero") << int(ClockRunning) << 0 << "00:00:00";
  QTest::newRow("one second over") << int(ClockRunning) << -1 << "-00:00:01";
  QTest::newRow("five seconds over") << int(ClockPaused) << -5 << "-00:00:05";
  QTest::newRow("an hour over") << int(ClockRunning) << -3661 << "-01:01:01";
  QTest::newRow("100 hours") << int(ClockSet) << 360000 << "100:00:00";
  QTest::newRow("idle hides its seconds") << int(ClockIdle) << 3725 << "00:00:00";
}

void TestClockCtrl::Text() {
  QFETCH(int, state);
  QFETCH(int, seconds);
  QFETCH(QString, text);
  QCOMPARE(ClockText(static_cast<ClockState>(state), seconds), text);
}

void TestClockCtrl::TicksDownIntoNegativeTimes() {
  CClockCtrl clock;
  clock.SetTime(372500);
  QCOMPARE(clock.Text(), QStringLiteral("01:02:05"));
  clock.Start();
  clock.Tick();
  QCOMPARE(clock.Text(), QStringLiteral("01:02:04"));

  clock.SetTime(100);
  clock.Start();
  clock.Tick();
  QCOMPARE(clock.Text(), QStringLiteral("00:00:00"));
  clock.Tick();
  QCOMPARE(clock.Text(), QStringLiteral("-00:00:01"));
  clock.Tick();
  QCOMPARE(clock.Text(), QStringLiteral("-00:00:02"));
  QCOMPARE(clock.State(), ClockRunning);
}

void TestClockCtrl::SetTimeTakesWholeSecondsAndIgnoresZero() {
  CClockCtrl clock;
  clock.SetTime(99);
  QCOMPARE(clock.State(), ClockSet);
  QCOMPARE(clock.Seconds(), 0);

  clock.SetTime(4250);
  clock.Start();
  clock.Tick();
  clock.SetTime(0);
  QCOMPARE(clock.State(), ClockRunning);
  QCOMPARE(clock.Seconds(), 41);
  QVERIFY(clock.TimerRunning());
}

void TestClockCtrl::StateChanges() {
  CClockCtrl clock;
  clock.Start();  // idle: nothing to run
  QCOMPARE(clock.State(), ClockIdle);
  QVERIFY(!clock.TimerRunning());

  clock.SetTime(6000);
  clock.Start();
  QCOMPARE(clock.State(), ClockRunning);
  QVERIFY(clock.TimerRunning());

  clock.Pause();
  QCOMPARE(clock.State(), ClockPaused);
  QVERIFY(!clock.TimerRunning());
  clock.Pause();
  QCOMPARE(clock.State(), ClockPaused);

  clock.SuspendTimer();  // only a running clock has a timer to suspend or resume
  clock.ResumeTimer();
  QVERIFY(!clock.TimerRunning());

  clock.Start();
  QCOMPARE(clock.State(), ClockRunning);
  clock.SuspendTimer();
  QVERIFY(!clock.TimerRunning());
  QCOMPARE(clock.State(), ClockRunning);
  clock.ResumeTimer();
  QVERIFY(clock.TimerRunning());

  clock.Reset();
  QCOMPARE(clock.State(), ClockIdle);
  QCOMPARE(clock.Seconds(), 0);
  QCOMPARE(clock.Text(), QStringLiteral("00:00:00"));
  QVERIFY(!clock.TimerRunning());
}

void TestClockCtrl::SetTimeOnARunningClockKeepsTicking() {
  CClockCtrl clock;
  clock.SetTime(6000);
  clock.Start();
  clock.SetTime(3000);
  QCOMPARE(clock.State(), ClockSet);
  QVERIFY(clock.TimerRunning());
  clock.Pause();  // only a running clock pauses
  QCOMPARE(clock.State(), ClockSet);
  clock.Start();
  QCOMPARE(clock.State(), ClockRunning);
  QCOMPARE(clock.Seconds(), 30);
}

void TestClockCtrl::DrawsTheWholeTextCentred_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("font_height");
  QTest::newRow("large") << QSize(100, 30) << 30;
  QTest::newRow("medium") << QSize(80, 25) << 20;
  QTest::newRow("small") << QSize(60, 20) << 15;
}

// The longest everyday text is drawn in green on the dark blue ground, inside the control with
// room on both sides and about as much left as right.
void TestClockCtrl::DrawsTheWholeTextCentred() {
  QFETCH(QSize, size);
  QFETCH(int, font_height);
  CClockCtrl clock;
  clock.resize(size);
  clock.Layout();
  clock.SetClockFont(font_height);
  clock.SetTime(-3599 * 100);  // -00:59:59
  const QImage image = clock.grab().toImage();
  QCOMPARE(image.pixelColor(0, 0), QColor(17, 40, 67));
  int left = size.width();
  int right = -1;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      if (image.pixelColor(x, y).green() > 160) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  QVERIFY2(right >= 0, "no text drawn");
  QVERIFY(left > 0);
  QVERIFY(right < size.width() - 1);
  QVERIFY(std::abs(left - (size.width() - 1 - right)) <= 3);
  QVERIFY(right - left > size.width() / 2);  // not shrunk to nothing
}

QTEST_MAIN(TestClockCtrl)
#include "test_clock_ctrl.moc"
