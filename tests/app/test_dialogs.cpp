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

QStringList messages;
void RecordMessage(QWidget*, const QString& text) {
  messages.append(text);
}

template <class Widget>
Widget* Control(QDialog& dialog, int id) {
  return dialog.findChild<Widget*>(QString::number(id));
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SetMessageBoxHook(RecordMessage); }
  void init() { messages.clear(); }

  void BoardSchemeShowsTheCurrentScheme();
  void BoardSchemeGivesTheChosenScheme();
  void MakeBookShowsItsValues();
  void MakeBookValidation_data();
  void MakeBookValidation();
};

void TestDialogs::BoardSchemeShowsTheCurrentScheme() {
  CBoardSchemeDlg dialog(BoardScheme{2, 1, 1, 2, 3}, false);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("界面方案设置"));
  for (int id : {1046, 1048, 1039, 1013, 1038}) {
    QVERIFY2(Control<QRadioButton>(dialog, id)->isChecked(), qPrintable(QString::number(id)));
  }
  for (int id : {1041, 1042, 1043, 1049, 1007, 1040, 1010, 1011, 1035, 1036, 1037}) {
    QVERIFY2(!Control<QRadioButton>(dialog, id)->isChecked(), qPrintable(QString::number(id)));
  }
  QVERIFY(!Control<QCheckBox>(dialog, 1012)->isChecked());
}

void TestDialogs::BoardSchemeGivesTheChosenScheme() {
  CBoardSchemeDlg dialog(BoardScheme{}, true);
  for (int id : {1042, 1049, 1040, 1011, 1036}) Control<QRadioButton>(dialog, id)->click();
  Control<QCheckBox>(dialog, 1012)->click();
  const BoardScheme scheme = dialog.Scheme();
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
  QCOMPARE(Control<QLineEdit>(dialog, 1012)->text(), QStringLiteral("50"));
  QCOMPARE(Control<QLineEdit>(dialog, 1013)->text(), QStringLiteral("2"));
  QCOMPARE(Control<QLineEdit>(dialog, 1014)->text(), QStringLiteral("5"));
  QCOMPARE(Control<QLineEdit>(dialog, 1008)->text(), QStringLiteral("c:"));
  QVERIFY(Control<QPushButton>(dialog, 1034) != nullptr);
}

void TestDialogs::MakeBookValidation_data() {
  QTest::addColumn<QString>("ratio");
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("width");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::newRow("all valid") << "62.5"
                             << "3"
                             << "8"
                             << "";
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
  dialog.show();
  Control<QLineEdit>(dialog, 1012)->setText(ratio);
  Control<QLineEdit>(dialog, 1013)->setText(mode);
  Control<QLineEdit>(dialog, 1014)->setText(width);
  Control<QLineEdit>(dialog, 1008)->setText(QStringLiteral("/games/all.pgn"));
  dialog.accept();
  if (message.isEmpty()) {
    QVERIFY(messages.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Values().win_lose_percent, ratio.toDouble());
    QCOMPARE(dialog.Values().weight_mode, mode.toInt());
    QCOMPARE(dialog.Values().book_width, width.toInt());
    QCOMPARE(dialog.Values().pgn_path, QStringLiteral("/games/all.pgn"));
  } else {
    QCOMPARE(messages, QStringList{message});
    QVERIFY(dialog.isVisible());                               // stays open
    QCOMPARE(dialog.Values().pgn_path, QStringLiteral("c:"));  // nothing taken
  }
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
