// Leaving the program while the engine works: the exit stops a running think and a running
// ponder search at once and writes config.ini. How long the exit took is printed; a hang is
// caught by the test's time-out in CTest.

#include <QElapsedTimer>
#include <QFile>

#include "app_fixture.h"

using namespace app_fixture;

class TestAppExit : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { folder_ = EnterScratchFolder(); }
  void init();
  void ExitWhileThinking();
  void ExitWhilePondering();

 private:
  // Runs the exit and reports its duration.
  void Exit(const char* what);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestAppExit::init() {
  QFile::remove(QStringLiteral("config.ini"));
  QVERIFY(StartProgram(app_));
  PlayEngine().set_search_limits(SearchLimits{});
  PlayEngine().set_use_book(0);
}

void TestAppExit::Exit(const char* what) {
  QElapsedTimer timer;
  timer.start();
  app_->ExitInstance();
  qInfo("exit while %s took %lld ms", what, static_cast<long long>(timer.elapsed()));
  QVERIFY(!app_->GameEngine().pondering() && !app_->GameEngine().think_running());
  QVERIFY(game_record == nullptr);
  QVERIFY(QFile::exists(QStringLiteral("config.ini")));
  app_.reset();
}

void TestAppExit::ExitWhileThinking() {
  PlayEngine().change_search_limits([&](SearchLimits& limits) {
    limits.untimed = 1;
  });  // to the deepest iteration: far longer than the test
  app_->OnComputerSide(SIDE_RED);
  QVERIFY(app_->ThinkThreadExists());
  QTest::qWait(100);  // into the search
  Exit("thinking");
}

void TestAppExit::ExitWhilePondering() {
  PlayEngine().change_search_limits([&](SearchLimits& limits) {
    limits.move_time = 10;
  });  // a quick move, then an untimed ponder search
  app_->OnComputerSide(SIDE_BLACK);
  GuiMove move = LegalMove(SIDE_RED);
  CHanborelView* view = app_->View();
  view->ClickAt(view->SquareCentre(move.from));
  view->ClickAt(view->SquareCentre(move.to));
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() == 2, MOVE_TIMEOUT_MS);
  QTRY_VERIFY_WITH_TIMEOUT(PlayEngine().pondering(), MOVE_TIMEOUT_MS);
  Exit("pondering");
}

QTEST_MAIN(TestAppExit)
#include "test_app_exit.moc"
