// The opening book that the build makes from the bundled game collection, as the desktop
// program finds it beside itself: the book page names the file and lists its moves for the
// position on the board (the same that `tervalo book probe` lists) whoever is to move, after
// moves, a take back and looking back; a book the user makes in the working folder takes its
// place, and the About box credits the collection.

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <algorithm>

#include "app/dialogs/about_dialog.h"
#include "app/info_panel.h"
#include "app_fixture.h"
#include "engine/board/fen.h"
#include "engine/book/book_search.h"
#include "game/notation.h"
#include "game/position_fen.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");

QString BookFileLine(CHanborelApp& app) {
  return app.Frame()->InfoPanel()->BookFileLine()->toolTip();
}

// The position on the board and the moves its book page lists.
struct Shown {
  QString fen;
  GuiBoard board;
  QStringList moves;  // sorted
};

Shown ShownNow(CHanborelApp& app) {
  QTableWidget* page = app.Frame()->InfoPanel()->BookPage();
  Shown shown{QString::fromStdString(position_fen(*game_record)), game_record->Board(), {}};
  for (int row = 0; row < page->rowCount(); ++row) shown.moves << page->item(row, 0)->text();
  shown.moves.sort();
  return shown;
}

// The moves `tervalo book probe` lists for the position, in the notation of the page, sorted.
QStringList ProbedMoves(const QString& book, const Shown& shown) {
  QProcess tervalo;
  tervalo.start(QStringLiteral(TERVALO_BINARY), {QStringLiteral("book"), QStringLiteral("probe"),
                                                 QStringLiteral("--book"), book, shown.fen});
  if (!tervalo.waitForFinished(MOVE_TIMEOUT_MS)) return {QStringLiteral("(tervalo hangs)")};
  QStringList moves;
  for (const QByteArray& line : tervalo.readAllStandardOutput().split('\n')) {
    int from = 0, to = 0;
    if (!iccs_squares(line.left(4).toStdString(), &from, &to)) continue;
    const GuiMove move{shown.board.squares[from], shown.board.squares[to],
                       static_cast<int8_t>(from), static_cast<int8_t>(to)};
    moves << QString::fromStdString(BriefMoveText(move));
  }
  moves.sort();
  return moves;
}

}  // namespace

class TestBundledBook : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { messages.clear(); }

  void BookPageListsTheBuiltBooksMovesAtTheStart();
  void BookPageShowsTheBooksMovesForThePositionOnTheBoard();
  void AUsersOwnBookTakesItsPlace();
  void AboutBoxCreditsTheCollection();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestBundledBook::initTestCase() {
  folder_ = EnterScratchFolder();  // no book of the user's here
  // This test program stands in for the desktop program in the build's app folder.
  set_book_program_folder(HANBOREL_APP_FOLDER);
  app_ = std::make_unique<CHanborelApp>();
  QVERIFY(app_->InitInstance());
  UseTestLimits();
}

void TestBundledBook::cleanupTestCase() {
  app_->ExitInstance();
  set_book_program_folder("");
}

void TestBundledBook::BookPageListsTheBuiltBooksMovesAtTheStart() {
  const QString built =
      QFileInfo(QStringLiteral(HANBOREL_APP_FOLDER "/openingbook.bin")).canonicalFilePath();
  QVERIFY2(!built.isEmpty(), "the build makes the book beside the program");
  QCOMPARE(BookFileLine(*app_), QStringLiteral("开局库：") + built);

  QTableWidget* book_page = app_->Frame()->InfoPanel()->BookPage();
  QVERIFY(book_page->rowCount() >= 5);  // the masters' many first moves
  QVERIFY(!book_page->findItems(QStringLiteral("炮二平五"), Qt::MatchStartsWith).isEmpty());
  QStringList choices;
  for (int row = 0; row < book_page->rowCount(); ++row) choices << book_page->item(row, 0)->text();
  app_->OnComputerSide(SIDE_RED);
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  QCOMPARE(game_record->MoveCount(), 1);
  const QString first =
      QString::fromStdString(BriefMoveText(gui_move_of(*game_record->FirstNode())));
  QVERIFY2(choices.contains(first), qPrintable(first));
  // Now Black's replies.
  QVERIFY(book_page->rowCount() > 0);
  QVERIFY(!book_page->findItems(QStringLiteral("马"), Qt::MatchStartsWith).isEmpty());
  app_->OnComputerSide(SIDE_RED);  // back to two players
  app_->OnNewGame();
}

void TestBundledBook::BookPageShowsTheBooksMovesForThePositionOnTheBoard() {
  const QString book =
      QFileInfo(QStringLiteral(HANBOREL_APP_FOLDER "/openingbook.bin")).canonicalFilePath();
  QVERIFY(!book.isEmpty());
  const auto human_turn = [&] {
    return QTest::qWaitFor(
        [&] { return !app_->ThinkThreadExists() && app_->View()->InputEnabled(); },
        MOVE_TIMEOUT_MS);
  };
  std::vector<Shown> seen = {ShownNow(*app_)};  // the start
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(PlayByClicks(*app_, GuiMove{4, 0, 72, 42}));  // 炮二平五
  seen.push_back(ShownNow(*app_));                      // Black to move, the computer thinking
  QVERIFY(human_turn());
  seen.push_back(ShownNow(*app_));  // after the computer's reply
  app_->OnTakeBack();
  QCOMPARE(game_record->MoveCount(), 0);
  seen.push_back(ShownNow(*app_));
  QVERIFY(PlayByClicks(*app_, GuiMove{4, 0, 72, 42}));
  QVERIFY(human_turn());
  app_->OnHistoryPrevious();
  seen.push_back(ShownNow(*app_));
  app_->OnHistoryFirst();
  seen.push_back(ShownNow(*app_));
  app_->OnHistoryLast();
  seen.push_back(ShownNow(*app_));
  app_->OnComputerSide(SIDE_BLACK);  // back to two players

  for (const Shown& shown : seen) {
    QVERIFY2(!shown.moves.isEmpty(), qPrintable(shown.fen));  // all of them are book positions
    QCOMPARE(shown.moves, ProbedMoves(book, shown));
  }
  QVERIFY(seen[1].fen != seen[2].fen && seen[4].fen == seen[1].fen);
  app_->OnNewGame();
}

void TestBundledBook::AUsersOwnBookTakesItsPlace() {
  MakeBookValues values = CHanborelApp::BookValues();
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
