// Takes the screenshots of the other-engine windows for the documentation: 引擎赛 after a short
// round robin of three tervalo processes, and 引擎设置 after its handshake. Not a test: run it
// by hand, offscreen,
//   QT_QPA_PLATFORM=offscreen hanborel_engine_screenshots OUTPUT_FOLDER

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/dialogs/engine_edit_dialog.h"
#include "app/message_box.h"
#include "app/tournament_window.h"
#include "engine/engine.h"
#include "test_engines.h"

namespace {

// Bounds both waits below, the engine test in the settings dialog and the whole tournament (300000
// ms is five minutes); when either runs out, main returns 1 and no picture is written.
constexpr int MATCH_WAIT_MS = 300000;
constexpr int ROUNDS = 2;
constexpr int DEPTH = 3;

// Grabs the widget as shown after a short wait and saves it; on failure it prints the path and
// returns false so main can exit with 1.
bool Save(QWidget* window, const QString& path) {
  QTest::qWait(300);  // let the last repaints land
  if (window->grab().save(path)) return true;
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
  // Resolved against the starting folder before the current folder moves to the scratch one, so a
  // relative OUTPUT_FOLDER still points where the user meant.
  const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  QTemporaryDir scratch;
  // Whatever the program writes relative to the current folder, the tournament's PGN included,
  // lands in the temporary folder and goes with it when main returns.
  QDir::setCurrent(scratch.path());
  // Every message the program would show is printed to stderr instead.
  SetMessageBoxHook([](QWidget*, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  });
  initialize_engine_tables();  // the match referee's rules read them

  EngineList engines;
  engines.Put(Tervalo("Tervalo UCCI", ProtocolChoice::UCCI));
  engines.Put(Tervalo("Tervalo UCI", ProtocolChoice::UCI));
  EngineConfig searching = Tervalo("", ProtocolChoice::UCCI);
  searching.name = QStringLiteral("Tervalo 无开局库");
  searching.values.insert(QStringLiteral("usebook"), QStringLiteral("false"));
  engines.Put(searching);

  CEngineEditDlg edit(engines.Engines()[1]);
  edit.show();
  edit.TestEngine();
  // The dialog's test runs asynchronously; the picture is taken only once it reports it has
  // stopped testing.
  if (!QTest::qWaitFor([&] { return !edit.Testing(); }, MATCH_WAIT_MS)) return 1;
  if (!Save(&edit, output.filePath(QStringLiteral("engine-settings.png")))) return 1;
  edit.hide();

  CTournamentWindow tournament(engines);
  auto* entrants = tournament.findChild<QListWidget*>(QStringLiteral("entrants"));
  // Leaves the first row out of the tournament and enters every other row.
  for (int row = 0; row < entrants->count(); ++row)
    entrants->item(row)->setCheckState(row == 0 ? Qt::Unchecked : Qt::Checked);
  tournament.findChild<QSpinBox*>(QStringLiteral("rounds"))->setValue(ROUNDS);
  tournament.findChild<QSpinBox*>(QStringLiteral("depth"))->setValue(DEPTH);
  tournament.findChild<QLineEdit*>(QStringLiteral("pgn"))
      ->setText(QDir::current().filePath(QStringLiteral("tournament.pgn")));
  tournament.show();
  tournament.StartTournament();
  if (!QTest::qWaitFor([&] { return tournament.Runner().Finished(); }, MATCH_WAIT_MS)) return 1;
  // Widens the result columns so their whole text appears in the picture.
  tournament.Games()->resizeColumnsToContents();
  return Save(&tournament, output.filePath(QStringLiteral("tournament.png"))) ? 0 : 1;
}
