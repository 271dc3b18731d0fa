/*
 * Links the game library to the main window: the explorer tab added to the info panel, the library
 * window, the library actions and the settings file. library_ serves the GUI thread; Open tries a
 * separate GameLibrary first, so a failed open leaves the current library in use and puts the
 * error in problem_. Saving runs on the GUI thread inside one import transaction. Importing runs
 * on import_thread_ with its own GameLibrary and reports back through queued calls. importing_
 * blocks switching libraries, saving and starting another import until ImportDone joins the
 * thread.
 */
#include "app/library_control.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTabWidget>

#include "app/command_ids.h"
#include "app/explorer_page.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/ini_file.h"
#include "app/library_window.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/settings.h"
#include "engine/engine.h"
#include "game/game_record.h"
#include "game/pgn_file.h"

namespace {

// With 25 skipped games, ImportDone lists 20 and then an ellipsis; with exactly 20, it lists all
// of them and adds no ellipsis.
constexpr int REPORT_LINES = 20;  // skipped games named in the import's box
// The progress bar runs from 0 to this value, and the bytes read are scaled onto it.
constexpr int PROGRESS_STEPS = 1000;

}  // namespace

LibraryControl::LibraryControl(CHanborelApp* app, CMainFrame* frame)
    : app_(app), frame_(frame), page_(new CExplorerPage(frame->InfoPanel()->Tabs())) {
  frame_->InfoPanel()->Tabs()->addTab(page_, QStringLiteral("开局浏览"));
  connect(page_, &CExplorerPage::MoveChosen, app_, &CHanborelApp::PlayOrShowMove);
  // The game opens at the position shown on the board; the signal's second argument is ignored.
  connect(page_, &CExplorerPage::GameChosen, this, [this](qint64 id, int) { OpenGame(id, true); });
  connect(frame_->Action(ID_LIBRARY), &QAction::triggered, this, &LibraryControl::ShowWindow);
  connect(frame_->Action(ID_SAVE_TO_LIBRARY), &QAction::triggered, this,
          [this] { SaveCurrentGame(false); });
  QAction* save_finished = frame_->Action(ID_SAVE_FINISHED_TO_LIBRARY);
  connect(save_finished, &QAction::toggled, this, &LibraryControl::SetSaveFinishedGames);

  IniFile ini;
  ini.Load(SettingsPath());
  // Any nonzero value turns saving finished games on; a missing key reads as 0, which is off.
  save_finished_ = ini.ReadInt(LIBRARY_SECTION, LIBRARY_SAVE_FINISHED_KEY) != 0;
  save_finished->setChecked(save_finished_);
  const QString chosen = ini.ReadString(LIBRARY_SECTION, LIBRARY_PATH_KEY);
  // The user's library when they chose one; the bundled one otherwise. Either may fail to
  // open: the program goes on without a library and says why.
  if (!chosen.isEmpty()) {
    // remember is false, so opening the library at startup does not rewrite the settings.
    Open(chosen, GameLibrary::Access::READ_WRITE, false);
  } else if (!BundledLibraryPath().isEmpty()) {
    Open(BundledLibraryPath(), GameLibrary::Access::READ_ONLY, false);
  } else {
    problem_ = QStringLiteral("没有找到自带棋库 %1").arg(QString::fromLatin1(BUNDLED_LIBRARY_NAME));
    page_->SetLibrary(QString(), problem_);
  }
  PositionChanged();
}

LibraryControl::~LibraryControl() {
  // options.cancel points at this flag, so setting it asks a running import to stop; the join
  // keeps the thread from outliving this object.
  cancel_import_ = true;
  if (import_thread_.joinable()) {
    import_thread_.join();
  }
}

QString LibraryControl::BundledLibraryPath() {
  const QDir program(QCoreApplication::applicationDirPath());
  // The file next to the executable is tried first, then the one in ../share/hanborel/; the first
  // existing file is returned as an absolute path.
  for (const QString& candidate : {program.filePath(QString::fromLatin1(BUNDLED_LIBRARY_NAME)),
                                   program.filePath(QStringLiteral("../share/hanborel/") +
                                                    QString::fromLatin1(BUNDLED_LIBRARY_NAME))}) {
    if (QFileInfo(candidate).isFile()) {
      return QFileInfo(candidate).absoluteFilePath();
    }
  }
  return QString();
}

CLibraryWindow* LibraryControl::Window() {
  if (window_ == nullptr) {
    window_ = new CLibraryWindow(this, frame_);
  }
  return window_;
}

void LibraryControl::ShowWindow() {
  CLibraryWindow* window = Window();
  window->show();
  window->raise();
  window->activateWindow();
}

bool LibraryControl::Open(const QString& path, GameLibrary::Access access, bool remember) {
  std::string error;
  GameLibrary opened;
  // The trial open is made on a separate object. On failure library_ is left untouched, and the
  // page shows the error only when no library is open.
  if (!opened.Open(path.toStdString(), access, &error)) {
    problem_ = QString::fromStdString(error);
    if (!library_.IsOpen()) {
      page_->SetLibrary(QString(), problem_);
    }
    return false;
  }
  opened.Close();
  // Only the trial open is asked to CREATE; library_ then opens the same path for reading and
  // writing.
  library_.Open(path.toStdString(),
                access == GameLibrary::Access::CREATE ? GameLibrary::Access::READ_WRITE : access,
                &error);
  problem_.clear();
  if (remember) {
    // The bundled library is saved as an empty value, so the next start looks it up again; any
    // other path is saved in absolute form.
    WriteSetting(LIBRARY_PATH_KEY,
                 path == BundledLibraryPath() ? QString() : QFileInfo(path).absoluteFilePath());
  }
  LibraryChanged();
  return true;
}

bool LibraryControl::OpenLibrary(const QString& path, bool create) {
  if (importing_) {
    ShowMessageBox(Window(), QStringLiteral("正在导入棋谱，请等导入结束再换棋库"));
    return false;
  }
  if (!Open(path, create ? GameLibrary::Access::CREATE : GameLibrary::Access::READ_WRITE, true)) {
    ShowMessageBox(window_ != nullptr ? static_cast<QWidget*>(window_) : frame_, problem_);
    return false;
  }
  return true;
}

bool LibraryControl::OpenBundledLibrary() {
  const QString path = BundledLibraryPath();
  if (path.isEmpty()) {
    ShowMessageBox(
        Window(),
        QStringLiteral("没有找到自带棋库 %1").arg(QString::fromLatin1(BUNDLED_LIBRARY_NAME)));
    return false;
  }
  // importing_ is tested first, so no open is tried during an import, and the message says which
  // of the two checks failed.
  if (importing_ || !Open(path, GameLibrary::Access::READ_ONLY, true)) {
    ShowMessageBox(Window(),
                   importing_ ? QStringLiteral("正在导入棋谱，请等导入结束再换棋库") : problem_);
    return false;
  }
  return true;
}

void LibraryControl::LibraryChanged() {
  page_->SetLibrary(QString::fromStdString(library_.Path()), problem_);
  if (window_ != nullptr) {
    window_->LibraryChanged();
  }
}

LibraryPosition LibraryControl::ShownPosition() const {
  LibraryPosition position;
  position.board = game_record->Board();
  position.side = game_record->SideToMove();
  return position;
}

void LibraryControl::PositionChanged() {
  const LibraryPosition position = ShownPosition();
  page_->ShowPosition(position.board, position.side);
}

bool LibraryControl::OpenGame(int64_t id, bool at_shown_position) {
  std::string text;
  std::string error;
  if (!library_.GameText(id, &text, &error)) {
    ShowMessageBox(frame_, QString::fromStdString(error));
    return false;
  }
  const LibraryPosition position = ShownPosition();
  return app_->OpenLibraryGame(text, at_shown_position ? &position : nullptr);
}

bool LibraryControl::SaveCurrentGame(bool quiet) {
  QWidget* parent = frame_;
  if (!library_.IsOpen()) {
    ShowMessageBox(parent, problem_.isEmpty() ? QStringLiteral("没有打开棋库") : problem_);
    return false;
  }
  if (library_.IsReadOnly()) {
    ShowMessageBox(parent, QStringLiteral("棋库 %1 是只读的：请在棋库窗口新建或打开自己的棋库")
                               .arg(QString::fromStdString(library_.Path())));
    return false;
  }
  if (importing_) {
    ShowMessageBox(parent, QStringLiteral("正在导入棋谱，请等导入结束再保存"));
    return false;
  }
  // Today's date goes into the game text in yyyy.M.d form. Reading back the main line supplies the
  // tags, start position, first side and moves; the full text is kept only when the game has
  // annotations.
  const std::string text = GameFileText(
      *game_record, QDate::currentDate().toString(QStringLiteral("yyyy.M.d")).toStdString());
  MainLineReader reader;
  GameMainLine line = reader.Read(text);
  LibraryGame game;
  game.tags = std::move(line.tags);
  game.start = line.start;
  game.first_side = line.first_side;
  game.moves = std::move(line.moves);
  if (line.annotated) {
    game.text = text;
  }
  game.source = "Hanborel";
  std::string error;
  AddOutcome outcome = AddOutcome::FAILED;
  // The game is added inside an import transaction. A failed add or a failed commit rolls back and
  // counts as FAILED; DUPLICATE counts as success.
  if (library_.BeginImport(&error)) {
    outcome = library_.AddGame(game, &error);
    if (outcome == AddOutcome::FAILED || !library_.CommitImport(&error)) {
      library_.RollbackImport();
      outcome = AddOutcome::FAILED;
    }
  }
  if (outcome == AddOutcome::FAILED) {
    ShowMessageBox(parent, QStringLiteral("保存到棋库失败：%1").arg(QString::fromStdString(error)));
    return false;
  }
  page_->Refresh();
  if (window_ != nullptr && window_->isVisible()) {
    // The window's search results are refreshed only while the window is visible.
    window_->FindGames();
  }
  if (!quiet) {
    ShowMessageBox(
        parent,
        outcome == AddOutcome::DUPLICATE
            ? QStringLiteral("棋库中已有这局棋")
            : QStringLiteral("已保存到棋库 %1").arg(QString::fromStdString(library_.Path())));
  }
  return true;
}

void LibraryControl::GameFinished() {
  // Auto-saving needs the option on, a finished game and a writable open library with no import
  // running; quiet suppresses the confirmation box.
  if (save_finished_ && game_record->IsGameOver() && library_.IsOpen() && !library_.IsReadOnly() &&
      !importing_) {
    SaveCurrentGame(true);
  }
}

void LibraryControl::SetSaveFinishedGames(bool on) {
  // The guard ends the loop between setChecked and the toggled signal that calls this method.
  if (on == save_finished_) {
    return;
  }
  save_finished_ = on;
  frame_->Action(ID_SAVE_FINISHED_TO_LIBRARY)->setChecked(on);
  WriteSetting(LIBRARY_SAVE_FINISHED_KEY, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The file is read again before each write, so keys written elsewhere since the last read are
// kept.
void LibraryControl::WriteSetting(const char* key, const QString& value) {
  IniFile ini;
  ini.Load(SettingsPath());
  ini.WriteString(LIBRARY_SECTION, key, value);
  ini.Save(SettingsPath());
}

bool LibraryControl::ImportFiles(const QStringList& files) {
  QWidget* parent = Window();
  if (importing_) {
    ShowMessageBox(parent, QStringLiteral("正在导入棋谱"));
    return false;
  }
  if (!library_.IsOpen() || library_.IsReadOnly()) {
    ShowMessageBox(parent, library_.IsOpen()
                               ? QStringLiteral("棋库 %1 是只读的：请新建或打开自己的棋库再导入")
                                     .arg(QString::fromStdString(library_.Path()))
                               : QStringLiteral("没有打开棋库"));
    return false;
  }
  std::vector<std::string> paths;
  for (const QString& file : files) {
    paths.push_back(file.toStdString());
  }
  // Both flags are set before the thread starts, so the thread never sees a stale cancel request.
  importing_ = true;
  cancel_import_ = false;
  progress_ = new QProgressDialog(QStringLiteral("正在导入棋谱..."), QStringLiteral("取消"), 0,
                                  PROGRESS_STEPS, parent);
  progress_->setObjectName(QStringLiteral("importProgress"));
  progress_->setWindowTitle(QStringLiteral("导入棋谱"));
  // With a minimum duration of 0 the dialog shows at once. With auto close and auto reset off, it
  // stays up when the bar is full, until ImportDone deletes it.
  progress_->setMinimumDuration(0);
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  // Cancel only sets the flag; the dialog stays open until ImportDone.
  connect(progress_, &QProgressDialog::canceled, this, [this] { cancel_import_ = true; });
  progress_->show();
  // The path is copied so the thread can open its own GameLibrary; library_ is never used from the
  // worker thread.
  const std::string path = library_.Path();
  import_thread_ = std::thread([this, path, paths] {
    GameLibrary library;
    ImportReport report;
    if (library.Open(path, GameLibrary::Access::READ_WRITE, &report.error)) {
      ImportOptions options;
      options.cancel = &cancel_import_;
      options.progress = [this](const ImportProgress& counts) {
        // Example: 3,000,000 of 12,000,000 bytes read gives step 250 of 1000; an unknown total
        // gives 0.
        const int step =
            counts.bytes_total > 0
                ? static_cast<int>(counts.bytes_done * PROGRESS_STEPS / counts.bytes_total)
                : 0;
        const QString text = QStringLiteral("已读 %1 局：导入 %2，重复 %3，跳过 %4")
                                 .arg(counts.games_read)
                                 .arg(counts.added)
                                 .arg(counts.duplicates)
                                 .arg(counts.skipped);
        // The callback runs on the worker thread, so widget updates are queued to the GUI thread,
        // and an update is skipped once the dialog is gone.
        QMetaObject::invokeMethod(
            this,
            [this, step, text] {
              if (progress_ != nullptr) {
                progress_->setValue(step);
                progress_->setLabelText(text);
              }
            },
            Qt::QueuedConnection);
      };
      report = import_game_files(library, paths, options);
    }
    // The report is copied into the queued call. When the open fails, report.error carries the
    // reason and still reaches ImportDone.
    QMetaObject::invokeMethod(
        this,
        [this, report] {
          last_import_ = report;
          ImportDone();
        },
        Qt::QueuedConnection);
  });
  return true;
}

void LibraryControl::ImportDone() {
  // The thread posts this call as its last action, so the join returns promptly.
  import_thread_.join();
  importing_ = false;
  delete progress_;
  progress_ = nullptr;
  QString text = QString::fromStdString(import_summary(last_import_));
  int listed = 0;
  for (const SkippedGame& skipped : last_import_.skipped) {
    if (listed++ == REPORT_LINES) {
      text += QStringLiteral("\n……");
      break;
    }
    // A positive number names the game within the file; otherwise the reason applies to the whole
    // file.
    text += skipped.number > 0 ? QStringLiteral("\n%1 第 %2 局：%3")
                                     .arg(QString::fromStdString(skipped.file))
                                     .arg(skipped.number)
                                     .arg(QString::fromStdString(skipped.reason))
                               : QStringLiteral("\n%1：%2")
                                     .arg(QString::fromStdString(skipped.file),
                                          QString::fromStdString(skipped.reason));
  }
  page_->Refresh();
  if (window_ != nullptr) {
    window_->FindGames();
  }
  ShowMessageBox(window_ != nullptr ? static_cast<QWidget*>(window_) : frame_, text);
  emit ImportFinished();
}
