// The opening book that the build makes from the bundled game collection, as the desktop
// program finds it beside itself: the book page names the file and lists its moves at the start
// position, a book the user makes in the working folder takes its place, and the About box
// credits the collection.

#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

#include "app/dialogs/about_dialog.h"
#include "app/info_panel.h"
#include "app_fixture.h"
#include "engine/book/book_search.h"
#include "game/notation.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");

QString BookFileLine(CHanborelApp& app) {
  return app.Frame()->InfoPanel()->BookFileLine()->toolTip();
}

}  // namespace

class TestBundledBook : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { messages.clear(); }

  void BookPageListsTheBuiltBooksMovesAtTheStart();
  void AUsersOwnBookTakesItsPlace();
  void AboutBoxCreditsTheCollection();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestBundledBook::initTestCase() {
  folder_ = EnterScratchFolder();  // no book of the user's here
  app_ = std::make_unique<CHanborelApp>();
  // This test program stands in for the desktop program in the build's app folder.
  app_->GameEngine().books().open_books(HANBOREL_APP_FOLDER);
  QVERIFY(app_->InitInstance());
  UseTestLimits();
}

void TestBundledBook::cleanupTestCase() {
  app_->ExitInstance();
}

void TestBundledBook::BookPageListsTheBuiltBooksMovesAtTheStart() {
  const QString built =
      QFileInfo(QStringLiteral(HANBOREL_APP_FOLDER "/openingbook.bin")).canonicalFilePath();
  QVERIFY2(!built.isEmpty(), "the build makes the book beside the program");
  QCOMPARE(BookFileLine(*app_), QStringLiteral("开局库：") + built);

  app_->OnComputerSide(SIDE_RED);
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  QCOMPARE(game_record->MoveCount(), 1);
  QTableWidget* book_page = app_->Frame()->InfoPanel()->BookPage();
  QTRY_VERIFY(book_page->rowCount() >= 5);  // the masters' many first moves
  const QString first =
      QString::fromStdString(BriefMoveText(gui_move_of(*game_record->FirstNode())));
  QVERIFY(!book_page->findItems(first, Qt::MatchExactly).isEmpty());
  QVERIFY(!book_page->findItems(QStringLiteral("炮二平五"), Qt::MatchStartsWith).isEmpty());
  app_->OnComputerSide(SIDE_RED);  // back to two players
  app_->OnNewGame();
}

void TestBundledBook::AUsersOwnBookTakesItsPlace() {
  MakeBookValues values = app_->BookValues();
  values.pgn_path = COLLECTION;
  app_->MakeBook(values);
  QCOMPARE(messages.size(), 1);
  QCOMPARE(BookFileLine(*app_),
           QStringLiteral("开局库：") +
               QFileInfo(QStringLiteral("openingbook.bin")).canonicalFilePath());
}

void TestBundledBook::AboutBoxCreditsTheCollection() {
  CAboutDlg about;
  const QString credit = about.findChild<QLabel*>(QStringLiteral("bookCredit"))->text();
  QVERIFY(credit.contains(QStringLiteral(
      "Source: Chinese Chess Practical Dataset (CCPD), Yu-Han Tseng, 2026, licensed under "
      "Creative Commons Attribution 4.0 International (CC BY 4.0).")));
}

QTEST_MAIN(TestBundledBook)
#include "test_bundled_book.moc"
