// The desktop program. For now a main window that shows the board view; human against human,
// with the engine checking every move.
//
// Development switches:
//   --fen "FEN"         start from the given position instead of the initial one
//   --screenshot FILE   save a picture of the window as the display shows it, then quit

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/board_view.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "engine/board/fen.h"
#include "engine/engine.h"

namespace {

// Makes the FEN's position the start position of every game. Returns false with a message on
// stderr when the text is not a position the engine can play.
bool UseFenPosition(const QString& text, int* side) {
  FenPosition position;
  const char* error = parse_fen(text.toStdString(), &position);
  if (!error) error = position_refusal(position.board, position.side);
  if (error) {
    std::fprintf(stderr, "hanborel: --fen: %s\n", error);
    return false;
  }
  std::memcpy(game_start_position, position.board, sizeof game_start_position);
  set_board(game_start_position);
  *side = position.side;
  return true;
}

class MainWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* event) override {
    // The frame's position but the client's size: that is what move() and resize() take
    // back at the next start, so the window does not grow by its title bar each time.
    SaveWindowSettings(QRect(frameGeometry().topLeft(), size()),
                       QSize(window_settings.info_width, window_settings.info_height));
    QMainWindow::closeEvent(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Hanborel"));

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption fen_option(
      QStringLiteral("fen"), QStringLiteral("Start from this position."), QStringLiteral("FEN"));
  const QCommandLineOption screenshot_option(QStringLiteral("screenshot"),
                                             QStringLiteral("Save the window to FILE and quit."),
                                             QStringLiteral("FILE"));
  parser.addOption(fen_option);
  parser.addOption(screenshot_option);
  parser.process(app);

  LoadSettings();
  if (!engine_initialize()) {
    std::fprintf(stderr, "hanborel: not enough memory for the engine\n");
    return 1;
  }
  int side = SIDE_RED;
  if (parser.isSet(fen_option) && !UseFenPosition(parser.value(fen_option), &side)) return 2;

  MainWindow window;
  window.setWindowTitle(QStringLiteral("Tervalo"));
  auto* view = new CHanborelView(&window);
  window.setCentralWidget(view);
  SoundPlayer sounds;
  view->SetSoundSink(&sounds);

  const QRect rect = MainWindowRect();
  window.resize(rect.size());
  if (window_settings.width > 0 && window_settings.height > 0) window.move(rect.topLeft());

  view->NewGameView();
  view->EnableInput(side == SIDE_RED);
  QObject::connect(view, &CHanborelView::HumanMove, view, [view](GuiMove move) {
    const int mover = move.piece > 0 ? SIDE_RED : SIDE_BLACK;
    make_move_both(engine_move_of(move), mover);
    view->EnableInput(mover != SIDE_RED);
  });

  window.show();
  if (parser.isSet(screenshot_option)) {
    const QString path = parser.value(screenshot_option);
    QTimer::singleShot(1000, &window, [&window, path] {
      const QPixmap shot = window.screen()->grabWindow(window.winId());
      if (!shot.save(path)) std::fprintf(stderr, "hanborel: cannot write %s\n", qPrintable(path));
      window.close();
    });
  }
  const int result = app.exec();
  SaveSettings();
  engine_shutdown();
  return result;
}
