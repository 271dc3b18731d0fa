// Hanborel, the desktop program: play Xiangqi against the Tervalo engine.
//
//   hanborel [switches] [FILE]    opens the game file FILE (PGN or XQF) at start
//
// Switches:
//   --fen "FEN"         start from the given position instead of the initial one
//   --depth N           the engine searches at most N plies (quick games, tests)
//   --nodes N           the engine stops each search after about N nodes
//   --screenshot FILE   save a picture of the main window as the display shows it, then quit

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/art_cache.h"
#include "app/hanborel_app.h"
#include "app/icons.h"
#include "app/main_frame.h"
#include "app/qt_translations.h"
#include "app/startup_file.h"
#include "engine/board/fen.h"
#include "engine/engine.h"

namespace {

constexpr int SCREENSHOT_DELAY_MS = 1000;

// Makes the FEN's position the start position of every game. Returns false with a message on
// stderr when the text is not a position the engine can play.
bool UseFenPosition(Engine& engine, const QString& text, int* side) {
  FenPosition position;
  const char* error = parse_fen(text.toStdString(), &position);
  if (!error) error = position_refusal(position.board, position.side);
  if (error) {
    std::fprintf(stderr, "hanborel: --fen: %s\n", error);
    return false;
  }
  engine.set_game_start_position(position.board);
  engine.set_board(position.board);
  *side = position.side;
  return true;
}

// A positive count from a switch's value; false with a message on stderr otherwise.
bool ReadCount(const QCommandLineParser& parser, const QCommandLineOption& option,
               long long* value) {
  bool ok = false;
  *value = parser.value(option).toLongLong(&ok);
  if (ok && *value > 0) return true;
  std::fprintf(stderr, "hanborel: --%s needs a positive number\n",
               qPrintable(option.names().first()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Hanborel"));
  QApplication::setWindowIcon(ApplicationIcon());
  InstallQtTranslations(application);
  EnableArtDiskCache(ArtCacheFolderForThisBuild());

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption fen_option(
      QStringLiteral("fen"), QStringLiteral("Start from this position."), QStringLiteral("FEN"));
  const QCommandLineOption depth_option(
      QStringLiteral("depth"), QStringLiteral("Search at most N plies."), QStringLiteral("N"));
  const QCommandLineOption nodes_option(QStringLiteral("nodes"),
                                        QStringLiteral("Stop each search after about N nodes."),
                                        QStringLiteral("N"));
  const QCommandLineOption screenshot_option(QStringLiteral("screenshot"),
                                             QStringLiteral("Save the window to FILE and quit."),
                                             QStringLiteral("FILE"));
  parser.addOptions({fen_option, depth_option, nodes_option, screenshot_option});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A game file to open."),
                               QStringLiteral("[FILE.pgn|FILE.xqf]"));
  parser.process(application);

  long long depth = 0, nodes = 0;
  if (parser.isSet(depth_option) && !ReadCount(parser, depth_option, &depth)) return 2;
  if (parser.isSet(nodes_option) && !ReadCount(parser, nodes_option, &nodes)) return 2;

  CHanborelApp hanborel;
  Engine& engine = hanborel.GameEngine();
  int side = SIDE_RED;
  if (parser.isSet(fen_option)) {
    // The position is checked by the engine's rules.
    if (!engine.ready()) {
      std::fprintf(stderr, "hanborel: not enough memory for the engine\n");
      return 1;
    }
    if (!UseFenPosition(engine, parser.value(fen_option), &side)) return 2;
  }
  engine.change_search_limits([&](SearchLimits& limits) {
    if (depth > 0) limits.depth = static_cast<int>(std::min<long long>(depth, MAX_ITERATIONS));
    if (nodes > 0) limits.nodes = static_cast<uint64_t>(nodes);
  });
  if (!hanborel.InitInstance(side)) return 1;
  OpenStartupFile(hanborel, parser.positionalArguments());

  CMainFrame* frame = hanborel.Frame();
  if (parser.isSet(screenshot_option)) {
    const QString path = parser.value(screenshot_option);
    QTimer::singleShot(SCREENSHOT_DELAY_MS, frame, [frame, path] {
      const QPixmap shot = frame->screen()->grabWindow(frame->winId());
      if (!shot.save(path)) std::fprintf(stderr, "hanborel: cannot write %s\n", qPrintable(path));
      frame->close();
    });
  }
  const int result = application.exec();
  hanborel.ExitInstance();
  return result;
}
