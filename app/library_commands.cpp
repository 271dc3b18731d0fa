// The game control's part in the game library (棋库): opening a library game on the board and
// playing or showing a move chosen on the explorer page.
#include <cstring>

#include "app/board_view.h"
#include "app/hanborel_app.h"
#include "app/library_control.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "engine/engine.h"
#include "game/pgn_file.h"

namespace {

// The main line's first move after which the board is `position`; the root when the game
// starts there, nullptr when the main line never passes through it.
const TreeNode* node_at(const GameRecord& record, const LibraryPosition& position) {
  GuiBoard board = record.Moves().start();
  int side = record.FirstSide();
  const auto here = [&] {
    return side == position.side &&
           std::memcmp(board.squares, position.board.squares, BOARD_SQUARES) == 0;
  };
  if (here()) {
    return record.Tree().root();
  }
  for (const TreeNode* node = record.Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    board.squares[node->move.from] = 0;
    board.squares[node->move.to] = node->move.piece;
    side ^= 1;
    if (here()) {
      return node;
    }
  }
  return nullptr;
}

}  // namespace

bool CHanborelApp::OpenLibraryGame(const std::string& text, const LibraryPosition* stop_at) {
  if (!ReadyToOpenGame()) {
    return false;
  }
  const LoadResult result = LoadGameText(*game_record, text);
  if (!result.loaded) {
    ShowMessageBox(frame_, QString::fromStdString(load_message(result)));
    return false;
  }
  TakeLoadedGame(QString(), -1);  // it is at hand in the library, as a loaded game is in its file
  if (stop_at != nullptr) {
    const TreeNode* node = node_at(*game_record, *stop_at);
    if (node != nullptr && node != game_record->Current()) {
      ShowRecordNode(node);
    }
  }
  UpdateCommandUi();
  return true;
}

void CHanborelApp::PlayOrShowMove(GuiMove move) {
  if (!game_record || think_exists_) {
    return;
  }
  for (const auto& child : game_record->Current()->children) {
    if (child->move.from == move.from && child->move.to == move.to) {
      ShowRecordNode(child.get());
      return;
    }
  }
  const int side = game_record->SideToMove();
  if (!view_->InputEnabled() ||
      engine_->check_human_move(side, engine_move_of(move)) == MoveVerdict::ILLEGAL) {
    return;
  }
  GuiBoard after = game_record->Board();
  after.squares[move.from] = 0;
  after.squares[move.to] = move.piece;
  view_->ShowPosition(after, move);
  OnHumanMove(move);
}
