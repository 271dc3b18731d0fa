// Timed games on an injected clock: the move start and the clocks after a new game, a load and
// the computer joining a game under way; take back after such a join and after a mate; the
// clocks at the end of a game; and a game file named on the command line.

#include <QAction>
#include <QFile>
#include <cstring>

#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/startup_file.h"
#include "app_fixture.h"
#include "engine/board/fen.h"
#include "engine/search/time_control.h"

using namespace app_fixture;

namespace {

int fake_clock = 0;
int FakeClock(ClockKind kind) {
  // Only the game control's clock (the wall clock) is driven; the search keeps its own.
  if (kind == ClockKind::WALL) return fake_clock;
  return system_clock(kind);
}

// Long after the program started: a stale move start shows as a huge charge.
constexpr int LONG_AFTER_START = 1000000;
// 600 s for the game, no increment, no operation time.
const TimeControlSettings TEN_MINUTES{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0};
constexpr int ALLOWANCE = 60000;
const QString FULL_CLOCK = QStringLiteral("00:10:00");

// Black mates at once with the rook from b3 to b0 whatever Red plays.
constexpr const char* BLACK_MATES_IN_ONE = "3k5/9/9/8P/9/9/1r7/9/r8/4K4 w";

}  // namespace

class TestTimedGames : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void ATwoPlayerGameIsChargedFromTheNewGame();
  void TheComputerJoiningALoadedGameIsChargedItsOwnTime();
  void TakeBackAfterAJoinShowsTheSavedClocks();
  void AMateStopsBothClocksAndTakeBackReopensTheGame();
  void AGameFileOnTheCommandLineIsOpened();

 private:
  bool Play(GuiMove move);
  bool WaitForHumanTurn();
  CClockCtrl* SideClock(int side) { return app_->View()->SideClock(side); }
  // A game file of `moves` plies from the initial position, in the folder of the test.
  QString WriteGame(const char* text);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestTimedGames::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
}

void TestTimedGames::cleanupTestCase() {
  EndProgram(app_);
}

void TestTimedGames::init() {
  UseTestLimits();
  app_->SetTimeSettings(TEN_MINUTES);
  fake_clock = LONG_AFTER_START;
  PlayEngine().set_clock(FakeClock);
  messages.clear();
}

void TestTimedGames::cleanup() {
  QVERIFY(StopComputer(*app_));
  PlayEngine().stop_searches();
  PlayEngine().set_clock(nullptr);
  app_->SetTimeSettings(TimeControlSettings{});
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
}

bool TestTimedGames::Play(GuiMove move) {
  return PlayByClicks(*app_, move);
}

bool TestTimedGames::WaitForHumanTurn() {
  return QTest::qWaitFor([&] { return !app_->ThinkThreadExists() && app_->View()->InputEnabled(); },
                         MOVE_TIMEOUT_MS);
}

QString TestTimedGames::WriteGame(const char* text) {
  const QString path = QDir::current().filePath(QStringLiteral("game.pgn"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(text);
  return path;
}

void TestTimedGames::ATwoPlayerGameIsChargedFromTheNewGame() {
  app_->OnNewGame();
  // The clocks show the allowance, and Red's runs from the start of the game.
  QCOMPARE(SideClock(SIDE_RED)->Text(), FULL_CLOCK);
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), FULL_CLOCK);
  QCOMPARE(game_record->RemainingTime(), ALLOWANCE);

  fake_clock += 450;
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QCOMPARE(game_record->FirstNode()->time, 450);
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockPaused);
  QCOMPARE(SideClock(SIDE_BLACK)->State(), ClockRunning);
}

void TestTimedGames::TheComputerJoiningALoadedGameIsChargedItsOwnTime() {
  const QString path = WriteGame("1.  炮二平五    马８进７\n2.  马二进三\n");
  QVERIFY(app_->OpenGameFile(path));
  QCOMPARE(game_record->MoveCount(), 3);
  // A loaded game's clocks run as a fresh game's: Black is to move.
  QCOMPARE(SideClock(SIDE_RED)->Text(), FULL_CLOCK);
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), FULL_CLOCK);
  QCOMPARE(SideClock(SIDE_BLACK)->State(), ClockRunning);
  QCOMPARE(game_record->RemainingTime(), ALLOWANCE);

  fake_clock += 300;  // three seconds pass before the computer takes Black
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 4);
  // Only the time since the load is charged, not the time since the program started.
  QCOMPARE(game_record->LastNode()->time, 300);
  QCOMPARE(PlayEngine().clocks().time_remaining, static_cast<uint32_t>(ALLOWANCE - 300));
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  QCOMPARE(SideClock(SIDE_BLACK)->State(), ClockPaused);
}

void TestTimedGames::TakeBackAfterAJoinShowsTheSavedClocks() {
  const QString path = WriteGame("1.  炮二平五    马８进７\n");
  QVERIFY(app_->OpenGameFile(path));
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(WaitForHumanTurn());
  fake_clock += 500;
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 4);

  app_->OnTakeBack();
  QCOMPARE(game_record->MoveCount(), 2);
  // The loaded moves took no time: Red to move has the whole allowance, Black twelve seconds
  // less; no clock shows a time below zero that no one played into.
  QCOMPARE(SideClock(SIDE_RED)->Text(), FULL_CLOCK);
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:09:48"));
}

void TestTimedGames::AMateStopsBothClocksAndTakeBackReopensTheGame() {
  FenPosition position;
  QVERIFY(parse_fen(BLACK_MATES_IN_ONE, &position) == nullptr);
  PlayEngine().set_game_start_position(position.board);
  app_->OnNewGame();
  app_->OnComputerSide(SIDE_BLACK);
  fake_clock += 200;
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QTRY_VERIFY_WITH_TIMEOUT(game_record->IsGameOver(), MOVE_TIMEOUT_MS);
  QCOMPARE(messages, QStringList{QStringLiteral("游戏结束")});
  QVERIFY(!app_->ThinkThreadExists());
  // Both clocks stop at the final move and keep their readings once the box is closed.
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    QCOMPARE(SideClock(side)->State(), ClockPaused);
    QVERIFY2(SideClock(side)->Text().startsWith(QStringLiteral("00:09:5")) ||
                 SideClock(side)->Text() == FULL_CLOCK,
             qPrintable(SideClock(side)->Text()));
  }

  QVERIFY(app_->Frame()->Action(ID_TAKE_BACK)->isEnabled());
  app_->OnTakeBack();
  QCOMPARE(game_record->MoveCount(), 0);
  QVERIFY(!game_record->IsGameOver());
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  // The game is in play again: the computer can be switched off, and on for Red.
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(!app_->ComputerPlaysBlack());
  app_->OnComputerSide(SIDE_RED);
  QVERIFY(app_->ComputerPlaysRed());
  QVERIFY(app_->ThinkThreadExists());
}

void TestTimedGames::AGameFileOnTheCommandLineIsOpened() {
  QVERIFY(!OpenStartupFile(*app_, {}));
  QCOMPARE(game_record->MoveCount(), 0);
  const QString path = WriteGame("1.  炮二平五    马８进７\n2.  马二进三\n");
  QVERIFY(OpenStartupFile(*app_, {path}));
  QCOMPARE(game_record->MoveCount(), 3);
  QVERIFY(messages.isEmpty());
  QVERIFY(!OpenStartupFile(*app_, {QDir::current().filePath(QStringLiteral("missing.pgn"))}));
  QCOMPARE(messages.size(), 1);
  QCOMPARE(game_record->MoveCount(), 3);
}

QTEST_MAIN(TestTimedGames)
#include "test_timed_games.moc"
