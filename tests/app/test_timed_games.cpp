// Timed games on an injected clock: the displayed clocks against each side's own time after a
// new game, a load, the computer joining a game under way, increments, take backs and new
// settings; flag falls for humans and the engine; the message, result and tags of a game's
// end; take back after a mate with the computer playing on; and a game file named on the
// command line.

#include <QAction>
#include <QFile>
#include <QLabel>
#include <cstring>

#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "app/startup_file.h"
#include "app_fixture.h"
#include "engine/board/fen.h"
#include "engine/search/time_control.h"
#include "game/pgn_file.h"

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
  void ARepeatedPositionEndsTheGame_data();
  void ARepeatedPositionEndsTheGame();
  void AGameFileOnTheCommandLineIsOpened();
  void TheClocksShowTheSettingAtOnceAndTheIncrement();
  void AHumanWhoseTimeRunsOutLoses_data();
  void AHumanWhoseTimeRunsOutLoses();
  void WithoutTimeLossTheClockRunsOnBelowZero();
  void TheEngineLosesOnTimeAndStopsThinking();
  void EachSideOfAnAutoPlayedGameHasItsOwnClock();
  void TakeBackAfterTheHumanMatesAndTheComputerPlaysOn();
  void AtTimeOddsEachSidePlaysWithItsOwnTimes();

 private:
  bool Play(GuiMove move);
  bool WaitForHumanTurn();
  CClockCtrl* SideClock(int side) { return app_->View()->SideClock(side); }
  // Each display shows its side's time as the game's clocks have it now.
  void CheckDisplaysMatchTheClocks();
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
  time_loss = true;
  UseTestLimits();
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

void TestTimedGames::CheckDisplaysMatchTheClocks() {
  app_->ShowClocks();
  for (int side : {SIDE_RED, SIDE_BLACK})
    QCOMPARE(SideClock(side)->Hundredths(), app_->Clocks().Remaining(side, fake_clock));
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
  // The loaded moves took no time: both sides hold the whole allowance again, as they did in
  // that position, and Red's clock runs.
  QCOMPARE(SideClock(SIDE_RED)->Text(), FULL_CLOCK);
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), FULL_CLOCK);
  fake_clock += 250;
  CheckDisplaysMatchTheClocks();
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:09:57"));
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
  QCOMPARE(messages, QStringList{QStringLiteral("黑方胜：将死")});
  QCOMPARE(app_->Frame()->StatusPane()->text(), QStringLiteral("黑方胜：将死"));
  QCOMPARE(game_record->Outcome(), (GameOutcome{GameResult::BLACK_WINS, GameEnd::MATE}));
  const std::string saved = GameFileText(*game_record, "2026.1.1");
  QVERIFY(saved.find("[Result \"0-1\"]") != std::string::npos);
  QVERIFY(saved.find("[Termination \"将死\"]") != std::string::npos);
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

void TestTimedGames::ARepeatedPositionEndsTheGame_data() {
  QTest::addColumn<QString>("fen");
  QTest::addColumn<QList<int>>("cycle");  // from and to squares of four plies, played twice
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("termination");
  // Red's rook checks from h8/h9 while the king steps between d9 and d8.
  QTest::newRow("perpetual check")
      << "3k5/7R1/9/9/9/9/9/9/9/4K4 w" << QList<int>{78, 79, 39, 38, 79, 78, 38, 39}
      << static_cast<int>(GameResult::BLACK_WINS) << QStringLiteral("黑方胜：红方长将")
      << QStringLiteral("长将");
  // Red's rook attacks the unprotected knight after each of its moves; the knight runs.
  QTest::newRow("perpetual chase")
      << "4k4/9/7R1/9/1n7/9/9/9/9/3K5 w" << QList<int>{77, 75, 15, 27, 75, 77, 27, 15}
      << static_cast<int>(GameResult::BLACK_WINS) << QStringLiteral("黑方胜：红方长捉")
      << QStringLiteral("长捉");
  // The kings walk.
  QTest::newRow("repetition") << "4k4/9/9/p8/9/9/P8/9/9/3K5 w"
                              << QList<int>{30, 31, 49, 48, 31, 30, 48, 49}
                              << static_cast<int>(GameResult::DRAW)
                              << QStringLiteral("和棋：重复局面") << QStringLiteral("重复局面");
}

// Between two people: the eighth ply brings the start position back for the third time.
void TestTimedGames::ARepeatedPositionEndsTheGame() {
  QFETCH(QString, fen);
  QFETCH(QList<int>, cycle);
  QFETCH(int, result);
  QFETCH(QString, message);
  QFETCH(QString, termination);
  FenPosition position;
  QVERIFY(parse_fen(fen.toStdString(), &position) == nullptr);
  PlayEngine().set_game_start_position(position.board);
  app_->OnNewGame();
  for (int ply = 0; ply < 8; ++ply) {
    QVERIFY2(!game_record->IsGameOver(), qPrintable(QString::number(ply)));
    const int from = cycle[(ply % 4) * 2];
    const int to = cycle[(ply % 4) * 2 + 1];
    QVERIFY(Play(GuiMove{game_record->Board().squares[from], 0, static_cast<int8_t>(from),
                         static_cast<int8_t>(to)}));
  }
  QVERIFY(game_record->IsGameOver());
  QCOMPARE(messages, QStringList{message});
  QCOMPARE(app_->Frame()->StatusPane()->text(), message);
  QCOMPARE(static_cast<int>(game_record->Outcome().result), result);
  const std::string saved = GameFileText(*game_record, "2026.1.1");
  QVERIFY2(saved.find("[Termination \"" + termination.toStdString() + "\"]") != std::string::npos,
           saved.c_str());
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

void TestTimedGames::TheClocksShowTheSettingAtOnceAndTheIncrement() {
  // 180 s and 2 s a move, as 时钟设置 leaves it: shown before any new game.
  app_->SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 180, 0, 0, 0, 0, 0, 200, 0});
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:03:00"));
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:03:00"));
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  fake_clock += 800;
  CheckDisplaysMatchTheClocks();
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:02:52"));
  QVERIFY(Play(LegalMove(SIDE_RED)));
  // The increment shows as soon as the move is made.
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:02:54"));
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockPaused);
  fake_clock += 17130;  // Black thinks until 8.7 s are left: tenths are shown
  CheckDisplaysMatchTheClocks();
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:00:08.7"));

  // 无时间限制 stops and clears both clocks.
  app_->SetTimeSettings(TimeControlSettings{});
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    QCOMPARE(SideClock(side)->State(), ClockIdle);
    QCOMPARE(SideClock(side)->Text(), QStringLiteral("00:00:00"));
  }
  QVERIFY(!app_->Clocks().Running());
}

void TestTimedGames::AHumanWhoseTimeRunsOutLoses_data() {
  QTest::addColumn<QString>("fen");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("result");
  QTest::newRow("Black can still mate")
      << QString::fromLatin1(BLACK_MATES_IN_ONE) << QStringLiteral("黑方胜：超时")
      << int(GameResult::BLACK_WINS);
  QTest::newRow("Black has only the king and advisors")
      << QStringLiteral("3ak4/4a4/9/8P/9/9/9/9/9/4K4 w")
      << QStringLiteral("和棋：超时，对方无过河子力") << int(GameResult::DRAW);
}

void TestTimedGames::AHumanWhoseTimeRunsOutLoses() {
  QFETCH(QString, fen);
  QFETCH(QString, message);
  QFETCH(int, result);
  FenPosition position;
  QVERIFY(parse_fen(fen.toLatin1().constData(), &position) == nullptr);
  PlayEngine().set_game_start_position(position.board);
  app_->OnNewGame();
  fake_clock += ALLOWANCE - 1;
  app_->OnClockTick();
  QVERIFY(!game_record->IsGameOver());  // a hundredth of a second to spare
  fake_clock += 1;
  app_->OnClockTick();
  QVERIFY(game_record->IsGameOver());
  QCOMPARE(messages, QStringList{message});
  QCOMPARE(app_->Frame()->StatusPane()->text(), message);
  QCOMPARE(game_record->Outcome(), (GameOutcome{static_cast<GameResult>(result), GameEnd::TIME}));
  QVERIFY(!app_->View()->InputEnabled());
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:00:00.0"));
  QVERIFY(GameFileText(*game_record, "2026.1.1").find("[Termination \"超时\"]") !=
          std::string::npos);
}

void TestTimedGames::WithoutTimeLossTheClockRunsOnBelowZero() {
  time_loss = false;  // 超时不判负
  app_->OnNewGame();
  fake_clock += ALLOWANCE + 2300;
  app_->OnClockTick();
  QVERIFY(!game_record->IsGameOver());
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("-00:00:23"));
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(messages.isEmpty());
}

void TestTimedGames::TheEngineLosesOnTimeAndStopsThinking() {
  app_->OnNewGame();
  PlayEngine().change_search_limits([](SearchLimits& limits) { limits.depth = MAX_ITERATIONS; });
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(app_->ThinkThreadExists());
  fake_clock += ALLOWANCE;  // the engine's whole time passes while it thinks
  app_->OnClockTick();
  QVERIFY(game_record->IsGameOver());
  QVERIFY(!app_->ThinkThreadExists());
  QVERIFY(!PlayEngine().think_running());
  QCOMPARE(messages, QStringList{QStringLiteral("红方胜：超时")});
  QCOMPARE(game_record->MoveCount(), 1);
  QTest::qWait(50);  // a move the think still delivers is not played
  QCOMPARE(game_record->MoveCount(), 1);
}

void TestTimedGames::EachSideOfAnAutoPlayedGameHasItsOwnClock() {
  // Red has used 100 s of its allowance and Black 20 s when the computer takes both sides.
  const QString path = WriteGame("1.  炮二平五    马８进７\n");
  QVERIFY(app_->OpenGameFile(path));
  fake_clock += 10000;
  QVERIFY(Play(LegalMove(SIDE_RED)));
  fake_clock += 2000;
  QVERIFY(Play(LegalMove(SIDE_BLACK)));
  QCOMPARE(game_record->MoveCount(), 4);
  app_->OnAutoPlay();
  QVERIFY(app_->ThinkThreadExists());
  // Red thinks with its own clock and Black's as they stand, whoever thought before.
  QCOMPARE(PlayEngine().clocks().time_remaining, static_cast<uint32_t>(ALLOWANCE - 10000));
  QCOMPARE(PlayEngine().clocks().opponent_time, static_cast<uint32_t>(ALLOWANCE - 2000));
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() >= 6, MOVE_TIMEOUT_MS);
  QVERIFY(StopComputer(*app_));
  CheckDisplaysMatchTheClocks();
  QCOMPARE(SideClock(SIDE_RED)->Hundredths(), ALLOWANCE - 10000);
  QCOMPARE(SideClock(SIDE_BLACK)->Hundredths(), ALLOWANCE - 2000);
}

void TestTimedGames::TakeBackAfterTheHumanMatesAndTheComputerPlaysOn() {
  // 帅 d0, 将 e9, 车 a8 and 车 h1, Red to move; the computer plays Black.
  GuiBoard board{};
  board.squares[30] = KING;
  board.squares[49] = -KING;
  board.squares[8] = ROOK;
  board.squares[71] = ROOK;
  PlayEngine().set_game_start_position(board.squares);
  app_->OnNewGame();
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(GuiMove{ROOK, 0, 8, 18}));  // a8b8: the king may only step aside to f9
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->Board().squares[59], -KING);
  QVERIFY(Play(GuiMove{ROOK, 0, 71, 79}));  // h1h9 mates
  QTRY_VERIFY_WITH_TIMEOUT(game_record->IsGameOver() && !app_->ThinkThreadExists(),
                           MOVE_TIMEOUT_MS);
  QCOMPARE(messages, QStringList{QStringLiteral("红方胜：将死")});

  app_->OnTakeBack();
  // The mating move goes; it is Red's turn again, with the clocks of that position.
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(!game_record->IsGameOver());
  QCOMPARE(game_record->SideToMove(), SIDE_RED);
  QVERIFY(app_->View()->InputEnabled());
  QCOMPARE(SideClock(SIDE_RED)->State(), ClockRunning);
  CheckDisplaysMatchTheClocks();
  QVERIFY(Play(GuiMove{ROOK, 0, 71, 72}));
  QVERIFY(WaitForHumanTurn());  // the computer answers
  QCOMPARE(game_record->MoveCount(), 4);
}

void TestTimedGames::AtTimeOddsEachSidePlaysWithItsOwnTimes() {
  // Red 300 s + 2 s, Black 120 s + 5 s.
  app_->SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 300, 0, 0, 0, 0, 0, 200, 0},
                        TimeOdds{true, 120, 0, 0, 500});
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:05:00"));
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:02:00"));
  app_->OnComputerSide(SIDE_BLACK);
  fake_clock += 1000;
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QCOMPARE(SideClock(SIDE_RED)->Text(), QStringLiteral("00:04:52"));
  // The engine plans with Black's own clock and increment.
  QCOMPARE(PlayEngine().clocks().move_bonus, 500);
  QCOMPARE(PlayEngine().clocks().time_remaining, 12000u);
  QCOMPARE(PlayEngine().clocks().opponent_time, 29200u);
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:02:05"));
  QCOMPARE(game_record->Tag("RedTimeControl"), std::string("300+2"));
  QCOMPARE(game_record->Tag("BlackTimeControl"), std::string("120+5"));
}

QTEST_MAIN(TestTimedGames)
#include "test_timed_games.moc"
