// The game control's side of the move list: the four history commands, a click on a move, and
// the promotion and deletion of variations. The record does the work on its tree; here the
// board, the clocks, pondering and the board's input follow the position shown.

#include <QAction>
#include <QTimer>

#include "app/analysis_mode.h"
#include "app/board_view.h"
#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/hanborel_app.h"
#include "app/hint.h"
#include "app/info_panel.h"
#include "app/library_control.h"
#include "app/main_frame.h"
#include "app/move_list_view.h"
#include "app/score_chart.h"
#include "engine/engine.h"

namespace {

// Each of these commands leaves the history commands enabled as the new position allows.
struct UiRefresh {
  CHanborelApp* app;
  ~UiRefresh() { app->UpdateCommandUi(); }
};

}  // namespace

void CHanborelApp::ConnectHistory() {
  using Handler = void (CHanborelApp::*)();
  static constexpr std::pair<int, Handler> handlers[] = {
      {ID_HISTORY_FIRST, &CHanborelApp::OnHistoryFirst},
      {ID_HISTORY_PREVIOUS, &CHanborelApp::OnHistoryPrevious},
      {ID_HISTORY_NEXT, &CHanborelApp::OnHistoryNext},
      {ID_HISTORY_LAST, &CHanborelApp::OnHistoryLast},
  };
  for (const auto& [command, handler] : handlers) {
    connect(frame_->Action(command), &QAction::triggered, this,
            [this, handler] { (this->*handler)(); });
  }
  CMoveListView* list = frame_->InfoPanel()->MovePage();
  connect(list, &CMoveListView::NodeChosen, this, &CHanborelApp::ShowRecordNode);
  connect(list, &CMoveListView::PromoteChosen, this, &CHanborelApp::PromoteVariation);
  connect(list, &CMoveListView::DeleteChosen, this, &CHanborelApp::DeleteVariation);
  list->ShowRecord(*game_record);
}

CHanborelApp::CommandUi CHanborelApp::HistoryState(int command) const {
  if (game_record == nullptr || think_exists_) return {false, false};
  const bool back = !game_record->AtStart();
  const bool forward = game_record->NextNode() != nullptr;
  return {command == ID_HISTORY_FIRST || command == ID_HISTORY_PREVIOUS ? back : forward, false};
}

void CHanborelApp::OnHistoryFirst() {
  ShowRecordNode(game_record->Tree().root());
}

void CHanborelApp::OnHistoryPrevious() {
  if (!game_record->AtStart()) ShowRecordNode(game_record->Current()->parent);
}

void CHanborelApp::OnHistoryNext() {
  if (const TreeNode* next = game_record->NextNode()) ShowRecordNode(next);
}

void CHanborelApp::OnHistoryLast() {
  ShowRecordNode(line_end(game_record->LineTip()));
}

void CHanborelApp::ShowRecordNode(const TreeNode* node) {
  const UiRefresh refresh{this};
  if (think_exists_ || node == nullptr || node == game_record->Current() ||
      !game_record->Tree().Contains(node)) {
    return;
  }
  if (!Browsing()) {
    browse_from_ = game_record->Current();
    clock_.Pause(Clock());  // the time spent looking is not charged to the move
  }
  game_record->GoTo(node);
  if (node == browse_from_) EndBrowsing(true);
  ShowClocks();
  frame_->ClearStatus();  // it spoke of the position left
  ShowRecordPosition();
}

void CHanborelApp::ShowRecordPosition() {
  const MoveNode* last = game_record->LastNode();
  view_->ShowPosition(game_record->Board(), last ? gui_move_of(*last) : GuiMove{});
  const int side = game_record->SideToMove();
  if (game_record->IsGameOver() || ComputerPlays(side)) {
    view_->DisableInput();
  } else {
    EnableInputFor(side);
  }
}

void CHanborelApp::EndBrowsing(bool resume_clock) {
  if (!Browsing()) return;
  browse_from_ = nullptr;
  if (resume_clock) {
    clock_.Resume(Clock());
    ShowClocks();
  } else {
    RestartClocks();  // the game goes on from the position shown, with its clocks there
  }
}

void CHanborelApp::PromoteVariation(const TreeNode* node) {
  const UiRefresh refresh{this};
  if (think_exists_ || !game_record->Tree().Contains(node)) return;
  game_record->PromoteVariation(node);
}

void CHanborelApp::DeleteVariation(const TreeNode* node) {
  const UiRefresh refresh{this};
  if (think_exists_ || !game_record->Tree().Contains(node)) return;
  const TreeNode* shown = game_record->Current();
  const TreeNode* first = node;
  while (first != nullptr && !first->starts_variation()) first = first->parent;
  // When the game's own position goes with the variation, the position shown takes its place.
  const bool own_position_goes = first != nullptr && Browsing() && on_path(first, browse_from_);
  if (own_position_goes) browse_from_ = nullptr;
  game_record->DeleteVariation(node);
  if (own_position_goes) RestartClocks();
  if (game_record->Current() != shown) ShowRecordPosition();
}

void CHanborelApp::RecordChanged() {
  if (frame_ == nullptr) return;
  if (hint_) hint_->Forget();  // it was for another position
  frame_->InfoPanel()->MovePage()->ShowRecord(*game_record);
  ShowAnnotation();
  if (chart_ != nullptr) chart_->ShowRecord(*game_record);
  if (library_) library_->PositionChanged();
  ShowBookMoves();
  ShowGameCaption();
  ScheduleAutosave();
  // Once the command that changed the record is done, analysis goes on from the new position.
  if (analysis_ && analysis_->On() && !follow_pending_) {
    follow_pending_ = true;
    QTimer::singleShot(0, this, [this] { FollowShownPosition(); });
  }
}
