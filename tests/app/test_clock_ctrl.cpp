// The clock displays: their text (tenths in the last ten seconds) and drawing.

#include <QtTest>

#include "app/clock_ctrl.h"

class TestClockCtrl : public QObject {
  Q_OBJECT
 private slots:
  void Text_data();
  void Text();
  void ShowKeepsTheReadingAndTheState();
  void DrawsTheWholeTextCentred_data();
  void DrawsTheWholeTextCentred();
};

// Time is shown as h:m:s with the fraction cut off: 372599 hundredths is 3725 s, or 01:02:05.
// Below 1000, tenths appear, so 999 gives 9.9 and not 10.0. Negative readings show whole seconds
// only, so -550 gives -00:00:05. Hours are not capped at two digits, and an idle clock shows zeros
// whatever it holds.
void TestClockCtrl::Text_data() {
  QTest::addColumn<int>("state");
  QTest::addColumn<int>("hundredths");
  QTest::addColumn<QString>("text");
  QTest::newRow("1 h 2 min 5 s") << int(ClockPaused) << 372500 << "01:02:05";
  QTest::newRow("a part second is cut") << int(ClockRunning) << 372599 << "01:02:05";
  QTest::newRow("ten seconds") << int(ClockRunning) << 1000 << "00:00:10";
  QTest::newRow("tenths below ten seconds") << int(ClockRunning) << 999 << "00:00:09.9";
  QTest::newRow("half a second") << int(ClockRunning) << 57 << "00:00:00.5";
  QTest::newRow("zero") << int(ClockRunning) << 0 << "00:00:00.0";
  QTest::newRow("one second over") << int(ClockRunning) << -100 << "-00:00:01";
  QTest::newRow("five seconds over") << int(ClockPaused) << -550 << "-00:00:05";
  QTest::newRow("an hour over") << int(ClockRunning) << -366100 << "-01:01:01";
  QTest::newRow("100 hours") << int(ClockPaused) << 36000000 << "100:00:00";
  QTest::newRow("idle hides its time") << int(ClockIdle) << 372500 << "00:00:00";
}

void TestClockCtrl::Text() {
  QFETCH(int, state);
  QFETCH(int, hundredths);
  QFETCH(QString, text);
  QCOMPARE(ClockText(static_cast<ClockState>(state), hundredths), text);
}

// A new clock reads 00:00:00. ExchangeWith swaps the reading and the state in both directions.
void TestClockCtrl::ShowKeepsTheReadingAndTheState() {
  CClockCtrl clock;
  QCOMPARE(clock.Text(), QStringLiteral("00:00:00"));
  clock.Show(ClockRunning, 4250);
  QCOMPARE(clock.State(), ClockRunning);
  QCOMPARE(clock.Hundredths(), 4250);
  QCOMPARE(clock.Text(), QStringLiteral("00:00:42"));
  CClockCtrl other;
  other.Show(ClockPaused, 900);
  clock.ExchangeWith(other);  // the board turned upside down
  QCOMPARE(clock.Text(), QStringLiteral("00:00:09.0"));
  QCOMPARE(other.State(), ClockRunning);
  QCOMPARE(other.Hundredths(), 4250);
}

void TestClockCtrl::DrawsTheWholeTextCentred_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("font_height");
  // Each size is paired with the font height used for it.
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
  // -359900 hundredths is -3599 s, the widest text that has no tenths and no third hour digit.
  clock.Show(ClockPaused, -3599 * 100);  // -00:59:59
  const QImage image = clock.grab().toImage();
  // The corner pixel is plain ground, so no text or border reaches it.
  QCOMPARE(image.pixelColor(0, 0), QColor(17, 40, 67));
  // left and right start outside the image, so right >= 0 proves that at least one text pixel was
  // found.
  int left = size.width();
  int right = -1;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // A pixel counts as text when its green channel is above 160.
      if (image.pixelColor(x, y).green() > 160) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  QVERIFY2(right >= 0, "no text drawn");
  QVERIFY(left > 0);
  QVERIFY(right < size.width() - 1);
  // The left and right margins may differ by at most 3 px.
  QVERIFY(std::abs(left - (size.width() - 1 - right)) <= 3);
  QVERIFY(right - left > size.width() / 2);  // not shrunk to nothing
}

QTEST_MAIN(TestClockCtrl)
#include "test_clock_ctrl.moc"
