// The game control's side of the game's files: 打开棋局 (with the chooser of a file of several
// games; PGN or XQF), 保存棋局 (PGN in Chinese notation; 另存为 is in save_as.cpp), the recent
// files and files dropped on the window, 棋局信息, the question before a changed game goes, and the
// copy kept against a crash. The window's title and the line above the move list name the game.

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include "app/autosave.h"
#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/dialogs/game_chooser_dialog.h"
#include "app/dialogs/game_info_dialog.h"
#include "app/game_caption.h"
#include "app/game_file_filter.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/save_question.h"
#include "engine/engine.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"

namespace {

const QString PGN_FILTER = QStringLiteral("PGN Files (*.pgn)");
// A change is copied this long after it is made: a game played quickly is not written at every
// move, and a crash loses at most this much of it.
constexpr int AUTOSAVE_DELAY_MS = 1000;

// encodeName gives the path in the file system's 8-bit encoding, so that paths with Chinese names
// reach the std::string readers and writers intact.
std::string FileName(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Its destructor runs on every return path, including the early ones, so the command states are
// refreshed however the handler ends.
struct UiRefresh {
  CHanborelApp* app;
  ~UiRefresh() { app->UpdateCommandUi(); }
};

}  // namespace

// The fields are not zero-padded: 9:05 ends the name in "_9_5.pgn".
QString CHanborelApp::DefaultGameFileName(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return QStringLiteral("%1_%2_%3_%4_%5.pgn")
      .arg(date.year())
      .arg(date.month())
      .arg(date.day())
      .arg(clock.hour())
      .arg(clock.minute());
}

void CHanborelApp::OnFileOpen() {
  const UiRefresh refresh{this};
  // Stops before the dialog when the command is disabled or the user cancels the question about
  // the changed game.
  if (!ReadyToOpenGame()) return;
  QFileDialog dialog(frame_, QStringLiteral("打开棋局"), RememberedFolder(FileFolder::GAMES));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(GAME_FILE_FILTERS);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString path = dialog.selectedFiles().first();
    RememberFolder(FileFolder::GAMES, path);
    OpenGameFile(path);
  }
}

// `game` picks a game in a file of several; any index out of range, such as -1, opens the chooser
// instead. A file of one game ignores it and loads game 0.
bool CHanborelApp::OpenGameFile(const QString& path, int game) {
  const UiRefresh refresh{this};
  GameCollection collection;
  std::string error;
  // The cursor is restored before any message box, so the box is not shown under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);  // a big collection takes seconds to read
  const bool read = ReadGameCollection(FileName(path), &collection, &error);
  QApplication::restoreOverrideCursor();
  if (!read) {
    ShowMessageBox(frame_, QStringLiteral("打开棋谱失败：%1").arg(QString::fromStdString(error)));
    return false;
  }
  const int games = static_cast<int>(collection.games.size());
  int index = 0;
  if (games > 1) {
    index = game;
    if (index < 0 || index >= games) {
      CGameChooserDlg chooser(collection, QFileInfo(path).fileName(), frame_->RecentGame(path),
                              frame_);
      // The game is loaded into the record only after this point, so cancelling the chooser
      // returns before the record is touched.
      if (chooser.exec() != QDialog::Accepted || chooser.Chosen() < 0) return false;
      index = chooser.Chosen();
    }
  }
  const LoadResult result =
      LoadCollectionGame(*game_record, collection, static_cast<size_t>(index));
  if (!result.loaded) {
    ShowMessageBox(frame_, QString::fromStdString(load_message(result)));
    return false;
  }
  // A file of one game gets -1, so that the caption shows no "第 N 局". The path is made absolute so
  // later saves and recent files do not depend on the working folder.
  TakeLoadedGame(QFileInfo(path).absoluteFilePath(), games > 1 ? index : -1);
  // A game that loaded with a stop or with notes is still taken; the message only reports what was
  // skipped.
  if (result.stop != LoadStop::NONE || !result.notes.empty()) {
    ShowMessageBox(frame_, QString::fromStdString(load_message(result)));
  }
  // game_number_ was just set by TakeLoadedGame.
  frame_->AddRecentFile(path, game_number_);
  return true;
}

// With saved false, saved_revision_ is one below the current revision, so GameChanged is true
// whenever the game has a move. A recovered copy then shows "[*]" and is copied again. The caption
// and the autosave come last because both read the fields set before them.
void CHanborelApp::TakeLoadedGame(const QString& file, int number, bool saved) {
  const MoveNode* last = game_record->LastNode();
  view_->ShowPosition(game_record->Board(), last ? gui_move_of(*last) : GuiMove{});
  ResetToHumanGame();
  game_file_ = file;
  game_number_ = number;
  saved_revision_ = saved ? game_record->Revision() : game_record->Revision() - 1;
  ShowGameCaption();
  ScheduleAutosave();
}

void CHanborelApp::OnFileSave() {
  const UiRefresh refresh{this};
  QFileDialog dialog(frame_, QStringLiteral("保存棋局"), RememberedFolder(FileFolder::GAMES));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pgn"));
  dialog.setNameFilter(PGN_FILTER);
  dialog.selectFile(DefaultGameFileName(QDateTime::currentDateTime()));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString path = dialog.selectedFiles().first();
    RememberFolder(FileFolder::GAMES, path);
    SaveGameFile(path);
  }
}

bool CHanborelApp::SaveGameFile(const QString& path, Notation notation) {
  std::string error;
  // The suffix is compared in either case, so "GAME.XQF" is written as XQF; any other suffix, or
  // none, is written as PGN in `notation`.
  const bool xqf = QFileInfo(path).suffix().compare(QLatin1String("xqf"), Qt::CaseInsensitive) == 0;
  const bool saved = xqf ? SaveXqfGame(*game_record, FileName(path), &error)
                         : SaveGame(*game_record, FileName(path), &error, notation);
  if (!saved) {
    ShowMessageBox(frame_,
                   QStringLiteral("创建保存文件失败：%1").arg(QString::fromStdString(error)));
    return false;
  }
  game_file_ = QFileInfo(path).absoluteFilePath();
  // The saved file holds only this game, so no game number is shown any longer.
  game_number_ = -1;
  const bool varied = xqf && game_record->Tree().HasVariations();
  const bool symbols = xqf && game_record->Tree().MainLineHasNags();
  // saved_revision_ is left as it was, so GameChanged stays true and the title keeps its mark; the
  // caption is still refreshed for the new file name.
  if (varied || symbols) {
    // The file holds less than the game: it still counts as changed.
    ShowGameCaption();
    const QString lost = varied && symbols ? QStringLiteral("变着和着法符号")
                         : varied          ? QStringLiteral("变着")
                                           : QStringLiteral("着法符号");
    ShowMessageBox(frame_, QStringLiteral("XQF 文件只保存了主线，%1没有写入").arg(lost));
  } else {
    MarkGameSaved();
  }
  frame_->AddRecentFile(path);
  return true;
}

void CHanborelApp::OnGameInfo() {
  CGameInfoDlg dialog(*game_record, frame_);
  // The tags and result change only when the dialog is accepted.
  if (dialog.exec() == QDialog::Accepted) SetGameInfo(dialog.Tags(), dialog.Result());
}

void CHanborelApp::SetGameInfo(std::vector<GameFileTag> tags, GameResult result) {
  game_record->SetTags(std::move(tags));
  game_record->SetOutcome(GameOutcome{result});
}

// ---- The game's name in the window ----------------------------------------------------------

void CHanborelApp::ShowGameCaption() {
  // Callers may reach this before the frame or the record exists.
  if (frame_ == nullptr || game_record == nullptr) return;
  QString file = QFileInfo(game_file_).fileName();
  // game_number_ counts from zero: index 2 is shown as "（第 3 局）".
  if (game_number_ >= 0) file += QStringLiteral("（第 %1 局）").arg(game_number_ + 1);
  frame_->setWindowTitle(WindowTitle(*game_record, file));
  frame_->setWindowModified(GameChanged());
  frame_->InfoPanel()->SetGameInfo(GameInfoLine(*game_record));
}

void CHanborelApp::ForgetGameFile() {
  game_file_.clear();
  game_number_ = -1;
}

// ---- A changed game -------------------------------------------------------------------------

bool CHanborelApp::GameChanged() const {
  // A game whose main line has no move never counts as changed, whatever its revision, so an empty
  // board is never asked about or copied.
  return game_record->Tree().root()->main_child() != nullptr &&
         game_record->Revision() != saved_revision_;
}

void CHanborelApp::MarkGameSaved() {
  saved_revision_ = game_record->Revision();
  ShowGameCaption();
  ScheduleAutosave();
}

bool CHanborelApp::AskToSaveChangedGame() {
  // True means the caller may go on and drop the current game.
  if (!GameChanged()) return true;
  switch (AskSaveChangedGame(frame_)) {
    case SaveAnswer::DISCARD:
      return true;
    case SaveAnswer::CANCEL:
      return false;
    case SaveAnswer::SAVE:
      OnFileSave();
      // OnFileSave marks the game saved only when a file was written and it holds the whole game.
      // A cancelled dialog, a failed write or an XQF file that lost its variations all leave the
      // game changed, and the caller is then stopped.
      return !GameChanged();  // the save dialog may have been cancelled
  }
  // Reached only for an answer outside the three cases, which is treated as cancelling.
  return false;
}

bool CHanborelApp::ReadyToOpenGame() {
  return CommandState(ID_FILE_OPEN).enabled && AskToSaveChangedGame();
}

// ---- The copy kept against a crash ----------------------------------------------------------

void CHanborelApp::ScheduleAutosave() {
  // autosave_ is null when Autosave::Start failed in OfferLeftGame, and all copying is then off.
  if (!autosave_) return;
  if (!GameChanged()) {
    autosave_timer_->stop();
    autosave_->Clear();
  } else if (!autosave_timer_->isActive()) {
    autosave_timer_->start(AUTOSAVE_DELAY_MS);
  }
}

void CHanborelApp::WriteAutosave() {
  if (!autosave_) return;
  // Stopping the timer lets this be called directly without a second write when the timer would
  // have fired.
  autosave_timer_->stop();
  // A copy that cannot be written keeps the one before; the game itself is untouched.
  if (GameChanged()) {
    autosave_->Write(*game_record);
  } else {
    autosave_->Clear();
  }
}

void CHanborelApp::OfferLeftGame() {
  // Until this runs autosave_ is null and ScheduleAutosave does nothing. The timer is a child of
  // this object and is kept even when Start fails, but it is then never started.
  autosave_ = std::make_unique<Autosave>();
  autosave_timer_ = new QTimer(this);
  autosave_timer_->setSingleShot(true);
  connect(autosave_timer_, &QTimer::timeout, this, &CHanborelApp::WriteAutosave);
  if (!autosave_->Start()) {
    autosave_.reset();
    return;
  }
  const QString left = autosave_->LeftGame();
  if (left.isEmpty()) return;
  const int answer = AskQuestion(
      frame_,
      QStringLiteral("上次 Hanborel 没有正常退出，留下了一盘没有保存的棋局。要恢复这盘棋局吗？"),
      {QStringLiteral("恢复"), QStringLiteral("不恢复")});
  // Answer 0 is the first button, "恢复"; any other answer discards the copy.
  if (answer != 0) {
    autosave_->Clear();
    return;
  }
  const LoadResult result = LoadGame(*game_record, FileName(left));
  if (!result.loaded) {
    ShowMessageBox(frame_, QString::fromStdString(load_message(result)));
    autosave_->Clear();
    return;
  }
  // No file name and saved false: the recovered game shows as changed, and the next
  // ScheduleAutosave writes it again.
  TakeLoadedGame(QString(), -1, false);
}
