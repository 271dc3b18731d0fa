// The game control's side of the 编辑 menu: the shown position as FEN and the game as text to
// the clipboard, a position or game pasted from it, and a position set up by hand. A pasted
// game or a set-up position replaces the game as a loaded file does: two humans at the board,
// the side to move to move.

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/dialogs/position_setup_dialog.h"
#include "app/hanborel_app.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "engine/engine.h"
#include "engine/text/text_encoding.h"
#include "game/pasted_text.h"
#include "game/pgn_file.h"
#include "game/position_fen.h"

namespace {

struct UiRefresh {
  CHanborelApp* app;
  ~UiRefresh() { app->UpdateCommandUi(); }
};

// The clipboard's text as bytes: the raw bytes when they are no UTF-8 (a GBK or Big5 text that
// another program put there, which the game reader decodes), else the text.
QByteArray ClipboardBytes() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime == nullptr) return QByteArray();
  const QByteArray raw = mime->data(QStringLiteral("text/plain"));
  if (!raw.isEmpty() && !is_valid_utf8(std::string_view(raw.constData(), raw.size()))) return raw;
  return mime->text().toUtf8();
}

}  // namespace

void CHanborelApp::ConnectEdit() {
  using Handler = void (CHanborelApp::*)();
  static constexpr std::pair<int, Handler> handlers[] = {
      {ID_COPY_POSITION, &CHanborelApp::OnCopyPosition},
      {ID_COPY_GAME, &CHanborelApp::OnCopyGame},
      {ID_EDIT_PASTE, &CHanborelApp::OnPaste},
      {ID_POSITION_SETUP, &CHanborelApp::OnPositionSetup},
  };
  for (const auto& [command, handler] : handlers) {
    connect(frame_->Action(command), &QAction::triggered, this,
            [this, handler] { (this->*handler)(); });
  }
  // The clipboard keys act on the board; where the info panel has the keyboard (text selected
  // on the engine page), they copy text as everywhere else. The board has the keyboard from
  // the start and takes it back when clicked.
  for (int command : {ID_COPY_POSITION, ID_COPY_GAME, ID_EDIT_PASTE}) {
    QAction* action = frame_->Action(command);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view_->addAction(action);
  }
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->setFocus();
}

void CHanborelApp::UpdateEditCommandUi() {
  for (int command : {ID_EDIT_PASTE, ID_POSITION_SETUP}) {
    frame_->Action(command)->setEnabled(CommandState(command).enabled);
  }
}

void CHanborelApp::OnCopyPosition() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(position_fen(*game_record)));
}

void CHanborelApp::OnCopyGame() {
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyy.M.d"));
  const std::string text = GameFileText(*game_record, date.toStdString(), display_notation);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void CHanborelApp::OnPaste() {
  const UiRefresh refresh{this};
  if (!CommandState(ID_EDIT_PASTE).enabled || !AskToSaveChangedGame()) return;
  PasteText(ClipboardBytes());
}

bool CHanborelApp::PasteText(const QByteArray& bytes) {
  const UiRefresh refresh{this};
  if (!CommandState(ID_EDIT_PASTE).enabled) return false;
  const LoadResult result =
      LoadPastedText(*game_record, std::string_view(bytes.constData(), bytes.size()));
  if (!result.loaded) {
    ShowMessageBox(frame_,
                   QStringLiteral("粘贴失败：%1").arg(QString::fromStdString(result.error)));
    return false;
  }
  TakeLoadedGame(QString(), -1);  // it is at hand on the clipboard, as a loaded game is in its file
  if (result.stop != LoadStop::NONE) {
    ShowMessageBox(frame_, QString::fromStdString(load_message(result)));
  }
  return true;
}

void CHanborelApp::OnPositionSetup() {
  const UiRefresh refresh{this};
  if (!CommandState(ID_POSITION_SETUP).enabled || !AskToSaveChangedGame()) return;
  CPositionSetupDlg dialog(game_record->Board(), game_record->SideToMove(), frame_);
  if (dialog.exec() == QDialog::Accepted) SetUpPosition(dialog.Position(), dialog.Side());
}

bool CHanborelApp::SetUpPosition(const GuiBoard& board, int side) {
  const UiRefresh refresh{this};
  if (!CommandState(ID_POSITION_SETUP).enabled) return false;
  const QString refusal = SetupRefusal(board, side);
  if (!refusal.isEmpty()) {
    ShowMessageBox(frame_, refusal);
    return false;
  }
  // Every later new game starts from it too, as after loading a game with a FEN tag.
  engine_->set_game_start_position(board.squares);
  game_record->NewGame(side);
  NewGameRoutine();
  MarkGameSaved();
  // A side set up without a legal move has lost already.
  if (engine_->game_status(side) != GameStatus::PLAYING) game_record->MarkGameOver();
  return true;
}
