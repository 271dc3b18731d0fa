// Takes the screenshots of the program for the documentation: the main window in the middle of
// a game against the computer with the engine page full of principal variations, and again
// with the book page listing the book's moves. Not a test: run it on an X display by hand,
//   xvfb-run -a -s "-screen 0 1280x1024x24" hanborel_screenshots OUTPUT_FOLDER
// It works in a scratch folder (config.ini, a book built from the test collection).

#include <QApplication>
#include <QCursor>
#include <QDir>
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
  time_settings = TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0};
  search_limits.move_time = MOVE_TIME;
  app.OnComputerRed();
  const int black_moves[][2] = {{79, 67}, {19, 27}, {89, 88}};
  for (const auto& [from, to] : black_moves) {
    if (!WaitForHumanTurn(app) || !Click(app, from, to)) return 1;
  }
  if (!WaitForHumanTurn(app)) return 1;
  frame->InfoPanel()->Tabs()->setCurrentIndex(0);
  if (!Save(frame, output.filePath(QStringLiteral("main-window-engine.png")))) return 1;
  time_settings = TimeControlSettings{};  // config.ini keeps no trace of the pictures
  app.ExitInstance();
  return 0;
}
