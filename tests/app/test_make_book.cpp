// The make-book command from its values to a new book: the build runs beside the window with
// its progress shown, the engine plays from the new book and lists its moves on the book page,
// and a cancelled build leaves the old book as it was.

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "app/command_ids.h"
#include "app/dialogs/book_build_dialog.h"
#include "app/info_panel.h"
#include "app_fixture.h"
#include "game/notation.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
const QString BOOK = QStringLiteral("openingbook.bin");

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Presses Cancel in the build's window as soon as it is up.
void CancelTheBuildWhenShown() {
  QTimer::singleShot(0, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<CBookBuildDlg*>(widget)) {
        dialog->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return;
      }
    }
    CancelTheBuildWhenShown();
  });
}

}  // namespace

class TestMakeBook : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { messages.clear(); }

  void BuildsTheBookAndPlaysFromIt();
  void CancelLeavesTheOldBook();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestMakeBook::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
  UseTestLimits();
}

void TestMakeBook::cleanupTestCase() {
  app_->ExitInstance();
}

void TestMakeBook::BuildsTheBookAndPlaysFromIt() {
  QVERIFY(!QFile::exists(BOOK));
  MakeBookValues values = app_->BookValues();
  values.pgn_path = COLLECTION;
  values.weight_mode = 3;
  app_->MakeBook(values);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].startsWith(QStringLiteral("开局库制作完成：读入 1000 局")),
           qPrintable(messages[0]));
  QVERIFY(QFile(BOOK).size() > 131072);  // the cluster index and the records
  QCOMPARE(app_->BookValues().weight_mode, 3);
  QCOMPARE(app_->BookValues().pgn_path, COLLECTION);
  // The sort files and their folder are gone.
  const QStringList expected = {BOOK, QStringLiteral("config.ini"), QStringLiteral("profile"),
                                QStringLiteral("data")};
  for (const QString& name : QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    QVERIFY2(expected.contains(name), qPrintable(name));
  }

  // The book page lists the new book's first moves, and the engine opens with one of them.
  QTableWidget* book_page = app_->Frame()->InfoPanel()->BookPage();
  QVERIFY(book_page->rowCount() > 0);
  QStringList choices;
  for (int row = 0; row < book_page->rowCount(); ++row) choices << book_page->item(row, 0)->text();
  app_->OnComputerSide(SIDE_RED);
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  QCOMPARE(game_record->MoveCount(), 1);
  const QString first =
      QString::fromStdString(BriefMoveText(gui_move_of(*game_record->FirstNode())));
  QVERIFY2(choices.contains(first), qPrintable(first));
  app_->OnNewGame();
}

void TestMakeBook::CancelLeavesTheOldBook() {
  // A collection big enough that the build is still reading when Cancel is pressed.
  const QByteArray games = Contents(COLLECTION);
  QFile big(QStringLiteral("big.pgn"));
  QVERIFY(big.open(QIODevice::WriteOnly));
  for (int i = 0; i < 20; ++i) big.write(games);
  big.close();
  const QByteArray old_book = Contents(BOOK);
  QVERIFY(!old_book.isEmpty());

  MakeBookValues values = app_->BookValues();
  values.pgn_path = big.fileName();
  CancelTheBuildWhenShown();
  app_->MakeBook(values);
  QCOMPARE(messages, QStringList{QStringLiteral("开局库制作已取消，原来的开局库保持不变。")});
  QVERIFY(Contents(BOOK) == old_book);
}

QTEST_MAIN(TestMakeBook)
#include "test_make_book.moc"
