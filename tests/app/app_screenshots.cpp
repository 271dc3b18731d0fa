// Takes the screenshots of the program for the documentation: the main window in the middle of
// a game against the computer with the engine page full of principal variations, again with
// the book page listing the book's moves, and a game file with comments and variations on the
// move list page. Not a test: run it on an X display by hand,
//   xvfb-run -a -s "-screen 0 1280x1024x24" hanborel_screenshots OUTPUT_FOLDER
// It works in a scratch folder (config.ini, a book built from the test collection).

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/board_view.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "engine/engine.h"

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int MOVE_WAIT_MS = 60000;
constexpr uint32_t MOVE_TIME = 250;  // hundredths: deep enough for a page of lines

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

bool Save(CMainFrame* frame, const QString& path) {
  QTest::qWait(300);  // let the last reports and repaints land
  const QPixmap shot = frame->screen()->grabWindow(frame->winId());
  if (shot.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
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

  CHanborelApp app;
  if (!app.InitInstance()) return 1;
  CMainFrame* frame = app.Frame();
  frame->resize(1120, 640);
  frame->resizeDocks({frame->InfoPanel()}, {440}, Qt::Horizontal);
  QCursor::setPos(
      frame->screen()->geometry().bottomRight());  // keep the pointer out of the picture
  MakeBookValues values = CHanborelApp::BookValues();
  values.pgn_path = COLLECTION;
  app.MakeBook(values);

  // The book page: the engine answers 炮二平五 from the book (no pondering, whose own book
  // lookups would add their lists).
  app.OnPonder();
  app.OnComputerBlack();
  if (!Click(app, 72, 42) || !WaitForHumanTurn(app)) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(1);
  if (!Save(frame, output.filePath(QStringLiteral("main-window-book.png")))) return 1;

  // The engine page: a few moves into a ten-minute game the engine plays as Red, out of book.
  app.OnNewGame();
  app.OnUseBook();
  app.OnPonder();
  set_time_settings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0});
  change_search_limits([&](SearchLimits& limits) { limits.move_time = MOVE_TIME; });
  app.OnComputerRed();
  const int black_moves[][2] = {{79, 67}, {19, 27}, {89, 88}};
  for (const auto& [from, to] : black_moves) {
    if (!WaitForHumanTurn(app) || !Click(app, from, to)) return 1;
  }
  if (!WaitForHumanTurn(app)) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(0);
  if (!Save(frame, output.filePath(QStringLiteral("main-window-engine.png")))) return 1;
  set_time_settings(TimeControlSettings{});

  // The move list: a loaded game, looked at inside its first variation.
  QFile game(QStringLiteral("varied.pgn"));
  if (!game.open(QIODevice::WriteOnly) || game.write(VARIED_GAME) < 0) return 1;
  game.close();
  if (!app.OpenGameFile(game.fileName())) return 1;
  const TreeNode* second_black = game_record->Tree().root();
  for (int i = 0; i < 4; ++i) second_black = second_black->main_child();
  app.ShowRecordNode(second_black->parent->children[1]->main_child());
  frame->InfoPanel()->Tabs()->setCurrentIndex(2);
  if (!Save(frame, output.filePath(QStringLiteral("move-list.png"))))
    return 1;  // config.ini keeps no trace of the pictures
  app.ExitInstance();
  return 0;
}
