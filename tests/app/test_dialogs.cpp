// The board-scheme and make-book dialogs: what they show, what OK gives back, and the
// make-book dialog's refusals of values out of range.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/dialogs/board_scheme_dialog.h"
#include "app/dialogs/make_book_dialog.h"
#include "app/message_box.h"

namespace {

// Checks two settings dialogs by building them directly, reading their child widgets by object
// name, and calling accept() in code, without opening them as modal dialogs. RecordMessage is
// installed once as the message-box hook, so each refusal lands in messages rather than in a
// window a test would have to close. init() empties messages before every test. The make-book
// cases then compare that list with the one message each row expects.
QStringList messages;
void RecordMessage(QWidget*, const QString& text) {
  messages.append(text);
}

// Looks a control up by its object name with findChild, which returns nullptr when no child has
// that name and type. A renamed widget therefore crashes the test at the first call on it rather
// than failing a check.
template <class Widget>
Widget* Control(QDialog& dialog, const char* name) {
  return dialog.findChild<Widget*>(QLatin1String(name));
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  // The hook is installed once for the whole run; each refusal shown during a test is appended to
  // messages instead of opening a window.
  void initTestCase() { SetMessageBoxHook(RecordMessage); }
  void init() { messages.clear(); }

  void BoardSchemeShowsTheCurrentScheme();
  void BoardSchemeGivesTheChosenScheme();
  void MakeBookShowsItsValues();
  void MakeBookValidation_data();
  void MakeBookValidation();
};

void TestDialogs::BoardSchemeShowsTheCurrentScheme() {
  // The radio names count from one where the scheme counts from zero: board 2 shows as board3 and
  // piece_set 1 as pieces2. The false argument leaves soundOn unchecked.
  CBoardSchemeDlg dialog(BoardScheme{2, 1, 1, 2, 3}, false);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("界面方案设置"));
  for (const char* name : {"board3", "pieces2", "backgroundMarble", "sizeSmall", "panelTop"}) {
    QVERIFY2(Control<QRadioButton>(dialog, name)->isChecked(), name);
  }
  // Every other button in each group must be off, so each group shows exactly one choice.
  for (const char* name :
       {"board1", "board2", "pieces1", "pieces3", "backgroundGauze", "backgroundGreen", "sizeLarge",
        "sizeMedium", "panelRight", "panelBottom", "panelLeft"}) {
    QVERIFY2(!Control<QRadioButton>(dialog, name)->isChecked(), name);
  }
  QVERIFY(!Control<QCheckBox>(dialog, "soundOn")->isChecked());
}

void TestDialogs::BoardSchemeGivesTheChosenScheme() {
  // Starts with sound on, so the single click on soundOn at the end switches it off.
  CBoardSchemeDlg dialog(BoardScheme{}, true);
  for (const char* name : {"board2", "pieces3", "backgroundGreen", "sizeMedium", "panelBottom"}) {
    Control<QRadioButton>(dialog, name)->click();
  }
  Control<QCheckBox>(dialog, "soundOn")->click();
  const BoardScheme scheme = dialog.Scheme();
  // Shows the same offset read back: clicking board2 gives board 1, and sizeMedium and panelBottom
  // give 1 as well.
  QCOMPARE(scheme.board, 1);
  QCOMPARE(scheme.piece_set, 2);
  QCOMPARE(scheme.background, 2);
  QCOMPARE(scheme.size, 1);
  QCOMPARE(scheme.location, 1);
  QVERIFY(!dialog.SoundOn());
}

void TestDialogs::MakeBookShowsItsValues() {
  CMakeBookDlg dialog(MakeBookValues{});
  QCOMPARE(dialog.windowTitle(), QStringLiteral("制作开局库"));
  // A default MakeBookValues shows these texts: ratio 50, mode 2, width 5, path c:.
  QCOMPARE(Control<QLineEdit>(dialog, "winLoseRatio")->text(), QStringLiteral("50"));
  QCOMPARE(Control<QLineEdit>(dialog, "weightMode")->text(), QStringLiteral("2"));
  QCOMPARE(Control<QLineEdit>(dialog, "bookWidth")->text(), QStringLiteral("5"));
  QCOMPARE(Control<QLineEdit>(dialog, "pgnPath")->text(), QStringLiteral("c:"));
  QVERIFY(Control<QPushButton>(dialog, "choosePath") != nullptr);
}

void TestDialogs::MakeBookValidation_data() {
  QTest::addColumn<QString>("ratio");
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("width");
  // The message column holds the one text expected on refusal. A row with an empty message must be
  // taken with no message at all.
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::newRow("all valid") << "62.5"
                             << "3"
                             << "8"
                             << "";
  // The lowest accepted values (ratio 0, mode 1, width 1), which shows that those lower ends are
  // inclusive.
  QTest::newRow("bounds") << "0"
                          << "1"
                          << "1"
                          << "";
  QTest::newRow("ratio above 100") << "100.5"
                                   << "2"
                                   << "5"
                                   << "请输入一个介于 0 和 100 之间的数。";
  QTest::newRow("ratio not a number") << "half"
                                      << "2"
                                      << "5"
                                      << "请输入一个介于 0 和 100 之间的数。";
  QTest::newRow("4 in the 1-3 field") << "50"
                                      << "4"
                                      << "5"
                                      << "请输入一个介于 1 和 3 之间的整数。";
  // Rejects 1.5 although it lies between 1 and 3, because this field takes only whole numbers.
  QTest::newRow("fraction in the 1-3 field") << "50"
                                             << "1.5"
                                             << "5"
                                             << "请输入一个介于 1 和 3 之间的整数。";
  QTest::newRow("no width") << "50"
                            << "2"
                            << ""
                            << "请输入一个正整数。";
  QTest::newRow("zero width") << "50"
                              << "2"
                              << "0"
                              << "请输入一个正整数。";
}

void TestDialogs::MakeBookValidation() {
  QFETCH(QString, ratio);
  QFETCH(QString, mode);
  QFETCH(QString, width);
  QFETCH(QString, message);
  CMakeBookDlg dialog(MakeBookValues{});
  // The dialog is shown first so that, after a refused accept(), isVisible() can prove it stayed
  // open.
  dialog.show();
  Control<QLineEdit>(dialog, "winLoseRatio")->setText(ratio);
  Control<QLineEdit>(dialog, "weightMode")->setText(mode);
  Control<QLineEdit>(dialog, "bookWidth")->setText(width);
  Control<QLineEdit>(dialog, "pgnPath")->setText(QStringLiteral("/games/all.pgn"));
  dialog.accept();
  if (message.isEmpty()) {
    QVERIFY(messages.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Taken values are parsed from the texts entered: for example, "62.5" gives win_lose_percent
    // 62.5.
    QCOMPARE(dialog.Values().win_lose_percent, ratio.toDouble());
    QCOMPARE(dialog.Values().weight_mode, mode.toInt());
    QCOMPARE(dialog.Values().book_width, width.toInt());
    QCOMPARE(dialog.Values().pgn_path, QStringLiteral("/games/all.pgn"));
  } else {
    QCOMPARE(messages, QStringList{message});
    QVERIFY(dialog.isVisible());                               // stays open
    // The path set above is not copied either, so a refusal keeps every field at its value from
    // construction.
    QCOMPARE(dialog.Values().pgn_path, QStringLiteral("c:"));  // nothing taken
  }
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
