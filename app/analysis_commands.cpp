// The game control's side of the 分析 menu: analysis follows the position shown and gives way
// to every game mode; the review runs under its progress window and writes its judgements into
// the moves' comments, where the move list, the chart and a saved file find them.

#include <QAction>
#include <QTimer>

#include "app/analysis_mode.h"
#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/dialogs/analysis_set_dialog.h"
#include "app/game_review.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/score_chart.h"
#include "engine/engine.h"

namespace {

// Each command leaves the commands enabled as the new state allows.
struct UiRefresh {
  CHanborelApp* app;
  // Runs on every way out of the command, early returns included, so the menu is refreshed even
  // when the command does nothing.
  ~UiRefresh() { app->UpdateCommandUi(); }
};

}  // namespace

void CHanborelApp::ConnectAnalysis() {
  analysis_ = std::make_unique<AnalysisMode>(frame_, engines_, engine_.get());
  analysis_->SetTimeouts(external_timeouts_);
  // Another engine that fails ends analysis; the game is not touched.
  connect(analysis_.get(), &AnalysisMode::Failed, this, [this](const QString& message) {
    ShowMessageBox(frame_, message);
    UpdateCommandUi();
  });
  connect(analysis_.get(), &AnalysisMode::ArrowsChanged, this, &CHanborelApp::ShowEngineArrows);
  review_ = std::make_unique<GameReview>(frame_);
  chart_ = new ScoreChart(frame_);
  frame_->addDockWidget(frame_->dockWidgetArea(frame_->InfoPanel()), chart_);
  frame_->splitDockWidget(frame_->InfoPanel(), chart_, Qt::Vertical);
  chart_->hide();
  connect(chart_, &ScoreChart::MoveChosen, this, &CHanborelApp::ShowRecordNode);
  connect(review_.get(), &GameReview::MoveJudged, this,
          [this](const TreeNode* move, const ReviewNote& note) {
            // A judgement can arrive after the record has changed; a note for a move no longer in
            // the tree is dropped.
            if (game_record->Tree().Contains(move)) ApplyReviewNote(*game_record, move, note);
          });
  connect(review_.get(), &GameReview::Finished, this, [this] { ReviewEnded(); });
}

CHanborelApp::CommandUi CHanborelApp::AnalysisState(int command) const {
  // A running review disables every command answered here; a computer side or a thinking search
  // also disables analysis and review. Only 分析模式 sets the second flag, from whether analysis is
  // on.
  const bool reviewing = review_ && review_->Running();
  const bool game_mode = computer_red_ || computer_black_ || think_exists_;
  switch (command) {
    case ID_ANALYSIS_MODE:
      return {!reviewing && !game_mode, analysis_ && analysis_->On()};
    case ID_REVIEW_GAME: {
      const bool has_moves =
          game_record != nullptr && game_record->Tree().root()->main_child() != nullptr;
      return {!reviewing && !game_mode && has_moves, false};
    }
    default:
      return {!reviewing, false};
  }
}

void CHanborelApp::OnAnalysisMode() {
  const UiRefresh refresh{this};
  // Switching off comes before the enabled check, so analysis can be ended even while a review or
  // game mode keeps the command disabled.
  if (analysis_->On()) {
    SwitchAnalysisOff();
    return;
  }
  if (!CommandState(ID_ANALYSIS_MODE).enabled) return;
  analysis_->SetOn(true);
  FollowShownPosition();
}

void CHanborelApp::SwitchAnalysisOff() {
  if (analysis_ && analysis_->On()) analysis_->SetOn(false);
}

void CHanborelApp::EnginePositionChanging() {
  if (analysis_) analysis_->Stop();
}

void CHanborelApp::FollowShownPosition() {
  follow_pending_ = false;
  // Leaves the engine alone while it thinks for the game or a review runs; follow_pending_ is
  // cleared either way.
  if (!analysis_ || !analysis_->On() || think_exists_ || (review_ && review_->Running())) return;
  analysis_->Stop();
  // A finished game, or a side to move the engine no longer counts as playing, leaves nothing to
  // search, so the engine page is emptied.
  if (game_record->IsGameOver() ||
      engine_->game_status(game_record->SideToMove()) != GameStatus::PLAYING) {
    frame_->ClearInfo();
    return;
  }
  analysis_->Start(game_record->SideToMove(), analysis_settings.lines);
}

void CHanborelApp::OnAnalysisSettings() {
  const UiRefresh refresh{this};
  CAnalysisSetDlg dialog(analysis_settings, engines_.Names(), frame_);
  // The arrows follow the new arrows setting, and restarting lets Start pick up a changed engine
  // choice.
  if (dialog.exec() == QDialog::Accepted) {
    ShowEngineArrows();
    FollowShownPosition();
  }
}

void CHanborelApp::ShowEngineArrows() {
  if (!analysis_) return;
  view_->SetEngineArrows(analysis_settings.arrows ? analysis_->Arrows()
                                                  : std::vector<EngineArrow>{});
}

void CHanborelApp::OnReviewGame() {
  const UiRefresh refresh{this};
  if (!CommandState(ID_REVIEW_GAME).enabled) return;
  // Any false from ReviewGame is reported as a record with no move to analyse.
  if (!ReviewGame()) ShowMessageBox(frame_, QStringLiteral("棋谱中没有可分析的着法"));
}

bool CHanborelApp::ReviewGame() {
  // Analysis goes off and the game engine stops before the review starts; input is disabled only
  // once Start accepts the record.
  if (review_->Running()) return false;
  SwitchAnalysisOff();
  engine_->stop_searches();  // the review's own engine has the processor to itself
  if (!review_->Start(*game_record, analysis_settings)) return false;
  view_->DisableInput();
  UpdateCommandUi();
  return true;
}

void CHanborelApp::ReviewEnded() {
  // The board returns to the record's position and the chart is redrawn from the record, whose
  // comments now carry the review's notes.
  ShowRecordPosition();
  chart_->ShowRecord(*game_record);
  UpdateCommandUi();
}
