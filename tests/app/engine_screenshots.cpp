// Takes the screenshots of the other-engine dialogs for the documentation: 引擎对战 after a
// short match between tervalo in UCCI and tervalo in UCI, and 引擎设置 after its handshake.
// Not a test: run it on an X display by hand,
//   xvfb-run -a -s "-screen 0 1280x1024x24" hanborel_engine_screenshots OUTPUT_FOLDER

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/dialogs/engine_edit_dialog.h"
#include "app/dialogs/match_dialog.h"
#include "app/message_box.h"
#include "engine/engine.h"
#include "test_engines.h"

namespace {

constexpr int MATCH_WAIT_MS = 300000;
constexpr int GAMES = 6;
constexpr int DEPTH = 3;

bool Save(QWidget* window, const QString& path) {
  QTest::qWait(300);  // let the last repaints land
  const QPixmap shot = window->screen()->grabWindow(window->winId());
  if (shot.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: hanborel_engine_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  SetMessageBoxHook([](QWidget*, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  });
  initialize_engine_tables();  // the match referee's rules read them

  EngineList engines;
  engines.Put(Tervalo("Tervalo UCCI", ProtocolChoice::UCCI));
  engines.Put(Tervalo("Tervalo UCI", ProtocolChoice::UCI));

  CEngineEditDlg edit(engines.Engines()[1]);
  edit.show();
  edit.TestEngine();
  if (!QTest::qWaitFor([&] { return !edit.Testing(); }, MATCH_WAIT_MS)) return 1;
  if (!Save(&edit, output.filePath(QStringLiteral("engine-settings.png")))) return 1;
  edit.hide();

  CMatchDlg match(engines);
  match.Engine(0)->setCurrentIndex(1);
  match.Engine(1)->setCurrentIndex(2);
  match.Games()->setValue(GAMES);
  match.Depth()->setValue(DEPTH);
  match.PgnPath()->setText(QDir::current().filePath(QStringLiteral("match.pgn")));
  match.show();
  match.StartMatch();
  if (!QTest::qWaitFor([&] { return match.Runner()->Finished(); }, MATCH_WAIT_MS)) return 1;
  return Save(&match, output.filePath(QStringLiteral("engine-match.png"))) ? 0 : 1;
}
