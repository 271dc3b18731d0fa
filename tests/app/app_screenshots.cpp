// Takes the screenshots of the program for the documentation: the main window in the middle of
// a game against the computer with the engine page full of principal variations, again with
// the book page listing the book's moves, a game file with comments and variations on the
// move list page, the set-up dialog, analysis in three lines, a game being studied (symbols,
// a comment, arrows and circles, two engines' arrows, and their lines side by side), a reviewed
// game with its score chart, and the end of a timed game with its message box. Not a test: run it
// on an X display by hand,
//   xvfb-run -a -s "-screen 0 1280x1024x24" hanborel_screenshots OUTPUT_FOLDER
// It works in a scratch folder (config.ini, a book built from the test collection).

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/analysis_mode.h"
#include "app/analysis_settings.h"
#include "app/board_view.h"
#include "app/dialogs/position_setup_dialog.h"
#include "app/game_review.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/qt_translations.h"
#include "app/save_question.h"
#include "app/setup_board.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "game/move_symbols.h"
#include "test_engines.h"

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int MOVE_WAIT_MS = 60000;
constexpr uint32_t MOVE_TIME = 250;  // hundredths: deep enough for a page of lines
const QString REVIEWED_GAME = QStringLiteral(HANBOREL_TESTDATA "/ccpd/games/game0001.pgn");
constexpr int ANALYSIS_WAIT_MS = 4000;
constexpr int REVIEW_DEPTH = 6;
constexpr int REVIEW_WAIT_MS = 600000;

bool WaitForHumanTurn(CHanborelApp& app) {
  return QTest::qWaitFor([&] { return !app.ThinkThreadExists() && app.View()->InputEnabled(); },
                         MOVE_WAIT_MS);
}

bool Click(CHanborelApp& app, int from, int to) {
  CHanborelView* view = app.View();
  const int count = game_record->MoveCount();
  view->ClickAt(view->SquareCentre(from));
  view->ClickAt(view->SquareCentre(to));
  return QTest::qWaitFor([&] { return game_record->MoveCount() > count; }, MOVE_WAIT_MS);
}

// A short game with a comment before the first move, one after a move and two variations.
const char* const VARIED_GAME =
    "[Event \"中炮对屏风马\"]\n[Red \"红方\"]\n[Black \"黑方\"]\n"
    "{中炮对屏风马，黑方先出车}\n"
    "1.  炮二平五    马８进７\n"
    "2.  马二进三    车９平８ {出车抢先}\n"
    "(2... 卒７进１ 3.  车一平二 马２进３ )\n"
    "3.  车一平二    马２进３\n"
    "(3... 炮８进４ 4.  兵五进一 )\n"
    "4.  兵七进一    卒７进１\n"
    "5.  车二进六    炮８平９\n"
    "6.  车二平三    炮９退１\n";

// The same game studied: symbols, a comment, and the drawing on Red's sixth move.
const char* const STUDY_GAME =
    "[Event \"中炮对屏风马\"]\n[Red \"红方\"]\n[Black \"黑方\"]\n"
    "1.  炮二平五    马８进７\n"
    "2.  马二进三    车９平８ $1 {出车抢先}\n"
    "3.  车一平二    马２进３\n"
    "4.  兵七进一    卒７进１ !?\n"
    "5.  车二进六    炮８平９ ?!\n"
    "6.  车二平三 $1 {[%csl Gg6,Rg7][%cal Gg6g7] 压马，黑方的７路马受攻} 炮９退１\n";

bool Save(QWidget* frame, const QString& path) {
  QTest::qWait(300);  // let the last reports and repaints land
  const QPixmap shot = frame->screen()->grabWindow(frame->winId());
  if (shot.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool SaveSetupDialog(QWidget* frame, const QString& path);
bool SaveGameEnd(CHanborelApp& app, const QString& path);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallQtTranslations(application);
  if (argc != 2) {
    std::fprintf(stderr, "usage: hanborel_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  SetMessageBoxHook([](QWidget*, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  });
  // The game played for one picture makes way for the next one's without a question.
  SetSaveQuestionHook([](QWidget*) { return SaveAnswer::DISCARD; });

  // The engine that analyses beside the built-in one in the study pictures: Tervalo again, as
  // another program.
  EngineList engines;
  EngineConfig second = Tervalo("Tervalo UCI", ProtocolChoice::UCI);
  second.values.insert(QStringLiteral("OwnBook"), QStringLiteral("false"));
  engines.Put(second);
  QString error;
  if (!engines.Save(EngineList::DefaultPath(), &error)) return 1;

  CHanborelApp app;
  if (!app.InitInstance()) return 1;
  CMainFrame* frame = app.Frame();
  frame->resize(1120, 640);
  frame->resizeDocks({frame->InfoPanel()}, {440}, Qt::Horizontal);
  QCursor::setPos(
      frame->screen()->geometry().bottomRight());  // keep the pointer out of the picture
  MakeBookValues values = app.BookValues();
  values.pgn_path = COLLECTION;
  app.MakeBook(values);

  // The book page: the engine answers 炮二平五 from the book (no pondering, whose own book
  // lookups would add their lists).
  app.OnPonder();
  app.OnComputerSide(SIDE_BLACK);
  if (!Click(app, 72, 42) || !WaitForHumanTurn(app)) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(1);
  if (!Save(frame, output.filePath(QStringLiteral("main-window-book.png")))) return 1;

  // The engine page: a few moves into a ten-minute game the engine plays as Red, out of book.
  app.OnNewGame();
  app.OnUseBook();
  app.OnPonder();
  app.SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0});
  app.GameEngine().change_search_limits(
      [&](SearchLimits& limits) { limits.move_time = MOVE_TIME; });
  app.OnComputerSide(SIDE_RED);
  const int black_moves[][2] = {{79, 67}, {19, 27}, {89, 88}};
  for (const auto& [from, to] : black_moves) {
    if (!WaitForHumanTurn(app) || !Click(app, from, to)) return 1;
  }
  if (!WaitForHumanTurn(app)) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(0);
  if (!Save(frame, output.filePath(QStringLiteral("main-window-engine.png")))) return 1;
  app.SetTimeSettings(TimeControlSettings{});

  // The move list: a loaded game, looked at inside its first variation.
  QFile game(QStringLiteral("varied.pgn"));
  if (!game.open(QIODevice::WriteOnly) || game.write(VARIED_GAME) < 0) return 1;
  game.close();
  if (!app.OpenGameFile(game.fileName())) return 1;
  const TreeNode* second_black = game_record->Tree().root();
  for (int i = 0; i < 4; ++i) second_black = second_black->main_child();
  app.ShowRecordNode(second_black->parent->children[1]->main_child());
  frame->InfoPanel()->Tabs()->setCurrentIndex(2);
  if (!Save(frame, output.filePath(QStringLiteral("move-list.png")))) return 1;

  // Analysis in three lines of the position after the game's sixth move.
  app.ShowRecordNode(line_end(game_record->Tree().root()));
  analysis_settings.lines = 3;
  app.OnAnalysisMode();
  frame->InfoPanel()->Tabs()->setCurrentIndex(0);
  QTest::qWait(ANALYSIS_WAIT_MS);
  if (!Save(frame, output.filePath(QStringLiteral("analysis.png")))) return 1;
  app.OnAnalysisMode();

  // Studying a game: symbols and a comment in the list, the move's drawing on the board and
  // two engines' first moves as arrows, in a colour each; then their lines side by side.
  QFile study(QStringLiteral("study.pgn"));
  if (!study.open(QIODevice::WriteOnly) || study.write(STUDY_GAME) < 0) return 1;
  study.close();
  if (!app.OpenGameFile(study.fileName())) return 1;
  app.ShowRecordNode(line_end(game_record->Tree().root())->parent);
  analysis_settings.lines = 2;
  analysis_settings.second_engine = second.name;
  app.OnAnalysisMode();
  frame->InfoPanel()->Tabs()->setCurrentIndex(2);
  QTest::qWait(ANALYSIS_WAIT_MS);
  if (!Save(frame, output.filePath(QStringLiteral("study.png")))) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(0);
  if (!Save(frame, output.filePath(QStringLiteral("study-engines.png")))) return 1;
  app.OnAnalysisMode();
  analysis_settings.second_engine.clear();

  // A reviewed master game: its chart, and the list at the first move marked.
  if (!app.OpenGameFile(REVIEWED_GAME)) return 1;
  analysis_settings.review_depth = REVIEW_DEPTH;
  if (!app.ReviewGame() ||
      !QTest::qWaitFor([&] { return !app.Review()->Running(); }, REVIEW_WAIT_MS)) {
    return 1;
  }
  for (const TreeNode* node = game_record->Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    if (move_symbol_of(node->nags) != 0) {
      app.ShowRecordNode(node);
      break;
    }
  }
  frame->InfoPanel()->Tabs()->setCurrentIndex(2);
  if (!Save(frame, output.filePath(QStringLiteral("review.png"))))
    return 1;  // config.ini keeps no trace of the pictures

  if (!SaveSetupDialog(frame, output.filePath(QStringLiteral("setup.png")))) return 1;
  if (!SaveGameEnd(app, output.filePath(QStringLiteral("game-end.png")))) return 1;
  app.ExitInstance();
  return 0;
}

namespace {

// The set-up dialog: an ending being set up, a Red rook on its way from the palette.
bool SaveSetupDialog(QWidget* frame, const QString& path) {
  CPositionSetupDlg setup(game_record->Board(), SIDE_RED, frame);
  setup.ClearBoard();
  CSetupBoard* board = setup.Board();
  const std::pair<int, int> pieces[] = {
      {40, KING},      {30, ADVISOR},   {41, ADVISOR}, {49, -KING}, {38, -ADVISOR}, {59, -ADVISOR},
      {69, -ELEPHANT}, {47, -ELEPHANT}, {24, KNIGHT},  {75, PAWN},  {17, -ROOK}};
  for (const auto& [square, code] : pieces) {
    board->PlacePiece(square, code);
  }
  setup.show();
  QTest::qWait(300);
  const QPoint from = board->PaletteCentre(ROOK);
  const QPoint to = (board->SquareCentre(13) + board->SquareCentre(24)) / 2;
  for (const auto& [type, point, button, buttons] :
       {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton},
        std::tuple{QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton}}) {
    QMouseEvent event(type, point, board->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(board, &event);
  }
  return Save(&setup, path);
}

// The end of a five-minute game: Black mates whatever Red plays, and the box says so over the
// board.
bool SaveGameEnd(CHanborelApp& app, const QString& path) {
  FenPosition position;
  if (parse_fen("3k5/9/9/8P/9/9/1r7/9/r8/4K4 w", &position) != nullptr) return false;
  GuiBoard board;
  std::copy(std::begin(position.board), std::end(position.board), std::begin(board.squares));
  app.SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 300, 0, 0, 0, 0, 0, 300, 0});
  if (!app.SetUpPosition(board, SIDE_RED)) return false;
  if (app.ComputerPlaysRed()) app.OnComputerSide(SIDE_RED);
  if (!app.ComputerPlaysBlack()) app.OnComputerSide(SIDE_BLACK);
  QTest::qWait(2000);  // some time on Red's clock

  // The real box this time: it is photographed and closed from inside its own event loop.
  SetMessageBoxHook(nullptr);
  bool saved = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    watch.stop();
    QTest::qWait(300);
    const QRect area = app.Frame()->frameGeometry();
    // The screen, not the window alone: the box stands over it.
    const QPixmap shot =
        app.Frame()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    saved = shot.save(path);
    if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    box->close();
  });
  watch.start(100);
  if (!Click(app, 86, 87)) return false;  // the pawn steps on; 车 b3-b0 mates
  return QTest::qWaitFor([&] { return game_record->IsGameOver() && !watch.isActive(); },
                         MOVE_WAIT_MS) &&
         saved;
}

}  // namespace
