// The dialog "时间设置": what it shows for each stored style, the radios that change the style
// at once, what OK copies for each style, the time odds and 超时不判负, and the two refusals.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/dialogs/time_set_dialog.h"
#include "app/message_box.h"

namespace {

// Collects each text sent to the message-box hook, so no modal box blocks a test; init clears it
// before each test.
QStringList messages;
void RecordMessage(QWidget*, const QString& text) {
  messages.append(text);
}

// In field order these are style, total_time, total_moves, first_time, first_moves, second_time,
// second_moves, increment and operation. Style 0 is what a read gives when there is no config.ini.
const TimeControlSettings stored = {0, 600, 40, 3600, 40, 1800, 20, 300, 50};

}  // namespace

// Each test builds a CTimeSetDlg over a TimeControlSettings the test owns, and checks what the
// dialog writes back into it and when.
class TestTimeSetDialog : public QObject {
  Q_OBJECT
 private slots:
  // The hook is set once for the whole object, before any dialog exists.
  void initTestCase() { SetMessageBoxHook(RecordMessage); }
  void init() { messages.clear(); }
  void ShowsTheStoredStyle_data();
  void ShowsTheStoredStyle();
  void StyleRadioChangesTheStyleAtOnce();
  void NoLimitCanBeChosenAgain();
  void OkCopiesThePeriodTimes();
  void OkCopiesTheTotalTime();
  void UnparsableNumberKeepsTheDialogOpen();
  void TimeOddsAndTimeLossAreStoredOnOk();
  void InconsistentRadiosAreRefused_data();
  void InconsistentRadiosAreRefused();

 private:
  // Finds the radio by its objectName; Edit below does the same for line edits.
  static QRadioButton* Radio(QDialog& dialog, const char* name) {
    return dialog.findChild<QRadioButton*>(QLatin1String(name));
  }
  static QLineEdit* Edit(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
  }
};

void TestTimeSetDialog::ShowsTheStoredStyle_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<QString>("checked");       // noLimit, totalLimit, periods
  QTest::addColumn<bool>("total_enabled");    // totalTime
  QTest::addColumn<bool>("periods_enabled");  // firstMoves ... secondTime
  // Style 0 shows like style 1, with no limit checked and both groups of time fields disabled.
  QTest::newRow("no config.ini") << 0 << "100" << false << false;
  QTest::newRow("no limit") << 1 << "100" << false << false;
  QTest::newRow("total time") << 2 << "010" << true << false;
  QTest::newRow("periods") << 3 << "001" << false << true;
}

void TestTimeSetDialog::ShowsTheStoredStyle() {
  QFETCH(int, style);
  QFETCH(QString, checked);
  QFETCH(bool, total_enabled);
  QFETCH(bool, periods_enabled);
  TimeControlSettings settings = stored;
  settings.style = style;
  CTimeSetDlg dialog(settings);
  // Each character of checked stands for one radio, with '1' meaning checked. For example, "010"
  // means only totalLimit.
  QCOMPARE(Radio(dialog, "noLimit")->isChecked(), checked[0] == '1');
  QCOMPARE(Radio(dialog, "totalLimit")->isChecked(), checked[1] == '1');
  QCOMPARE(Radio(dialog, "periods")->isChecked(), checked[2] == '1');
  QVERIFY(Radio(dialog, "noLimit")->isEnabled());  // a player can always go back to no limit
  QCOMPARE(Edit(dialog, "totalTime")->isEnabled(), total_enabled);
  for (const char* id : {"firstMoves", "firstTime", "secondMoves", "secondTime"}) {
    QCOMPARE(Edit(dialog, id)->isEnabled(), periods_enabled);
  }
  // The increment and operation time stay editable in every style.
  QVERIFY(Edit(dialog, "increment")->isEnabled());
  QVERIFY(Edit(dialog, "operationTime")->isEnabled());
  // All fields show the stored times whatever the style, so times for an unchosen style are kept
  // and shown.
  QCOMPARE(Edit(dialog, "totalTime")->text(), QStringLiteral("600"));
  QCOMPARE(Edit(dialog, "firstMoves")->text(), QStringLiteral("40"));
  QCOMPARE(Edit(dialog, "firstTime")->text(), QStringLiteral("3600"));
  QCOMPARE(Edit(dialog, "secondMoves")->text(), QStringLiteral("20"));
  QCOMPARE(Edit(dialog, "secondTime")->text(), QStringLiteral("1800"));
  QCOMPARE(Edit(dialog, "increment")->text(), QStringLiteral("300"));
  QCOMPARE(Edit(dialog, "operationTime")->text(), QStringLiteral("50"));
}

// A click on a style radio writes the new style into the caller's settings before OK.
void TestTimeSetDialog::StyleRadioChangesTheStyleAtOnce() {
  TimeControlSettings settings = stored;
  CTimeSetDlg dialog(settings);
  Radio(dialog, "totalLimit")->click();
  QCOMPARE(settings.style, 2);
  QVERIFY(Radio(dialog, "totalLimit")->isChecked());
  QVERIFY(!Radio(dialog, "noLimit")->isChecked());
  QVERIFY(Edit(dialog, "totalTime")->isEnabled());
  Edit(dialog, "totalTime")->setText("900");
  // Cancel leaves the style that the click already wrote, but the typed 900 is never copied.
  dialog.reject();
  // Cancel keeps the new style with the old times.
  QCOMPARE(settings.style, 2);
  QCOMPARE(settings.total_time, 600);

  // The dialog still works after reject because the object lives on.
  Radio(dialog, "periods")->click();
  QCOMPARE(settings.style, 3);
  QVERIFY(!Radio(dialog, "totalLimit")->isChecked());
  QVERIFY(!Edit(dialog, "totalTime")->isEnabled());
  QVERIFY(Edit(dialog, "firstTime")->isEnabled());
  // A second click does not uncheck the radio, unlike a checkbox.
  Radio(dialog, "periods")->click();  // clicking the checked radio again leaves it checked
  QVERIFY(Radio(dialog, "periods")->isChecked());
}

void TestTimeSetDialog::NoLimitCanBeChosenAgain() {
  TimeControlSettings settings = stored;
  settings.style = 2;
  CTimeSetDlg dialog(settings);
  // The dialog says what "no limit" means for the computer's moves.
  const QString note = CTimeSetDlg::UnlimitedStyleText();
  // The note must contain the number UNLIMITED_STYLE_MOVE_TIME / 100.
  QVERIFY(note.contains(QString::number(UNLIMITED_STYLE_MOVE_TIME / 100)));
  bool shown = false;
  // Some QLabel in the dialog must carry exactly that text.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) shown |= label->text() == note;
  QVERIFY(shown);

  Radio(dialog, "noLimit")->click();
  QCOMPARE(settings.style, 1);
  QVERIFY(Radio(dialog, "noLimit")->isChecked());
  QVERIFY(!Radio(dialog, "totalLimit")->isChecked() && !Radio(dialog, "periods")->isChecked());
  QVERIFY(!Edit(dialog, "totalTime")->isEnabled());
  QVERIFY(!Edit(dialog, "firstTime")->isEnabled());
  // The increment is still copied on OK in the no-limit style.
  Edit(dialog, "increment")->setText("0");
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(settings.style, 1);
  QCOMPARE(settings.increment, 0);
  QCOMPARE(settings.total_time, 600);  // kept for when a limit is chosen again
  QVERIFY(messages.isEmpty());
}

// The stored style is 0, so clicking periods changes it to 3 before OK copies the period fields.
void TestTimeSetDialog::OkCopiesThePeriodTimes() {
  TimeControlSettings settings = stored;
  CTimeSetDlg dialog(settings);
  Radio(dialog, "periods")->click();
  Edit(dialog, "firstMoves")->setText("30");
  Edit(dialog, "firstTime")->setText("2400");
  Edit(dialog, "secondMoves")->setText("15");
  Edit(dialog, "secondTime")->setText("900");
  Edit(dialog, "increment")->setText("-100");  // no range check: stored as typed
  Edit(dialog, "operationTime")->setText("0");
  Edit(dialog, "totalTime")->setText("1");  // not the chosen style: not stored
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(settings.style, 3);
  QCOMPARE(settings.first_moves, 30);
  QCOMPARE(settings.first_time, 2400);
  QCOMPARE(settings.second_moves, 15);
  QCOMPARE(settings.second_time, 900);
  QCOMPARE(settings.increment, -100);
  QCOMPARE(settings.operation, 0);
  // The typed 1 for totalTime is ignored and the stored 600 is kept.
  QCOMPARE(settings.total_time, 600);
  QVERIFY(messages.isEmpty());
}

void TestTimeSetDialog::OkCopiesTheTotalTime() {
  TimeControlSettings settings = stored;
  settings.style = 2;
  settings.total_moves = 33;  // only config.ini sets it; the dialog carries it through
  CTimeSetDlg dialog(settings);
  // Worked trace: 33 is stored, 0 is set after construction, and OK writes 33 back. So the dialog
  // copies total_moves at construction and returns that copy on OK.
  settings.total_moves = 0;
  Edit(dialog, "totalTime")->setText("1200");
  Edit(dialog, "firstTime")->setText("1");
  Edit(dialog, "increment")->setText("200");
  dialog.accept();
  QCOMPARE(settings.style, 2);
  QCOMPARE(settings.total_time, 1200);
  QCOMPARE(settings.total_moves, 33);
  QCOMPARE(settings.increment, 200);
  // firstTime belongs to the periods style, so with style 2 the typed 1 is dropped.
  QCOMPARE(settings.first_time, 3600);
}

void TestTimeSetDialog::TimeOddsAndTimeLossAreStoredOnOk() {
  TimeControlSettings settings = stored;
  settings.style = 2;
  TimeOdds odds{false, 0, 0, 0, 0};
  bool time_loss = true;
  {
    // The block ends the dialog's life, which shows that what OK wrote to odds and time_loss
    // remains after the dialog is gone.
    CTimeSetDlg dialog(settings, nullptr, &odds, &time_loss);
    QVERIFY(!Edit(dialog, "blackTotalTime")->isEnabled());  // equal times until 双方不同
    dialog.findChild<QCheckBox*>("timeOdds")->setChecked(true);
    QVERIFY(Edit(dialog, "blackTotalTime")->isEnabled());
    Edit(dialog, "blackTotalTime")->setText("120");
    Edit(dialog, "blackIncrement")->setText("500");
    dialog.findChild<QCheckBox*>("noTimeLoss")->setChecked(true);
    dialog.reject();  // Cancel keeps both
    QVERIFY(!odds.on);
    QVERIFY(time_loss);
    // OK after Cancel on the same dialog still copies the checkbox and field values.
    dialog.accept();
  }
  QVERIFY(odds.on);
  QCOMPARE(odds.total_time, 120);
  QCOMPARE(odds.increment, 500);
  QVERIFY(!time_loss);
  // A new dialog reads odds and time_loss back into its checkbox and fields.
  CTimeSetDlg again(settings, nullptr, &odds, &time_loss);
  QVERIFY(again.findChild<QCheckBox*>("timeOdds")->isChecked());
  QCOMPARE(Edit(again, "blackTotalTime")->text(), QStringLiteral("120"));
  QVERIFY(again.findChild<QCheckBox*>("noTimeLoss")->isChecked());
}

void TestTimeSetDialog::UnparsableNumberKeepsTheDialogOpen() {
  TimeControlSettings settings = stored;
  settings.style = 2;
  CTimeSetDlg dialog(settings);
  // The dialog is shown so that the checks on visibility mean something.
  dialog.show();
  Edit(dialog, "totalTime")->setText("1200");
  Edit(dialog, "increment")->setText("abc");
  dialog.findChild<QPushButton*>("ok")->click();
  // One unparsable field blocks the whole copy: total_time keeps 600 even though "1200" parsed.
  QCOMPARE(messages, QStringList{QStringLiteral("请输入一个整数。")});
  QVERIFY(dialog.isVisible());
  QCOMPARE(settings.total_time, 600);
  QCOMPARE(settings.increment, 300);

  Edit(dialog, "increment")->setText("");  // an empty field does not parse either
  dialog.findChild<QPushButton*>("ok")->click();
  QCOMPARE(messages.size(), 2);
  QVERIFY(dialog.isVisible());

  // Blanks around a number are accepted, and both fields are copied at once.
  Edit(dialog, "increment")->setText(" 250 ");
  dialog.findChild<QPushButton*>("ok")->click();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(settings.increment, 250);
  QCOMPARE(settings.total_time, 1200);
}

void TestTimeSetDialog::InconsistentRadiosAreRefused_data() {
  QTest::addColumn<bool>("total_checked");
  QTest::addColumn<bool>("periods_checked");
  QTest::newRow("neither style") << false << false;
  QTest::newRow("two styles") << true << true;
}

// setChecked forces radio states that clicks do not produce. With neither radio or both checked,
// OK shows a message and closes, and the settings keep style 2 and total time 600.
void TestTimeSetDialog::InconsistentRadiosAreRefused() {
  QFETCH(bool, total_checked);
  QFETCH(bool, periods_checked);
  TimeControlSettings settings = stored;
  settings.style = 2;
  CTimeSetDlg dialog(settings);
  dialog.show();
  Radio(dialog, "totalLimit")->setChecked(total_checked);
  Radio(dialog, "periods")->setChecked(periods_checked);
  Edit(dialog, "totalTime")->setText("1200");
  dialog.accept();
  QCOMPARE(messages, QStringList{QStringLiteral("时间设置有错")});
  // This differs from the unparsable number: this refusal closes the dialog instead of keeping it
  // open.
  QVERIFY(!dialog.isVisible());
  QCOMPARE(settings.style, 2);
  QCOMPARE(settings.total_time, 600);
}

QTEST_MAIN(TestTimeSetDialog)
#include "test_time_set_dialog.moc"
