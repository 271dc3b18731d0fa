// Takes the screenshots of the game library (棋库) for the documentation: the main window with
// the 开局浏览 page a few moves into a game, and the 棋库 window listing a player's games. Not a
// test: run it by hand, offscreen,
//   QT_QPA_PLATFORM=offscreen hanborel_library_screenshots OUTPUT_FOLDER [LIBRARY]
// LIBRARY is a library file to show (the build's bundled build/app/library.db, say); without
// one, a library is made from the test collection in a scratch folder.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/explorer_page.h"
#include "app/game_table_model.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/ini_file.h"
#include "app/library_control.h"
#include "app/library_window.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/qt_translations.h"
#include "app/save_question.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "library/library_import.h"

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int ANSWER_MS = 20000;

bool Save(QWidget* widget, const QString& path) {
  QTest::qWait(300);  // let the last answers and repaints land
  if (widget->grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool Answered(CExplorerPage* page) {
  return QTest::qWaitFor([&] { return page->Shown().serial == page->Asked(); }, ANSWER_MS);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallQtTranslations(application);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: hanborel_library_screenshots OUTPUT_FOLDER [LIBRARY]\n");
    return 2;
  }
  const QDir output(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  QString library =
      argc == 3 ? QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2])) : QString();
  QTemporaryDir scratch;
  QDir::setCurrent(scratch.path());
  SetMessageBoxHook([](QWidget*, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  });
  // The game played for one picture makes way for the next one's without a question.
  SetSaveQuestionHook([](QWidget*) { return SaveAnswer::DISCARD; });
  if (library.isEmpty()) {
    initialize_engine_tables();
    library = scratch.filePath(QStringLiteral("games.db"));
    GameLibrary made;
    std::string error;
    if (!made.Open(library.toStdString(), GameLibrary::Access::CREATE, &error) ||
        !import_game_files(made, {COLLECTION.toStdString()}).error.empty()) {
      std::fprintf(stderr, "cannot make a library: %s\n", error.c_str());
      return 1;
    }
  }
  IniFile ini;
  ini.WriteString(LIBRARY_SECTION, LIBRARY_PATH_KEY, library);
  ini.Save(SettingsPath());

  CHanborelApp app;
  if (!app.InitInstance()) return 1;
  CMainFrame* frame = app.Frame();
  frame->resize(1180, 660);
  frame->resizeDocks({frame->InfoPanel()}, {500}, Qt::Horizontal);
  LibraryControl* control = app.Library();
  CExplorerPage* page = control->Page();
  frame->InfoPanel()->Tabs()->setCurrentWidget(page);

  // Three moves of the most played line: 中炮 against 屏风马.
  for (int ply = 0; ply < 3; ++ply) {
    if (!Answered(page) || page->Shown().report.moves.empty()) return 1;
    const ExplorerMove& move = page->Shown().report.moves.front();
    const GuiBoard& board = game_record->Board();
    app.PlayOrShowMove(GuiMove{board.squares[move.from], board.squares[move.to],
                               static_cast<int8_t>(move.from), static_cast<int8_t>(move.to)});
  }
  if (!Answered(page) || !Save(frame, output.filePath(QStringLiteral("library-explorer.png"))))
    return 1;

  CLibraryWindow* window = control->Window();
  window->resize(1100, 560);
  window->show();
  window->PlayerFilter()->setText(QStringLiteral("吕钦"));
  window->FindGames();
  window->Table()->sortByColumn(GameTableModel::DATE, Qt::DescendingOrder);
  window->Table()->selectRow(0);
  if (!Save(window, output.filePath(QStringLiteral("library-window.png")))) return 1;
  app.ExitInstance();
  return 0;
}
