// Games with other engines at the board: tervalo processes on either side or both, against the
// human and the built-in engine; and the engines that fail, each losing the game with the
// reason while the record keeps every move played.

#include <QAction>
#include <QTextEdit>

#include "app/command_ids.h"
#include "app/engine_list.h"
#include "app/info_panel.h"
#include "app_fixture.h"
#include "test_engines.h"

using namespace app_fixture;

// Plays whole games between the human, the built-in engine and external engine processes, chosen
// through ChoosePlayers. It also checks that an engine which fails in any of six ways loses with a
// message naming it, its side and the reason. initTestCase() writes the engine list file before
// the program starts and then shortens the program's timeouts for external engines. Each test
// waits on the record's move count, the think thread or the message list, each bounded by
// MOVE_TIMEOUT_MS. cleanup() stops the computer and gives both sides back to humans. PlayerChoice
// is declared as a metatype so that it can be a column of QTest data rows.
Q_DECLARE_METATYPE(PlayerChoice)

namespace {

// An engine that fails its side is noticed within these.
constexpr int ANSWER_MS = 1500;
// Enough plies to show the game goes on in both directions between the players.
constexpr int PLIES = 6;

// HUMAN is the default choice. TERVALO is an engine choice with an empty name; EnginePlayer names
// an entry from the engine list.
const PlayerChoice HUMAN{};
const PlayerChoice TERVALO{true, QString()};
PlayerChoice EnginePlayer(const char* name) {
  return PlayerChoice{true, QString::fromLatin1(name)};
}

}  // namespace

class TestEngineGames : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void TheEnginesAreInTheMenus();
  void AnEngineAnswersTheHuman();
  void TwoEnginesPlayEachOther_data();
  void TwoEnginesPlayEachOther();
  void AFailingEngineLosesAndTheRecordStays_data();
  void AFailingEngineLosesAndTheRecordStays();
  void MoveNowAsksTheEngineToStop();

 private:
  bool Play(GuiMove move);
  bool WaitForHumanTurn();

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestEngineGames::initTestCase() {
  folder_ = EnterScratchFolder();
  EngineList list;
  // The list is saved before StartProgram. The list then holds eight engines: ucci, uci and the
  // six fakes that TheEnginesAreInTheMenus counts.
  list.Put(Tervalo("ucci", ProtocolChoice::UCCI));
  list.Put(TestEngine(QStringLiteral("uci"), QStringLiteral(TERVALO_BINARY),
                      {QStringLiteral("uci")}, ProtocolChoice::UCI));
  for (const char* mode : {"mute", "illegal", "crash", "silent", "flood", "nobestmove"})
    list.Put(Fake(mode));
  QString error;
  QVERIFY(list.Save(EngineList::DefaultPath(), &error));
  QVERIFY(StartProgram(app_));
  // The handshake and stop waits are ANSWER_MS each, 1500 ms, and the detect wait is half of that,
  // 750 ms.
  EngineTimeouts timeouts;
  timeouts.handshake_ms = ANSWER_MS;
  timeouts.detect_ms = ANSWER_MS / 2;
  timeouts.stop_ms = ANSWER_MS;
  app_->SetExternalTimeouts(timeouts, ANSWER_MS);
}

void TestEngineGames::cleanupTestCase() {
  EndProgram(app_);
}

void TestEngineGames::init() {
  UseTestLimits();
  messages.clear();
  app_->OnNewGame();
}

void TestEngineGames::cleanup() {
  QVERIFY(StopComputer(*app_));
  // Gives both sides back to humans, so the next test starts without an engine.
  app_->ChoosePlayers(HUMAN, HUMAN);
  PlayEngine().stop_searches();
}

bool TestEngineGames::Play(GuiMove move) {
  return PlayByClicks(*app_, move);
}

bool TestEngineGames::WaitForHumanTurn() {
  return QTest::qWaitFor([&] { return !app_->ThinkThreadExists() && app_->View()->InputEnabled(); },
                         MOVE_TIMEOUT_MS);
}

void TestEngineGames::TheEnginesAreInTheMenus() {
  QCOMPARE(app_->Engines().Engines().size(), 8);
  for (int command : {ID_ENGINE_MANAGER, ID_CHOOSE_PLAYERS}) {
    QAction* action = app_->Frame()->Action(command);
    QVERIFY(action != nullptr);
    QVERIFY(action->isEnabled());
  }
}

void TestEngineGames::AnEngineAnswersTheHuman() {
  app_->ChoosePlayers(HUMAN, EnginePlayer("uci"));
  // The black player's name in the record is the engine's name from the list.
  QCOMPARE(QString::fromStdString(game_record->BlackName()), QStringLiteral("uci"));
  // Each round is a human move followed by the engine's answer, so the count goes 2, 4, 6 over the
  // three rounds.
  for (int ply = 0; ply < PLIES; ply += 2) {
    QVERIFY(Play(LegalMove(SIDE_RED)));
    QVERIFY(WaitForHumanTurn());
    QCOMPARE(game_record->MoveCount(), ply + 2);
  }
  // The built-in engine's board followed: the board the record shows is the engine's.
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  QVERIFY(messages.isEmpty());
  QVERIFY(!app_->Frame()->InfoPanel()->EnginePage()->toPlainText().isEmpty());
}

void TestEngineGames::TwoEnginesPlayEachOther_data() {
  QTest::addColumn<PlayerChoice>("red");
  QTest::addColumn<PlayerChoice>("black");
  QTest::newRow("ucci-uci") << EnginePlayer("ucci") << EnginePlayer("uci");
  QTest::newRow("tervalo-uci") << TERVALO << EnginePlayer("uci");
  QTest::newRow("ucci-tervalo") << EnginePlayer("ucci") << TERVALO;
}

void TestEngineGames::TwoEnginesPlayEachOther() {
  QFETCH(PlayerChoice, red);
  QFETCH(PlayerChoice, black);
  app_->ChoosePlayers(red, black);
  QVERIFY(app_->ComputerPlaysRed() && app_->ComputerPlaysBlack());
  QVERIFY(QTest::qWaitFor([] { return game_record->MoveCount() >= PLIES; }, MOVE_TIMEOUT_MS));
  // Auto play is switched off once at least PLIES moves are made. The move already under way is
  // still played, so the test waits for the think thread to end.
  app_->OnAutoPlay();  // the move under way still comes
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestEngineGames::AFailingEngineLosesAndTheRecordStays_data() {
  QTest::addColumn<QByteArray>("engine");
  QTest::addColumn<QString>("reason");
  QTest::newRow("no handshake") << QByteArray("mute") << QStringLiteral("没有应答 ucci");
  QTest::newRow("illegal move") << QByteArray("illegal") << QStringLiteral("走了非法着法 a0a5");
  QTest::newRow("crash") << QByteArray("crash") << QStringLiteral("程序意外退出");
  QTest::newRow("silent") << QByteArray("silent") << QStringLiteral("超时未出着");
  QTest::newRow("endless output") << QByteArray("flood") << QStringLiteral("只输出信息而不出着");
  QTest::newRow("no move") << QByteArray("nobestmove") << QStringLiteral("无着可走");
}

void TestEngineGames::AFailingEngineLosesAndTheRecordStays() {
  QFETCH(QByteArray, engine);
  QFETCH(QString, reason);
  app_->ChoosePlayers(HUMAN, EnginePlayer(engine.constData()));
  const GuiMove move = LegalMove(SIDE_RED);
  QVERIFY(Play(move));
  QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), MOVE_TIMEOUT_MS);
  // The message has the form engine name, side, reason, lost: for example, the crash row expects
  // crash（黑方）程序意外退出，判负.
  QCOMPARE(messages.first(),
           QStringLiteral("%1（黑方）%2，判负").arg(QString::fromLatin1(engine), reason));
  QVERIFY(game_record->IsGameOver());
  QVERIFY(!app_->ThinkThreadExists());
  // A lost game ends input at the board, yet the record keeps the human's one move, and it can
  // still be saved.
  QVERIFY(!app_->View()->InputEnabled());
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(SameMove(gui_move_of(*game_record->FirstNode()), move));
  // The game is still saved whole.
  QVERIFY(app_->SaveGameFile(QDir::current().filePath(QStringLiteral("lost.pgn"))));
}

void TestEngineGames::MoveNowAsksTheEngineToStop() {
  // An engine that does not stop when asked loses after the stop timeout.
  app_->ChoosePlayers(EnginePlayer("silent"), HUMAN);
  QVERIFY(app_->ThinkThreadExists());
  QTest::qWait(ANSWER_MS / 3);
  app_->OnMoveNow();
  QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), MOVE_TIMEOUT_MS);
  // The engine loses once the stop timeout passes, before any move is made, so the record stays
  // empty.
  QCOMPARE(messages.first(), QStringLiteral("silent（红方）收到 stop 后未出着，判负"));
  QCOMPARE(game_record->MoveCount(), 0);
}

QTEST_MAIN(TestEngineGames)
#include "test_engine_games.moc"
