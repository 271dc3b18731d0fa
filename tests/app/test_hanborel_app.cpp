// The whole program at play: games against the computer with either colour, auto play, take
// back with its clock values, move now, new game, force a different move after a repetition,
// saving and loading, and the board scheme applied to the window.

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <cstring>
#include <functional>

#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/info_panel.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "engine/board/fen.h"
#include "engine/search/time_control.h"

using namespace app_fixture;

namespace {

// Returned by FakeClock for the wall clock. Each test step sets it, and the time charged to a move
// is the difference between two settings: 1000 then 1500 records 500 on the first move.
int fake_clock = 0;
// Installed with PlayEngine().set_clock and removed again in cleanup. Every kind other than WALL
// goes on to system_clock, so only the game's time keeping is made up.
int FakeClock(ClockKind kind) {
  // Only the game control's clock (the wall clock) is driven; the search keeps its own.
  if (kind == ClockKind::WALL) return fake_clock;
  return system_clock(kind);
}

// Packs the four values in GuiMove's field order: piece, captured, from, to. Each is narrowed to
// int8_t, so callers must pass values that fit.
GuiMove MoveOf(int piece, int captured, int from, int to) {
  return GuiMove{static_cast<int8_t>(piece), static_cast<int8_t>(captured),
                 static_cast<int8_t>(from), static_cast<int8_t>(to)};
}

// A quiet developing move of `side` (knights out, rooks up), so that a game of a few moves does
// not end in a quick mate; any legal move when none of them can be played.
GuiMove DevelopingMove(int side) {
  // Pairs of {from, to} square indices, tried in order. The first pair whose from square holds a
  // piece and which the engine does not call illegal is played.
  static constexpr int red[][2] = {{10, 22}, {70, 62}, {0, 1}, {80, 81}};
  static constexpr int black[][2] = {{79, 67}, {19, 27}, {89, 88}, {9, 8}};
  const GuiBoard& board = game_record->Board();
  // Any side value other than SIDE_RED takes the black table.
  for (const auto& [from, to] : side == SIDE_RED ? red : black) {
    // The captured piece is read from the target square, so a pair that lands on an occupied
    // square is recorded as a capture.
    const GuiMove move{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                       static_cast<int8_t>(to)};
    // An empty from square is skipped before the engine is asked. Any verdict other than ILLEGAL
    // is accepted.
    if (move.piece != 0 &&
        PlayEngine().check_human_move(side, engine_move_of(move)) != MoveVerdict::ILLEGAL)
      return move;
  }
  // Reached when none of the four pairs can be played, for example once the pieces have already
  // moved.
  return LegalMove(side);
}

}  // namespace

// The test cases share one running program, started in initTestCase and ended in cleanupTestCase.
// init and cleanup bring it back to a new game between cases: test limits, no computer side, no
// fake clock and no time limit.
class TestHanborelApp : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void StartsAsAHumanGame();
  void PlaysAgainstTheComputer_data();
  void PlaysAgainstTheComputer();
  void HandingTheComputersSideBackMidGame_data();
  void HandingTheComputersSideBackMidGame();
  void AutoPlayForAFewMovesThenOff();
  void TakeBackIsRefusedInAutoPlay();
  void TakeBackAfterAComputerMoveRestoresTheClocksOfThatPosition();
  void MoveNowPlaysTheBestMoveSoFar();
  void ThreadsCommandGivesTheEngineItsThreads();
  void LevelMenuSetsTheEnginesLevelAndTheStatusBar();
  void NewGameTurnsPonderingAndBookBackOn();
  void TheStatusLineGoesWithItsPosition();
  void ForceADifferentMoveAfterARepetition_data();
  void ForceADifferentMoveAfterARepetition();
  void SavingAndLoadingRestoresTheGame();
  void LoadingReportsWhereTheReadingStopped();
  void FileFailuresLeaveTheGame();
  void DefaultGameFileName();
  void BoardSchemeAppliesAtOnce();
  void MakeBookRefusesAnUnchosenOrMissingPath();

 private:
  // Clicks the move on the board and waits until the record holds it.
  bool Play(GuiMove move);
  // Waits until the engine has moved and the human may move.
  bool WaitForHumanTurn();
  // Both helpers read the frame's QAction for a command id, so each id used in the tests must have
  // an action.
  bool Enabled(int command) { return app_->Frame()->Action(command)->isEnabled(); }
  bool Checked(int command) { return app_->Frame()->Action(command)->isChecked(); }
  // The record, the view and the engine agree on the position.
  void CheckPositionsAgree();

  // Owned for the whole run, so the scratch folder lasts until the test object is destroyed.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

// The program starts once for all cases, and no message box may appear while it starts.
void TestHanborelApp::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
  QVERIFY(messages.isEmpty());
}

void TestHanborelApp::cleanupTestCase() {
  EndProgram(app_);
}

// Messages are cleared last, after the new game, so a case sees only the messages its own steps
// raise.
void TestHanborelApp::init() {
  UseTestLimits();
  app_->OnNewGame();
  messages.clear();
}

// The order matters. The think is stopped first. Only then are the engine settings, clock and time
// control restored, and the final new game starts the next case from a fresh position.
void TestHanborelApp::cleanup() {
  // Whatever a test left running ends before the limits change under it.
  QVERIFY(StopComputer(*app_));
  RestoreEngineSettings();
  // A null clock removes FakeClock, which
  // TakeBackAfterAComputerMoveRestoresTheClocksOfThatPosition installs.
  PlayEngine().set_clock(nullptr);
  app_->SetTimeSettings(NO_TIME_LIMIT_SETTINGS);
  app_->OnNewGame();
}

// Refuses at once when the board takes no input, such as while the computer is to move. Otherwise
// it clicks from-square then to-square and waits up to MOVE_TIMEOUT_MS for the record to grow.
bool TestHanborelApp::Play(GuiMove move) {
  const int count = game_record->MoveCount();
  CHanborelView* view = app_->View();
  if (!view->InputEnabled()) return false;
  view->ClickAt(view->SquareCentre(move.from));
  view->ClickAt(view->SquareCentre(move.to));
  if (!QTest::qWaitFor([&] { return game_record->MoveCount() > count; }, MOVE_TIMEOUT_MS)) {
    return false;
  }
  // The node at index count is checked rather than the last node, because the computer may already
  // have answered. With two moves before the click, the walk stops at the third node, which is the
  // human's.
  const MoveNode* node = game_record->FirstNode();
  for (int i = 0; i < count; ++i) node = node->next;
  return SameMove(gui_move_of(*node), move);
}

// Both conditions are needed: the think thread gone and the board open to input.
bool TestHanborelApp::WaitForHumanTurn() {
  return QTest::qWaitFor([&] { return !app_->ThinkThreadExists() && app_->View()->InputEnabled(); },
                         MOVE_TIMEOUT_MS);
}

// Compares the view's board with the record's board, then the record's board with the play
// engine's position.
void TestHanborelApp::CheckPositionsAgree() {
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  // The main tree may be pondering on the expected reply; the board's questions go to this one.
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
}

void TestHanborelApp::StartsAsAHumanGame() {
  CMainFrame* frame = app_->Frame();
  // The [*] in the title goes with a window that is not yet marked modified.
  QCOMPARE(frame->windowTitle(), QStringLiteral("红方 vs 黑方[*] — Hanborel"));
  QVERIFY(!frame->isWindowModified());
  QVERIFY(!app_->ComputerPlaysRed() && !app_->ComputerPlaysBlack());
  QVERIFY(app_->View()->InputEnabled() && app_->View()->RedToMove());
  QVERIFY(PlayEngine().settings().ponder_enabled && PlayEngine().settings().use_book);
  // Enabled and checked as the game stands before its first move.
  const struct {
    int command;
    bool enabled;
    bool checked;
  } expected[] = {
      {ID_NEW_GAME, true, false},         {ID_TAKE_BACK, false, false},
      {ID_MOVE_NOW, false, false},        {ID_FORCE_DIFFERENT_MOVE, false, false},
      {ID_USE_BOOK, true, true},          {ID_PONDER, true, true},
      {ID_TIME_SETTINGS, true, false},    {ID_MAKE_BOOK, true, false},
      {ID_ENGINE_SETTINGS, false, false}, {ID_HISTORY_FIRST, false, false},
      {ID_HISTORY_LAST, false, false},    {ID_COMPUTER_RED, true, false},
      {ID_SCREEN_LINKER, true, false},    {ID_FILE_OPEN, true, false},
      {ID_SEARCH_THREADS, true, false},
  };
  for (const auto& e : expected) {
    QVERIFY2(Enabled(e.command) == e.enabled, qPrintable(QString::number(e.command)));
    QVERIFY2(Checked(e.command) == e.checked, qPrintable(QString::number(e.command)));
  }
}

void TestHanborelApp::PlaysAgainstTheComputer_data() {
  QTest::addColumn<int>("computer");
  QTest::newRow("computer Red") << SIDE_RED;
  QTest::newRow("computer Black") << SIDE_BLACK;
}

// human = computer ^ 1 relies on the two side values differing only in the lowest bit.
void TestHanborelApp::PlaysAgainstTheComputer() {
  QFETCH(int, computer);
  const int human = computer ^ 1;
  app_->OnComputerSide(computer);
  const std::string engine("Tervalo"), person("人类棋手");
  QCOMPARE(game_record->RedName(), computer == SIDE_RED ? engine : person);
  QCOMPARE(game_record->BlackName(), computer == SIDE_BLACK ? engine : person);
  // The human makes three moves. With the computer as Red, the computer opens and then answers
  // each one, so 1 + 3 + 3 = 7 moves; with the computer as Black, 3 + 3 = 6.
  for (int turn = 0; turn < 3; ++turn) {
    QVERIFY(WaitForHumanTurn());
    QCOMPARE(game_record->SideToMove(), human);
    QCOMPARE(app_->View()->RedToMove(), human == SIDE_RED);
    CheckPositionsAgree();
    QVERIFY(Play(DevelopingMove(human)));
  }
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), computer == SIDE_RED ? 7 : 6);
  // The moves alternate colours from Red's first.
  int mover = SIDE_RED;
  // mover flips after each node, and a positive piece value must go with Red.
  for (const MoveNode* node = game_record->FirstNode(); node; node = node->next, mover ^= 1) {
    QCOMPARE(node->piece > 0, mover == SIDE_RED);
  }
  CheckPositionsAgree();
  QVERIFY(messages.isEmpty());
  QVERIFY(Enabled(ID_TAKE_BACK));
  // Time settings are disabled once the game has moves in it.
  QVERIFY(!Enabled(ID_TIME_SETTINGS));
}

void TestHanborelApp::HandingTheComputersSideBackMidGame_data() {
  // Reuses the same two rows, so both colours are tried here as well.
  PlaysAgainstTheComputer_data();
}

// Once moves have been played, the computer's side handed back leaves two humans at the board:
// nobody thinks after the next move, and the board goes to the side the computer played.
void TestHanborelApp::HandingTheComputersSideBackMidGame() {
  QFETCH(int, computer);
  const int human = computer ^ 1;
  const int command = computer == SIDE_RED ? ID_COMPUTER_RED : ID_COMPUTER_BLACK;
  app_->OnComputerSide(computer);
  QVERIFY(WaitForHumanTurn());
  QVERIFY(Play(DevelopingMove(human)));
  QVERIFY(WaitForHumanTurn());  // the computer has answered
  // A second OnComputerSide for the same side toggles it off.
  app_->OnComputerSide(computer);
  QVERIFY(!app_->ComputerPlaysRed() && !app_->ComputerPlaysBlack());
  QVERIFY(!Checked(command));
  QCOMPARE(app_->View()->RedToMove(), human == SIDE_RED);
  // With nobody thinking, the human's move leaves the board open to the side the computer had
  // played.
  QVERIFY(Play(DevelopingMove(human)));
  QVERIFY(!app_->ThinkThreadExists());
  QVERIFY(app_->View()->InputEnabled());
  QCOMPARE(app_->View()->RedToMove(), computer == SIDE_RED);
  CheckPositionsAgree();
}

void TestHanborelApp::AutoPlayForAFewMovesThenOff() {
  // Auto play gives both sides to the computer, turns pondering and the book off, and closes the
  // board to input.
  app_->OnAutoPlay();
  QVERIFY(app_->ComputerPlaysRed() && app_->ComputerPlaysBlack());
  QVERIFY(Checked(ID_AUTO_PLAY));
  QVERIFY(!PlayEngine().settings().ponder_enabled && !PlayEngine().settings().use_book);
  QVERIFY(!app_->View()->InputEnabled());
  QCOMPARE(game_record->RedName(), std::string("Tervalo"));
  QCOMPARE(game_record->BlackName(), std::string("Tervalo"));
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() >= 4, MOVE_TIMEOUT_MS);

  // A second call turns auto play off and gives both names back to the human player.
  app_->OnAutoPlay();
  QVERIFY(!app_->ComputerPlaysRed() && !app_->ComputerPlaysBlack());
  QCOMPARE(game_record->RedName(), std::string("人类棋手"));
  // The think under way still plays its move; then the board is the humans'.
  QVERIFY(WaitForHumanTurn());
  const int count = game_record->MoveCount();
  QCOMPARE(app_->View()->RedToMove(), game_record->SideToMove() == SIDE_RED);
  QVERIFY(!PlayEngine().pondering());
  // Pending events are run once more, and the unchanged move count shows that no further think
  // began.
  QCoreApplication::processEvents();
  QCOMPARE(game_record->MoveCount(), count);
  CheckPositionsAgree();
}

void TestHanborelApp::TakeBackIsRefusedInAutoPlay() {
  app_->OnAutoPlay();
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() >= 2, MOVE_TIMEOUT_MS);
  const int count = game_record->MoveCount();
  // Take back is refused with exactly one message. The count may only grow, because auto play goes
  // on; cleanup stops it.
  app_->OnTakeBack();
  QCOMPARE(messages, QStringList{QStringLiteral("机器对战模式不能悔棋")});
  QVERIFY(game_record->MoveCount() >= count);
}

void TestHanborelApp::TakeBackAfterAComputerMoveRestoresTheClocksOfThatPosition() {
  // After this setting, both side clocks read 00:10:00 at the start.
  app_->SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 10});
  fake_clock = 1000;
  PlayEngine().set_clock(FakeClock);
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(!Enabled(ID_TAKE_BACK));

  fake_clock = 1500;  // the human thinks for 5 s
  const GuiMove first = LegalMove(SIDE_RED);
  // Human's first move: 1500 - 1000 = 500 is charged to it.
  QVERIFY(Play(first));
  QCOMPARE(game_record->FirstNode()->time, 500);
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(Enabled(ID_TAKE_BACK));

  // The computer has answered, so there are two moves; the take back removes both and returns to
  // the start.
  fake_clock = 4000;
  app_->OnTakeBack();
  QCOMPARE(game_record->MoveCount(), 0);
  QCOMPARE(game_record->SideToMove(), SIDE_RED);
  QVERIFY(SameBoard(game_record->Board(), initial_position));
  CheckPositionsAgree();
  QVERIFY(app_->View()->InputEnabled() && app_->View()->RedToMove());
  // Both clocks hold what they held at the start, and Red's runs from the take back.
  CHanborelView* view = app_->View();
  QCOMPARE(view->SideClock(SIDE_RED)->Text(), QStringLiteral("00:10:00"));
  QCOMPARE(view->SideClock(SIDE_RED)->State(), ClockRunning);
  QCOMPARE(view->SideClock(SIDE_BLACK)->Text(), QStringLiteral("00:10:00"));

  // The replayed move is charged from the take back, not from the game's start: 9000 - 4000 =
  // 5000.
  fake_clock = 9000;  // the replacement is charged its own time
  QVERIFY(Play(first));
  QCOMPARE(game_record->FirstNode()->time, 5000);
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
}

void TestHanborelApp::MoveNowPlaysTheBestMoveSoFar() {
  // Maximum depth and untimed: the search limits alone never end the think, so the move must come
  // from OnMoveNow.
  PlayEngine().change_search_limits([&](SearchLimits& limits) { limits.depth = MAX_ITERATIONS; });
  PlayEngine().change_search_limits([&](SearchLimits& limits) {
    limits.untimed = 1;
  });  // the think would go on to the deepest iteration
  PlayEngine().set_use_book(0);
  PlayEngine().set_ponder_enabled(0);  // so that the think's last iteration stays to be seen
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  // While the think runs, move now is enabled; new game and the threads command are disabled.
  QVERIFY(app_->ThinkThreadExists());
  QVERIFY(Enabled(ID_MOVE_NOW));
  QVERIFY(!Enabled(ID_NEW_GAME));
  QVERIFY(!Enabled(ID_SEARCH_THREADS));
  app_->OnMoveNow();
  QVERIFY(WaitForHumanTurn());
  // The last iteration reached stays below the maximum, which shows the think was cut short.
  QVERIFY(PlayEngine().main_worker().iteration_depth < MAX_ITERATIONS);
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(game_record->LastNode()->piece < 0);
  QVERIFY(app_->View()->RedToMove());
  CheckPositionsAgree();
}

// Each level has the command ID_LEVEL_FIRST plus its index, and the strongest level is
// ID_LEVEL_LAST; the status bar label follows the checked level.
void TestHanborelApp::LevelMenuSetsTheEnginesLevelAndTheStatusBar() {
  QLabel* label = app_->Frame()->LevelPane();
  QCOMPARE(PlayEngine().settings().level, Level::STRONGEST);
  QVERIFY(Checked(ID_LEVEL_LAST));
  QCOMPARE(label->text(), QStringLiteral("难度：最强"));

  app_->Frame()->Action(ID_LEVEL_FIRST + static_cast<int>(Level::NOVICE))->trigger();
  QCOMPARE(play_level, Level::NOVICE);
  QCOMPARE(PlayEngine().settings().level, Level::NOVICE);
  QVERIFY(Checked(ID_LEVEL_FIRST + static_cast<int>(Level::NOVICE)));
  QVERIFY(!Checked(ID_LEVEL_LAST));
  QCOMPARE(label->text(), QStringLiteral("难度：初级"));

  // The computer answers at that level and does not ponder; the level stays put while it thinks.
  PlayEngine().set_use_book(0);
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  // The think may already be over by this point, so the disabled level command is checked only
  // while it still runs.
  if (app_->ThinkThreadExists()) QVERIFY(!Enabled(ID_LEVEL_FIRST));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(!PlayEngine().pondering());
  CheckPositionsAgree();
  // Toggles the computer's side off before the level goes back to the strongest.
  app_->OnComputerSide(SIDE_BLACK);

  app_->Frame()->Action(ID_LEVEL_LAST)->trigger();
  QCOMPARE(PlayEngine().settings().level, Level::STRONGEST);
  QCOMPARE(label->text(), QStringLiteral("难度：最强"));
}

void TestHanborelApp::ThreadsCommandGivesTheEngineItsThreads() {
  // No config.ini: the machine's cores, at most eight.
  QCOMPARE(search_threads, default_thread_count());
  QCOMPARE(PlayEngine().threads(), default_thread_count());
  // The user answers the dialog with 3.
  QTimer answer;
  // trigger() blocks in the modal dialog, so this timer, firing every 10 ms, answers it. It stops
  // itself once the dialog is found.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    dialog->setIntValue(3);
    dialog->accept();
  });
  answer.start(10);
  app_->Frame()->Action(ID_SEARCH_THREADS)->trigger();
  QCOMPARE(search_threads, 3);
  QCOMPARE(PlayEngine().threads(), 3);

  // The game goes on with them, pondering included.
  PlayEngine().set_use_book(0);
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(game_record->LastNode()->piece < 0);
  CheckPositionsAgree();
  // The side is handed back and the default thread count restored, so later cases run as before.
  app_->OnComputerSide(SIDE_BLACK);
  app_->SetSearchThreads(default_thread_count());
  QCOMPARE(PlayEngine().threads(), default_thread_count());
}

// The status line speaks of the search of the position on the board: a take back, a look back
// and a new game empty it.
void TestHanborelApp::TheStatusLineGoesWithItsPosition() {
  SearchLimits limits = PlayEngine().settings().search_limits;
  // Reporting from depth 1 fills the status line even after a shallow think.
  limits.report_depth = 1;
  PlayEngine().set_search_limits(limits);
  PlayEngine().set_ponder_enabled(0);  // no search of the human's time speaks up meanwhile
  const QLabel* status = app_->Frame()->StatusPane();
  app_->OnComputerSide(SIDE_BLACK);
  // Each pass plays a Red move, waits for the reply and a non-empty status line, then leaves the
  // position one of three ways: take back, look back or new game. Each way must empty the line at
  // once.
  for (const auto& leave : std::initializer_list<std::function<void()>>{
           [&] { app_->OnTakeBack(); }, [&] { app_->OnHistoryPrevious(); },
           [&] { app_->OnNewGame(); }}) {
    QVERIFY(Play(DevelopingMove(SIDE_RED)));
    QVERIFY(WaitForHumanTurn());
    QTRY_VERIFY(!status->text().trimmed().isEmpty());
    leave();
    QVERIFY(status->text().isEmpty());
    // Needed after the look back, so the next pass plays at the end of the game.
    app_->OnHistoryLast();  // back from looking back
  }
}

void TestHanborelApp::NewGameTurnsPonderingAndBookBackOn() {
  // Both calls toggle the settings off, and UpdateCommandUi brings the menu checks in line with
  // them.
  app_->OnPonder();
  app_->OnUseBook();
  app_->UpdateCommandUi();
  QVERIFY(!PlayEngine().settings().ponder_enabled && !PlayEngine().settings().use_book);
  QVERIFY(!Checked(ID_PONDER) && !Checked(ID_USE_BOOK));
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(WaitForHumanTurn());
  app_->View()->FlipUpDown();

  // A new game turns pondering and the book back on and gives the computer's side back.
  app_->OnNewGame();
  QVERIFY(PlayEngine().settings().ponder_enabled && PlayEngine().settings().use_book);
  QVERIFY(Checked(ID_PONDER) && Checked(ID_USE_BOOK));
  QVERIFY(!app_->ComputerPlaysBlack() && !Checked(ID_COMPUTER_BLACK));
  QCOMPARE(game_record->MoveCount(), 0);
  QCOMPARE(app_->View()->Orientation(), 4);
  QVERIFY(app_->View()->InputEnabled() && app_->View()->RedToMove());
  CheckPositionsAgree();
}

void TestHanborelApp::ForceADifferentMoveAfterARepetition_data() {
  QTest::addColumn<bool>("book");
  QTest::newRow("without the book") << false;
  QTest::newRow("with the book") << true;
}

void TestHanborelApp::ForceADifferentMoveAfterARepetition() {
  QFETCH(bool, book);
  // Red shuffles a rook, Black its king, until the position repeats.
  FenPosition position;
  // parse_fen returns nullptr on success. The position is set as the game's start and takes effect
  // with the next new game.
  QVERIFY(parse_fen("4k4/9/9/9/9/9/9/9/9/R2K5 w", &position) == nullptr);
  PlayEngine().set_game_start_position(position.board);
  app_->OnNewGame();
  const GuiMove rook_up = MoveOf(2, 0, 0, 1), rook_down = MoveOf(2, 0, 1, 0);
  const GuiMove king_down = MoveOf(-1, 0, 49, 48), king_up = MoveOf(-1, 0, 48, 49);
  // These four moves bring back the first position, which the engine reports as a repetition
  // distance of 4.
  for (GuiMove move : {rook_up, king_down, rook_down, king_up}) QVERIFY(Play(move));
  QCOMPARE(PlayEngine().repeat_distance(), 4);

  app_->OnComputerSide(SIDE_BLACK);
  PlayEngine().set_use_book(book);
  QVERIFY(Enabled(ID_FORCE_DIFFERENT_MOVE));
  // Sets the engine's one-shot force flag, which the next think reads.
  app_->OnForceDifferentMove();
  QCOMPARE(PlayEngine().shared().control.force_different_move.load(), 1);
  // Replaying rook_up would let Black repeat with king_down. The reply must be some other king
  // move, and afterwards the flag is back to 0.
  QVERIFY(Play(rook_up));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 6);
  const GuiMove reply = gui_move_of(*game_record->LastNode());
  QVERIFY(reply.piece == -1);
  QVERIFY(!SameMove(reply, king_down));
  QCOMPARE(PlayEngine().shared().control.force_different_move.load(), 0);
}

void TestHanborelApp::SavingAndLoadingRestoresTheGame() {
  // Three moves are played by whichever side is to move (Red, Black, Red), so Black is to move
  // after loading.
  for (int i = 0; i < 3; ++i) QVERIFY(Play(LegalMove(game_record->SideToMove())));
  const GuiBoard board = game_record->Board();
  std::vector<GuiMove> moves;
  for (const MoveNode* node = game_record->FirstNode(); node; node = node->next) {
    moves.push_back(gui_move_of(*node));
  }
  const QString path = QDir::current().filePath(QStringLiteral("game.pgn"));
  QVERIFY(app_->SaveGameFile(path));
  QVERIFY(QFile::exists(path));

  app_->OnNewGame();
  QCOMPARE(game_record->MoveCount(), 0);
  QVERIFY(app_->OpenGameFile(path));
  QVERIFY(messages.isEmpty());
  QCOMPARE(game_record->MoveCount(), 3);
  QCOMPARE(game_record->SideToMove(), SIDE_BLACK);
  // Compares BOARD_SQUARES bytes of the board saved before with the board after loading.
  QVERIFY(std::memcmp(board.squares, game_record->Board().squares, BOARD_SQUARES) == 0);
  int i = 0;
  for (const MoveNode* node = game_record->FirstNode(); node; node = node->next, ++i) {
    QVERIFY(SameMove(gui_move_of(*node), moves[i]));
  }
  CheckPositionsAgree();
  QVERIFY(SameMove(app_->View()->LastMove(), moves.back()));
  QVERIFY(app_->View()->InputEnabled() && !app_->View()->RedToMove());
  QVERIFY(!app_->ComputerPlaysRed() && !app_->ComputerPlaysBlack());
  // Opening the file puts its absolute path at the head of the recent files.
  QCOMPARE(app_->Frame()->RecentFiles().first(), QFileInfo(path).absoluteFilePath());
  // The game goes on from the loaded position.
  QVERIFY(Play(LegalMove(SIDE_BLACK)));
}

void TestHanborelApp::LoadingReportsWhereTheReadingStopped() {
  const QString path = QDir::current().filePath(QStringLiteral("broken.pgn"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Two numbered lines whose fourth move is not a move: reading stops after three moves, and one
  // message says so.
  file.write("1.  炮二平五    马８进７\n2.  马二进三    象棋\n");
  file.close();
  QVERIFY(app_->OpenGameFile(path));
  QCOMPARE(game_record->MoveCount(), 3);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages.first().startsWith(QStringLiteral("读入 3 步")), qPrintable(messages.first()));
  CheckPositionsAgree();
  QVERIFY(app_->View()->InputEnabled() && !app_->View()->RedToMove());
}

// The folder does not exist, so both opening and saving fail. Each failure gives one message, and
// the game keeps its one move with Black to move.
void TestHanborelApp::FileFailuresLeaveTheGame() {
  QVERIFY(Play(LegalMove(SIDE_RED)));
  const QString missing = QDir::current().filePath(QStringLiteral("no/such/file.pgn"));
  QVERIFY(!app_->OpenGameFile(missing));
  QVERIFY(!app_->SaveGameFile(missing));
  QCOMPARE(messages.size(), 2);
  QVERIFY(messages[0].startsWith(QStringLiteral("打开棋谱失败")));
  QVERIFY(messages[1].startsWith(QStringLiteral("创建保存文件失败")));
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(app_->View()->InputEnabled() && !app_->View()->RedToMove());
}

void TestHanborelApp::DefaultGameFileName() {
  // No zero padding: March 7 at 9:05 gives 3, 7, 9 and 5.
  QCOMPARE(CHanborelApp::DefaultGameFileName(QDateTime(QDate(2005, 3, 7), QTime(9, 5))),
           QStringLiteral("2005_3_7_9_5.pgn"));
  QCOMPARE(CHanborelApp::DefaultGameFileName(QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
           QStringLiteral("2024_12_31_23_59.pgn"));
}

void TestHanborelApp::BoardSchemeAppliesAtOnce() {
  // Copied first, so that the second call can restore it.
  const BoardScheme old = board_scheme;
  CHanborelView* view = app_->View();
  // The second field of the scheme is what board_scheme.size reads back, and with it the cell is
  // 32. The old scheme restores a cell of 43.
  app_->ApplyBoardScheme(BoardScheme{1, 2, 1, 2, 3}, false);
  QCOMPARE(app_->Frame()->dockWidgetArea(app_->Frame()->InfoPanel()), Qt::TopDockWidgetArea);
  QVERIFY(!view->SoundOn());
  QCOMPARE(view->Geometry().cell, 32);
  QCOMPARE(view->LowerClock()->geometry(), QRect(346, 287, 60, 20));
  QCOMPARE(board_scheme.size, 2);
  app_->ApplyBoardScheme(old, true);
  QCOMPARE(app_->Frame()->dockWidgetArea(app_->Frame()->InfoPanel()), Qt::RightDockWidgetArea);
  QCOMPARE(view->Geometry().cell, 43);
}

void TestHanborelApp::MakeBookRefusesAnUnchosenOrMissingPath() {
  // An empty path is refused with a message. A missing file gives a message naming it, keeps the
  // chosen values, and writes no book in the current folder.
  MakeBookValues values;
  app_->MakeBook(values);
  QCOMPARE(messages, QStringList{QStringLiteral("请选择路径")});
  values.pgn_path = QDir::current().filePath(QStringLiteral("missing.pgn"));
  app_->MakeBook(values);
  QCOMPARE(messages.size(), 2);
  QVERIFY(messages[1].contains(values.pgn_path));
  QCOMPARE(app_->BookValues().pgn_path, values.pgn_path);
  QVERIFY(!QFile::exists(QStringLiteral("openingbook.bin")));
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_MAIN(TestHanborelApp)
#include "test_hanborel_app.moc"
