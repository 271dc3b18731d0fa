// The 编辑 menu: setting a position up by hand (refused positions, dragging on the set-up board,
// playing from a set-up position), copying the position and the game, pasting every text form
// the program reads, garbage on the clipboard, and the question before a changed game goes.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <cstring>

#include "app/command_ids.h"
#include "app/dialogs/position_setup_dialog.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/save_question.h"
#include "app/setup_board.h"
#include "app_fixture.h"
#include "engine/board/fen.h"
#include "game/handicap.h"
#include "game/pgn_file.h"
#include "game/position_fen.h"

using namespace app_fixture;

namespace {

// Exercises the edit commands against the one running program through menu actions, direct calls
// on the app object, the clipboard and synthetic mouse events. The tests share game_record, the
// messages list and the save-question hook's counter and answer. init() puts all of these back,
// together with the engine's start position, before each test. Positions enter either through
// CPositionSetupDlg, whose accept() applies the same checks as SetUpPosition, or through OnPaste
// and PasteText, which read FEN, ICCS moves or PGN in several encodings. Each refused input must
// leave the record, the shown board and the engine's start position as they were. cleanup() stops
// any computer side so that the next test starts with two humans.
GuiBoard BoardOf(const char* fen) {
  FenPosition position;
  parse_fen(fen, &position);
  GuiBoard board;
  std::memcpy(board.squares, position.board, BOARD_SQUARES);
  return board;
}

// A few pieces each, Red to move, nobody in check: a small ending to play on.
const char* const ENDING = "3k5/4a4/9/9/9/9/9/9/4A4/3AK1R2 w";

// The hook counts each question it is asked and answers with save_answer. init() resets the answer
// to DISCARD, so the game may be replaced, and a test sets CANCEL where the game must stay.
SaveAnswer save_answer = SaveAnswer::CANCEL;
int save_questions = 0;
SaveAnswer AnswerSaveQuestion(QWidget*) {
  ++save_questions;
  return save_answer;
}

// Puts raw bytes under text/plain rather than going through a QString, so GBK, Big5 or binary
// bytes reach the paste exactly as written. The clipboard takes ownership of the mime object.
void PutOnClipboard(const QByteArray& bytes) {
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), bytes);
  QGuiApplication::clipboard()->setMimeData(mime);
}

// Builds the event with the widget's global mapping of the point and delivers it with sendEvent,
// which handles it before returning, so the next step already sees its effect.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Holds the left button through two moves, via the midpoint to the target, and then releases it
// there. The release carries no buttons held, as a real release does.
void Drag(QWidget* widget, QPoint from, QPoint to) {
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A press and a release at the same point with no move between them, so the board sees a click
// rather than a drag.
void Click(QWidget* widget, QPoint point, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(widget, QEvent::MouseButtonPress, point, button, button);
  SendMouse(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton);
}

}  // namespace

class TestEditCommands : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void EditMenuCarriesTheCommands();
  void ClipboardKeysActOnTheBoard();
  void RefusedPositionsAreNotTaken_data();
  void RefusedPositionsAreNotTaken();
  void PiecesAreDraggedOnAndOffTheSetupBoard();
  void ClearAndInitialPositionButtons();
  void PlaysTheComputerFromASetUpPosition();
  void TwoPlayersFromASetUpPositionAndItsFile();
  void HandicapStartsAreNewGamesWithTheirFen();
  void PastesEachTextForm_data();
  void PastesEachTextForm();
  void GarbageLeavesTheGameUntouched_data();
  void GarbageLeavesTheGameUntouched();
  void CopyThenPasteGivesTheSameGame();
  void CopiesTheShownPosition();
  void AsksBeforeAChangedGameIsReplaced();

 private:
  // Clicks the move on the board and waits until the record holds it.
  bool Play(GuiMove move);
  // Becomes true once no think thread is left and the board takes input again, that is, once the
  // computer has answered. It gives false after MOVE_TIMEOUT_MS.
  bool WaitForHumanTurn() {
    return QTest::qWaitFor(
        [&] { return !app_->ThinkThreadExists() && app_->View()->InputEnabled(); },
        MOVE_TIMEOUT_MS);
  }

  // Holds the scratch folder for the whole run; QTemporaryDir removes it only when this pointer is
  // destroyed, so the files saved by the tests stay until then.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestEditCommands::initTestCase() {
  folder_ = EnterScratchFolder();
  // The hook is set before the program starts, so any save question goes to AnswerSaveQuestion.
  SetSaveQuestionHook(AnswerSaveQuestion);
  QVERIFY(StartProgram(app_));
}

void TestEditCommands::cleanupTestCase() {
  EndProgram(app_);
}

void TestEditCommands::init() {
  UseTestLimits();
  // The engine's start position is reset before the new game. OnNewGame starts from the last
  // set-up position, as TwoPlayersFromASetUpPositionAndItsFile shows, so without this reset one
  // test's set-up position would carry into the next.
  PlayEngine().set_game_start_position(initial_position);
  game_record->NewGame(SIDE_RED);
  app_->OnNewGame();
  messages.clear();
  save_questions = 0;
  save_answer = SaveAnswer::DISCARD;
}

void TestEditCommands::cleanup() {
  QVERIFY(StopComputer(*app_));
  // OnComputerSide switches a side off as well as on, so it is called only for a side the computer
  // still plays; cleanup then leaves two humans.
  if (app_->ComputerPlaysRed()) app_->OnComputerSide(SIDE_RED);
  if (app_->ComputerPlaysBlack()) app_->OnComputerSide(SIDE_BLACK);
  PlayEngine().stop_searches();
}

bool TestEditCommands::Play(GuiMove move) {
  return PlayByClicks(*app_, move);
}

void TestEditCommands::EditMenuCarriesTheCommands() {
  CMainFrame* frame = app_->Frame();
  QMenu* edit = nullptr;
  for (QAction* menu : frame->menuBar()->actions()) {
    // Compares only the start of the menu title, so any text after 编辑 in the title does not
    // matter.
    if (menu->text().startsWith(QStringLiteral("编辑"))) edit = menu->menu();
  }
  QVERIFY(edit != nullptr);
  const struct {
    int command;
    QKeySequence keys;
  } expected[] = {
      {ID_COPY_POSITION, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {ID_COPY_GAME, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {ID_POSITION_SETUP, QKeySequence()},
  };
  for (const auto& e : expected) {
    QAction* action = frame->Action(e.command);
    QVERIFY(edit->actions().contains(action));
    QCOMPARE(action->shortcut(), e.keys);
    QVERIFY(action->isEnabled());
  }
  // While the computer thinks the game cannot be replaced.
  app_->OnComputerSide(SIDE_RED);
  QVERIFY(app_->ThinkThreadExists());
  QVERIFY(!frame->Action(ID_EDIT_PASTE)->isEnabled());
  QVERIFY(!frame->Action(ID_POSITION_SETUP)->isEnabled());
  QVERIFY(!app_->PasteText("h2e2"));
  QVERIFY(!app_->SetUpPosition(BoardOf(ENDING), SIDE_RED));
}

void TestEditCommands::ClipboardKeysActOnTheBoard() {
  CMainFrame* frame = app_->Frame();
  // Key clicks reach the focus widget only in the active window, so the frame is activated and the
  // test waits for that first.
  QApplication::setActiveWindow(frame);
  QVERIFY(QTest::qWaitForWindowActive(frame));
  QClipboard* clipboard = QGuiApplication::clipboard();
  QCOMPARE(QApplication::focusWidget(), app_->View());
  QTest::keyClick(app_->View(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QString::fromLatin1(START_FEN));
  clipboard->setText(QStringLiteral("h2e2 h9g7"));
  QTest::keyClick(app_->View(), Qt::Key_V, Qt::ControlModifier);
  // The two ICCS moves pasted above give a game of two moves.
  QCOMPARE(game_record->MoveCount(), 2);

  // Text selected on the engine page is copied as text.
  QTextEdit* engine_page = frame->InfoPanel()->EnginePage();
  engine_page->setPlainText(QStringLiteral("8 +12 炮二平五"));
  engine_page->setFocus();
  engine_page->selectAll();
  QTest::keyClick(engine_page, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("8 +12 炮二平五"));
  // A click on the board gives it the keys back.
  QTest::mouseClick(app_->View(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QCOMPARE(QApplication::focusWidget(), app_->View());
}

// Each FEN here is well formed and is refused only by the position rules. Only part of each
// message is compared, because the dialog may wrap it in more text.
void TestEditCommands::RefusedPositionsAreNotTaken_data() {
  QTest::addColumn<QString>("fen");
  QTest::addColumn<QString>("message");
  QTest::newRow("king outside its palace") << "3k5/9/9/9/9/9/9/9/9/R5K2 w"
                                           << "红帅不在九宫之内";
  QTest::newRow("three rooks") << "3k5/9/9/9/9/9/9/9/9/RRR1K4 w"
                               << "红方的车多于两个";
  QTest::newRow("six pawns") << "3k5/9/9/9/9/pppppp3/9/9/9/4K4 w"
                             << "黑方的卒多于五个";
  QTest::newRow("pawn where none can get") << "3k5/9/9/9/9/9/1P7/9/9/4K4 w"
                                           << "红兵放在了兵走不到的地方";
  QTest::newRow("advisor off its points") << "3k5/9/9/9/9/9/9/9/3A5/4K4 w"
                                          << "红仕只能放在九宫的五个仕位上";
  QTest::newRow("elephant off its points") << "3kb4/9/9/9/9/9/9/9/9/4K4 w"
                                           << "黑象只能放在本方的七个象位上";
  QTest::newRow("side not to move in check") << "3k5/9/9/9/9/9/9/9/9/3RK4 w"
                                             << "轮到红方走棋，黑方却正被将军";
  QTest::newRow("kings facing") << "4k4/9/9/9/9/9/9/9/9/4K4 b"
                                << "将帅不能照面";
  QTest::newRow("no king") << "9/9/9/9/9/9/9/9/9/4K4 w"
                           << "黑方没有将";
}

void TestEditCommands::RefusedPositionsAreNotTaken() {
  QFETCH(QString, fen);
  QFETCH(QString, message);
  FenPosition position;
  // A null result from parse_fen is required here, so that the refusal checked below comes from
  // the position check rather than from the FEN syntax.
  QCOMPARE(parse_fen(fen.toStdString(), &position), nullptr);
  GuiBoard board;
  std::memcpy(board.squares, position.board, BOARD_SQUARES);
  // One move is played first, so there is a history whose board, shown board and start position
  // must all survive the refusal.
  QVERIFY(Play(LegalMove(SIDE_RED)));
  const GuiBoard before = game_record->Board();
  const GuiBoard shown = app_->View()->DisplayBoard();

  // The dialog stays open and says why.
  CPositionSetupDlg dialog(game_record->Board(), SIDE_BLACK, app_->Frame());
  dialog.Board()->SetPosition(board);
  dialog.SetSide(position.side);
  // accept() runs the checks: a refused position gives one message, and the result stays Rejected.
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));

  // The command after the dialog refuses it too; the game stays as it was.
  QVERIFY(!app_->SetUpPosition(board, position.side));
  QCOMPARE(messages.size(), 2);
  QCOMPARE(messages[1], messages[0]);
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(SameBoard(game_record->Board(), before.squares));
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), shown.squares));
  QVERIFY(SameBoard(game_record->Moves().start(), initial_position));
  // The engine's start position must stay the initial one, or the next new game would begin from
  // the refused board.
  QVERIFY(std::memcmp(PlayEngine().settings().game_start_position, initial_position,
                      BOARD_SQUARES) == 0);
}

void TestEditCommands::PiecesAreDraggedOnAndOffTheSetupBoard() {
  CPositionSetupDlg dialog(game_record->Board(), SIDE_RED, app_->Frame());
  CSetupBoard* board = dialog.Board();
  // The dialog is never shown, so the board is given its hinted size to make the centres it
  // reports fall inside it.
  board->resize(board->sizeHint());
  dialog.ClearBoard();
  Drag(board, board->PaletteCentre(KING), board->SquareCentre(40));
  Drag(board, board->PaletteCentre(-KING), board->SquareCentre(39));
  Drag(board, board->PaletteCentre(ROOK), board->SquareCentre(0));
  Drag(board, board->SquareCentre(0), board->SquareCentre(5));  // a point to another
  Drag(board, board->PaletteCentre(-CANNON), board->SquareCentre(77));
  Drag(board, board->SquareCentre(77), QPoint(1, 1));                  // off the board: gone
  // A piece dropped on an occupied point replaces what is there: the rook moved to 5 above becomes
  // a black knight.
  Drag(board, board->PaletteCentre(-KNIGHT), board->SquareCentre(5));  // replaces the rook
  // Picked from the palette, then put down by clicks.
  Click(board, board->PaletteCentre(PAWN));
  QCOMPARE(board->PickedCode(), int(PAWN));
  Click(board, board->SquareCentre(23));
  Click(board, board->SquareCentre(63));
  Click(board, board->PaletteCentre(PAWN));
  // Clicking the picked palette piece again drops the pick and sets PickedCode to 0. Until then
  // the pawn stays picked, so both 23 and 63 got one.
  QCOMPARE(board->PickedCode(), 0);
  Click(board, board->SquareCentre(83));  // nothing picked: nothing put
  // A right click on a point removes its piece, so the pawn put on 63 is gone.
  Click(board, board->SquareCentre(63), Qt::RightButton);

  // The expected board: the pieces put on 40, 39, 5 and 23 remain, while the cannon dragged off
  // the board and the pawn cleared from 63 are gone.
  GuiBoard expected{};
  expected.squares[40] = KING;
  expected.squares[39] = -KING;
  expected.squares[5] = -KNIGHT;
  expected.squares[23] = PAWN;
  QVERIFY(SameBoard(dialog.Position(), expected.squares));
  dialog.SetSide(SIDE_BLACK);
  dialog.accept();
  QVERIFY(messages.isEmpty());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.Side(), SIDE_BLACK);
}

void TestEditCommands::ClearAndInitialPositionButtons() {
  CPositionSetupDlg dialog(BoardOf(ENDING), SIDE_BLACK, app_->Frame());
  dialog.findChild<QPushButton*>(QStringLiteral("clear_board"))->click();
  QVERIFY(SameBoard(dialog.Position(), GuiBoard{}.squares));
  dialog.accept();
  // An empty board is refused, and the message names the missing red king.
  QCOMPARE(messages.size(), 1);
  QVERIFY(messages[0].contains(QStringLiteral("红方没有帅")));
  // The initial-position button resets the side to move to Red as well as the pieces, and the FEN
  // label shows START_FEN.
  dialog.findChild<QPushButton*>(QStringLiteral("initial_position"))->click();
  QVERIFY(SameBoard(dialog.Position(), initial_position));
  QCOMPARE(dialog.Side(), SIDE_RED);
  QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("setup_fen"))
              ->text()
              .contains(QString::fromLatin1(START_FEN)));
}

void TestEditCommands::PlaysTheComputerFromASetUpPosition() {
  const GuiBoard board = BoardOf(ENDING);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(app_->SetUpPosition(board, SIDE_BLACK));
  QVERIFY(messages.isEmpty());
  QCOMPARE(game_record->MoveCount(), 0);
  QCOMPARE(game_record->FirstSide(), SIDE_BLACK);
  QVERIFY(SameBoard(game_record->Board(), board.squares));
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), board.squares));
  // With Black set to move, the view takes input for Black at once.
  QVERIFY(app_->View()->InputEnabled() && !app_->View()->RedToMove());

  // The computer takes Red; the human moves Black first.
  app_->OnComputerSide(SIDE_RED);
  // The computer takes Red while Black is to move, so no thinking starts until the human's move.
  QVERIFY(!app_->ThinkThreadExists());
  QVERIFY(Play(LegalMove(SIDE_BLACK)));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
  QCOMPARE(game_record->SideToMove(), SIDE_BLACK);
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  const MoveNode* computer = game_record->LastNode();
  // The last move is the computer's answer, and a positive piece code shows that it moved a red
  // piece.
  QVERIFY(computer->piece > 0);
}

void TestEditCommands::HandicapStartsAreNewGamesWithTheirFen() {
  QVERIFY(Play(LegalMove(SIDE_RED)));
  // 文件 > 让子开局 > 黑让双马: the changed game may be saved first (here it is dropped).
  app_->Frame()->Action(ID_HANDICAP_BLACK_FIRST + 1)->trigger();
  QCOMPARE(save_questions, 1);
  QCOMPARE(game_record->MoveCount(), 0);
  QCOMPARE(game_record->SideToMove(), SIDE_RED);
  const GuiBoard board = handicap_board(HANDICAP_PRESETS[1], SIDE_BLACK);
  QVERIFY(SameBoard(game_record->Board(), board.squares));
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), board.squares));
  // The computer plays Black without its knights, from the red side's first move.
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(WaitForHumanTurn());
  QCOMPARE(game_record->MoveCount(), 2);
  // The saved text carries a FEN tag whose first rank begins r1bakab1r, that is, Black's back rank
  // with both knights missing.
  QVERIFY(GameFileText(*game_record, "2026.1.1").find("[FEN \"r1bakab1r/") != std::string::npos);
  QVERIFY(StopComputer(*app_));
  // The computer is stopped before Black is switched off, so no answer arrives while the handicap
  // is cleared.
  app_->OnComputerSide(SIDE_BLACK);
  // 不让子: the initial position again, for this and later new games.
  app_->Frame()->Action(ID_HANDICAP_NONE)->trigger();
  QVERIFY(SameBoard(game_record->Board(), initial_position));
  app_->OnNewGame();
  QVERIFY(SameBoard(game_record->Board(), initial_position));
}

void TestEditCommands::TwoPlayersFromASetUpPositionAndItsFile() {
  const GuiBoard board = BoardOf(ENDING);
  QVERIFY(app_->SetUpPosition(board, SIDE_RED));
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(Play(LegalMove(SIDE_BLACK)));
  QCOMPARE(game_record->MoveCount(), 2);

  const QString path = QDir::current().filePath(QStringLiteral("setup.pgn"));
  QVERIFY(app_->SaveGameFile(path));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The saved FEN tag spells Red to move as r where ENDING has w; the board part is unchanged.
  QVERIFY(file.readAll().contains("[FEN \"3k5/4a4/9/9/9/9/9/9/4A4/3AK1R2 r\"]"));

  // A new game starts from the set-up position again; the file brings the game back.
  app_->OnNewGame();
  // A new game still starts from the set-up position. The engine's start is reset so that the next
  // new game is a standard one before the file is opened.
  QVERIFY(SameBoard(game_record->Board(), board.squares));
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
  QVERIFY(app_->OpenGameFile(path));
  QVERIFY(SameBoard(game_record->Moves().start(), board.squares));
  QCOMPARE(game_record->MoveCount(), 2);
}

void TestEditCommands::PastesEachTextForm_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("moves");
  // Columns: the pasted bytes, the start position expected in FEN, and the number of moves the
  // record should hold after pasting.
  QTest::newRow("FEN") << QByteArray(ENDING) << QString(ENDING) << 0;
  QTest::newRow("FEN with moves") << QByteArray("fen 3k5/4a4/9/9/9/9/9/9/4A4/3AK1R2 b moves d9e9")
                                  << QString("3k5/4a4/9/9/9/9/9/9/4A4/3AK1R2 b") << 1;
  QTest::newRow("ICCS moves") << QByteArray("h2e2 h9g7 h0g2 i9h9") << QString(START_FEN) << 4;
  QTest::newRow("PGN UTF-8 simplified")
      << QByteArray("[Event \"x\"]\n1. 炮二平五 马８进７\n2. 马二进三\n") << QString(START_FEN)
      << 3;
  QTest::newRow("PGN UTF-8 traditional")
      << QByteArray("1. 炮二平五 馬８進７\n2. 馬二進三") << QString(START_FEN) << 3;
  // The GBK and Big5 rows expect the same start position and the same three moves as the UTF-8
  // rows.
  QTest::newRow("PGN GBK simplified")
      << QByteArray(
             "\x31\x2e\x20\xc5\xda\xb6\xfe\xc6\xbd\xce\xe5\x20\xc2\xed\xa3\xb8\xbd\xf8\xa3"
             "\xb7\x0a\x32\x2e\x20\xc2\xed\xb6\xfe\xbd\xf8\xc8\xfd")
      << QString(START_FEN) << 3;
  QTest::newRow("PGN Big5 traditional")
      << QByteArray(
             "\x31\x2e\x20\xac\xb6\xa4\x47\xa5\xad\xa4\xad\x20\xb0\xa8\xa2\xb7\xb6\x69\xa2"
             "\xb6\x0a\x32\x2e\x20\xb0\xa8\xa4\x47\xb6\x69\xa4\x54")
      << QString(START_FEN) << 3;
}

void TestEditCommands::PastesEachTextForm() {
  QFETCH(QByteArray, text);
  QFETCH(QString, start);
  QFETCH(int, moves);
  PutOnClipboard(text);
  app_->OnPaste();
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
  QCOMPARE(game_record->MoveCount(), moves);
  // The start strings contain only ASCII, so converting them to Latin-1 keeps them unchanged for
  // BoardOf.
  const GuiBoard expected = BoardOf(start.toLatin1().constData());
  QVERIFY(SameBoard(game_record->Moves().start(), expected.squares));
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  // Two humans at the board, the side to move to move on.
  QVERIFY(!app_->ComputerPlaysRed() && !app_->ComputerPlaysBlack());
  const int side = game_record->SideToMove();
  QCOMPARE(app_->View()->RedToMove(), side == SIDE_RED);
  // One more move by the side to move must be accepted, which shows that the board and the engine
  // took the pasted game.
  QVERIFY(Play(LegalMove(side)));
  QCOMPARE(game_record->MoveCount(), moves + 1);
}

void TestEditCommands::GarbageLeavesTheGameUntouched_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("message");
  // Text that holds no position or game at all gets this general message; malformed or refused FEN
  // gets more specific ones.
  const QString nothing = QStringLiteral("粘贴失败：文本中没有局面或棋谱");
  QTest::newRow("empty") << QByteArray() << nothing;
  QTest::newRow("words") << QByteArray("Hello, how are you?") << nothing;
  // The length 6 is given explicitly so that the embedded zero byte stays in the array.
  QTest::newRow("binary") << QByteArray("\x01\xff\xfe\x80\x00\x7f", 6) << nothing;
  QTest::newRow("malformed FEN") << QByteArray("rnbakabnr/9/1c5c1 w")
                                 << QStringLiteral("粘贴失败：FEN 格式有误");
  QTest::newRow("refused FEN") << QByteArray("4k4/9/9/9/9/9/9/9/9/4K4 w")
                               << QStringLiteral("粘贴失败：FEN 局面无效（将帅不能照面）");
  QTest::newRow("FEN tag refused")
      << QByteArray("[FEN \"3k5/9/9/9/9/9/9/9/9/R5K2 w\"]\n1. 车九进一")
      << QStringLiteral("粘贴失败：FEN 局面无效（红帅不在九宫之内）：3k5/9/9/9/9/9/9/9/9/R5K2 w");
}

void TestEditCommands::GarbageLeavesTheGameUntouched() {
  QFETCH(QByteArray, text);
  QFETCH(QString, message);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QVERIFY(Play(LegalMove(SIDE_BLACK)));
  // The fixed "d" argument makes the two file texts comparable, so any change to the game shows up
  // as a difference.
  const std::string before = GameFileText(*game_record, "d");
  const GuiBoard shown = app_->View()->DisplayBoard();
  // DISCARD lets the paste go ahead if a question is asked, so the failure must come from the text
  // itself.
  save_answer = SaveAnswer::DISCARD;
  PutOnClipboard(text);
  app_->OnPaste();
  QCOMPARE(messages, QStringList{message});
  QCOMPARE(GameFileText(*game_record, "d"), before);
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), shown.squares));
  QVERIFY(std::memcmp(PlayEngine().settings().game_start_position, initial_position,
                      BOARD_SQUARES) == 0);
  // The engine still holds the game: the next move is played and taken.
  QVERIFY(Play(LegalMove(SIDE_RED)));
}

void TestEditCommands::CopyThenPasteGivesTheSameGame() {
  // A game from a set-up position with Black to move, a comment and a variation.
  const QByteArray game =
      "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b\"]\n"
      "1... 马８进７ {屏风马}\n2.  马二进三 (2. 马八进七 车９平８) 车９平８\n3.  车一平二\n";
  // The pasted game ends on a red move, so Black is to move next.
  QVERIFY(app_->PasteText(game));
  QVERIFY(messages.isEmpty());
  QCOMPARE(game_record->FirstSide(), SIDE_BLACK);
  QVERIFY(Play(LegalMove(SIDE_BLACK)));

  app_->OnCopyGame();
  const QString copied = QGuiApplication::clipboard()->text();
  QVERIFY(copied.contains(QStringLiteral("马８进７ {屏风马}")));
  app_->OnNewGame();
  app_->OnPaste();
  QVERIFY(messages.isEmpty());
  // The same text, the copy's date being the game's own now.
  QCOMPARE(QString::fromStdString(GameFileText(*game_record, "d")), copied);
  // The variation in brackets survives the copy and the paste, not only the main line.
  QVERIFY(game_record->Tree().HasVariations());
}

void TestEditCommands::CopiesTheShownPosition() {
  QVERIFY(app_->PasteText("h2e2 h9g7 h0g2"));
  app_->OnCopyPosition();
  // After h2e2 h9g7 h0g2 Black is to move. The counters read 3 2: three plies without a capture or
  // pawn move, and move 2.
  QCOMPARE(
      QGuiApplication::clipboard()->text(),
      QStringLiteral("rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R b - - 3 2"));
  // While an earlier position is shown, that one is copied.
  app_->OnHistoryPrevious();
  app_->OnCopyPosition();
  const QString fen = QGuiApplication::clipboard()->text();
  // One ply back, Red is to move and the counters are 2 2.
  QCOMPARE(fen, QStringLiteral(
                    "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w - - 2 2"));
  // Pasted back, it is a game from that position, its counters too.
  app_->OnPaste();
  QCOMPARE(game_record->MoveCount(), 0);
  QCOMPARE(game_record->SideToMove(), SIDE_RED);
  // The pasted position keeps the copied counters, so its FEN is identical to the copy.
  QCOMPARE(QString::fromStdString(position_fen(*game_record)), fen);
}

void TestEditCommands::AsksBeforeAChangedGameIsReplaced() {
  PutOnClipboard(ENDING);
  // The record is still empty after init(), so pasting needs no question.
  app_->OnPaste();  // nothing played: no question
  QCOMPARE(save_questions, 0);
  QVERIFY(Play(LegalMove(SIDE_RED)));
  const std::string before = GameFileText(*game_record, "d");

  save_answer = SaveAnswer::CANCEL;
  PutOnClipboard("h2e2");
  app_->OnPaste();
  QCOMPARE(save_questions, 1);
  QCOMPARE(GameFileText(*game_record, "d"), before);

  // Opening a recent file asks too.
  const QString saved = QDir::current().filePath(QStringLiteral("saved.pgn"));
  // Sent with a path that has not been saved yet; the CANCEL answer keeps the game anyway.
  emit app_->Frame()->RecentFileChosen(saved, -1);
  QCOMPARE(save_questions, 2);
  QCOMPARE(GameFileText(*game_record, "d"), before);

  // Once saved, the game goes without a question.
  QVERIFY(app_->SaveGameFile(saved));
  // The clipboard still holds h2e2 from above. The saved game is replaced without a question and
  // becomes that single move.
  app_->OnPaste();
  QCOMPARE(save_questions, 2);
  QCOMPARE(game_record->MoveCount(), 1);
  QCOMPARE(game_record->LastNode()->from, 72);

  QVERIFY(Play(LegalMove(SIDE_BLACK)));
  save_answer = SaveAnswer::DISCARD;
  // The black move changed the game again, so the question comes back; this time DISCARD lets the
  // paste replace the game.
  app_->OnPaste();
  QCOMPARE(save_questions, 3);
  QCOMPARE(game_record->MoveCount(), 1);
}

QTEST_MAIN(TestEditCommands)
#include "test_edit_commands.moc"
