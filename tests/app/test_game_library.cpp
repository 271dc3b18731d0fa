// The game library (棋库) in the program: a damaged library leaves the program starting with
// its board, the 开局浏览 page follows the board and plays the move clicked, the 棋库 window
// filters, searches the position, opens and exports games, 保存到棋库 puts the game in once,
// and an import runs in the background.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include "app/command_ids.h"
#include "app/explorer_page.h"
#include "app/game_table_model.h"
#include "app/ini_file.h"
#include "app/library_control.h"
#include "app/library_window.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "engine/text/text_encoding.h"
#include "game/notation.h"
#include "library/game_facts.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int ANSWER_MS = 20000;

void ChooseLibrary(const QString& path) {
  IniFile ini;
  ini.Load(SettingsPath());
  ini.WriteString(LIBRARY_SECTION, LIBRARY_PATH_KEY, path);
  ini.Save(SettingsPath());
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page has answered the last question it asked.
bool PageAnswered(CExplorerPage* page) {
  return QTest::qWaitFor([&] { return page->Shown().serial == page->Asked(); }, ANSWER_MS);
}

}  // namespace

class TestLibrary : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { messages.clear(); }

  void DamagedLibraryStillStartsTheProgram();
  void ExplorerPageFollowsTheBoardAndPlaysTheMoveClicked();
  void WindowFiltersSearchesOpensAndExports();
  void SaveToLibraryPutsTheGameInOnce();
  void ImportRunsInTheBackground();

 private:
  void StartApp();
  LibraryControl* Library() { return app_->Library(); }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
  QString library_;
};

void TestLibrary::initTestCase() {
  folder_ = EnterScratchFolder();
  library_ = folder_->filePath(QStringLiteral("games.db"));
  initialize_engine_tables();
  GameLibrary library;
  std::string error;
  QVERIFY2(library.Open(library_.toStdString(), GameLibrary::Access::CREATE, &error),
           error.c_str());
  QCOMPARE(import_game_files(library, {COLLECTION.toStdString()}).error, std::string());
}

void TestLibrary::cleanupTestCase() {
  if (app_) app_->ExitInstance();
}

void TestLibrary::StartApp() {
  QVERIFY(StartProgram(app_));
  UseTestLimits();
}

void TestLibrary::DamagedLibraryStillStartsTheProgram() {
  const QString damaged = folder_->filePath(QStringLiteral("damaged.db"));
  QByteArray bytes = FileBytes(library_).left(20000);  // cut short
  {
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  ChooseLibrary(damaged);
  StartApp();
  CExplorerPage* page = Library()->Page();
  QVERIFY(PageAnswered(page));
  QVERIFY2(page->Header()->text().contains(QStringLiteral("不完整")),
           qPrintable(page->Header()->text()));
  QVERIFY(app_->View()->InputEnabled());  // the board is there to play on
  QCOMPARE(FileBytes(damaged), bytes);
  QVERIFY(messages.isEmpty());  // no box stands in the way at start
  EndProgram(app_);

  ChooseLibrary(library_);
  StartApp();
}

void TestLibrary::ExplorerPageFollowsTheBoardAndPlaysTheMoveClicked() {
  CExplorerPage* page = Library()->Page();
  QVERIFY(PageAnswered(page));
  const int all = page->Shown().report.games;
  QVERIFY(all > 900);
  QVERIFY2(page->Header()->text().contains(QString::number(all)),
           qPrintable(page->Header()->text()));
  QTableWidget* moves = page->MovesTable();
  QVERIFY(moves->rowCount() > 3);
  QCOMPARE(moves->item(0, 0)->text(), QStringLiteral("炮二平五"));
  QVERIFY(moves->item(0, 1)->text().toInt() > moves->item(1, 1)->text().toInt());
  QVERIFY(page->GamesTable()->rowCount() > 0);

  // A click on the first move plays it on the board; the page follows.
  const QRect cell = moves->visualItemRect(moves->item(0, 0));
  QTest::mouseClick(moves->viewport(), Qt::LeftButton, {}, cell.center());
  QTRY_COMPARE_WITH_TIMEOUT(game_record->MoveCount(), 1, ANSWER_MS);
  QCOMPARE(game_record->Board().squares[42], static_cast<int8_t>(CANNON));
  QVERIFY(PageAnswered(page));
  QCOMPARE(page->Shown().position.side, SIDE_BLACK);
  QVERIFY(page->Shown().report.games < all);

  // Back at the start, the page answers for the start again; the move is shown, not replayed.
  app_->OnHistoryFirst();
  QVERIFY(PageAnswered(page));
  QCOMPARE(page->Shown().report.games, all);
  QTest::mouseClick(moves->viewport(), Qt::LeftButton, {},
                    moves->visualItemRect(moves->item(0, 0)).center());
  QTRY_VERIFY_WITH_TIMEOUT(game_record->Current() != game_record->Tree().root(), ANSWER_MS);
  QCOMPARE(game_record->Tree().root()->children.size(), size_t{1});
}

void TestLibrary::WindowFiltersSearchesOpensAndExports() {
  app_->OnNewGame();
  app_->Frame()->Action(ID_LIBRARY)->trigger();
  CLibraryWindow* window = Library()->Window();
  QVERIFY(window->isVisible());
  QVERIFY(window->Model()->rowCount() > 900);

  window->PlayerFilter()->setText(QStringLiteral("吕钦"));  // the games write 呂欽
  QVERIFY(window->FindGames());
  const int rows = window->Model()->rowCount();
  QVERIFY(rows > 5);
  for (int row = 0; row < rows; ++row) {
    const GameRow& game = window->Model()->Row(row);
    QVERIFY(search_fold(game.red + game.black).find("吕钦") != std::string::npos);
  }

  // 搜索局面 at the start: every game, as the page counts them.
  window->PlayerFilter()->clear();
  QVERIFY(window->SearchPosition());
  QVERIFY(PageAnswered(Library()->Page()));
  QCOMPARE(window->Model()->rowCount(), Library()->Page()->Shown().report.games);

  // A double click opens the game on the board, at the position searched, with its players and
  // tags; the window no longer names the file opened before.
  QVERIFY(app_->OpenGameFile(QStringLiteral(HANBOREL_TESTDATA "/ccpd/games/game0001.pgn")));
  app_->OnHistoryFirst();
  window->Table()->sortByColumn(GameTableModel::MOVES, Qt::AscendingOrder);
  const int row = 3;
  const GameRow chosen = window->Model()->Row(row);
  emit window->Table()->doubleClicked(window->Model()->index(row, GameTableModel::RED));
  QTRY_VERIFY_WITH_TIMEOUT(!app_->Frame()->windowTitle().contains(QStringLiteral("game0001")),
                           ANSWER_MS);
  QCOMPARE(line_end(game_record->Tree().root())->ply, chosen.plies);
  QCOMPARE(game_record->Current(), game_record->Tree().root());
  QCOMPARE(game_record->Tag("Red"), chosen.red);
  QCOMPARE(game_record->Tag("Event"), chosen.event);
  QVERIFY2(app_->Frame()->windowTitle().startsWith(QString::fromStdString(chosen.red)),
           qPrintable(app_->Frame()->windowTitle()));

  // Two games selected go to one file.
  window->Table()->selectRow(0);
  window->Table()->selectionModel()->select(
      window->Model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QString exported = folder_->filePath(QStringLiteral("two.pgn"));
  QVERIFY(window->ExportSelected(exported));
  const std::string text = decode_game_file(FileBytes(exported).toStdString());
  QCOMPARE(QString::fromStdString(text).count(QStringLiteral("[Red ")), 2);
}

void TestLibrary::SaveToLibraryPutsTheGameInOnce() {
  std::string error;
  const int64_t before = Library()->Library().GameCount(&error);
  app_->OnNewGame();
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_BLACK)));
  app_->Frame()->Action(ID_SAVE_TO_LIBRARY)->trigger();
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages.last().contains(QStringLiteral("已保存到棋库")), qPrintable(messages.last()));
  QCOMPARE(Library()->Library().GameCount(&error), before + 1);
  app_->Frame()->Action(ID_SAVE_TO_LIBRARY)->trigger();
  QVERIFY2(messages.last().contains(QStringLiteral("已有")), qPrintable(messages.last()));
  QCOMPARE(Library()->Library().GameCount(&error), before + 1);

  // The setting is kept in config.ini.
  app_->Frame()->Action(ID_SAVE_FINISHED_TO_LIBRARY)->trigger();
  QVERIFY(Library()->SaveFinishedGames());
  IniFile ini;
  ini.Load(SettingsPath());
  QCOMPARE(ini.ReadInt(LIBRARY_SECTION, LIBRARY_SAVE_FINISHED_KEY), 1);
}

void TestLibrary::ImportRunsInTheBackground() {
  const QString fresh = folder_->filePath(QStringLiteral("fresh.db"));
  QVERIFY(Library()->OpenLibrary(fresh, true));
  QSignalSpy finished(Library(), &LibraryControl::ImportFinished);
  QVERIFY2(Library()->ImportFiles({COLLECTION}), qPrintable(messages.join(QLatin1Char('\n'))));
  QVERIFY(Library()->Importing());
  QVERIFY(app_->View()->InputEnabled());  // the board stays usable meanwhile
  QVERIFY(finished.wait(ANSWER_MS * 3));
  QVERIFY(!Library()->Importing());
  const ImportReport& report = Library()->LastImport();
  QCOMPARE(report.counts.games_read, 1000);
  std::string error;
  QCOMPARE(Library()->Library().GameCount(&error), static_cast<int64_t>(report.counts.added));
  QVERIFY2(messages.last().contains(QStringLiteral("导入 %1 局").arg(report.counts.added)),
           qPrintable(messages.last()));

  // The choice is kept for the next start.
  IniFile ini;
  ini.Load(SettingsPath());
  QCOMPARE(QFileInfo(ini.ReadString(LIBRARY_SECTION, LIBRARY_PATH_KEY)).canonicalFilePath(),
           QFileInfo(fresh).canonicalFilePath());
}

QTEST_MAIN(TestLibrary)
#include "test_game_library.moc"
