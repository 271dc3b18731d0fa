// The game control's part in 引擎赛: the window, and its games on the main board. A running
// game is shown read-only and followed move by move (the built-in engine's position with it, so
// that analysis can follow too) until it ends, when the whole game is opened, or until the user
// does something else with the board. A finished game opens like a game file.
#include "app/analysis_mode.h"
#include "app/board_view.h"
#include "app/command_ids.h"
#include "app/game_review.h"
#include "app/hanborel_app.h"
#include "app/main_frame.h"
#include "app/tournament_window.h"
#include "engine/engine.h"

CTournamentWindow* CHanborelApp::TournamentWindow() const {
  return tournament_;
}

void CHanborelApp::OnTournament() {
  if (!tournament_) {
    tournament_ = new CTournamentWindow(engines_, frame_);
    tournament_->SetTimeouts(external_timeouts_);
    connect(tournament_, &CTournamentWindow::WatchRequested, this,
            &CHanborelApp::WatchTournamentGame);
    connect(tournament_, &CTournamentWindow::LiveMove, this, &CHanborelApp::FollowWatchedGame);
    connect(tournament_, &CTournamentWindow::LiveEnded, this, &CHanborelApp::WatchedGameEnded);
    connect(tournament_, &CTournamentWindow::OpenRequested, this,
            [this](const QString& text) { OpenLibraryGame(text.toStdString(), nullptr); });
  }
  tournament_->show();
  tournament_->raise();
  tournament_->activateWindow();
}

void CHanborelApp::WatchTournamentGame(int number, const QString& text) {
  if (!OpenLibraryGame(text.toStdString(), nullptr)) return;
  watched_ = number;
  watched_plies_ = game_record->MoveCount();
  StopClocks();
  view_->DisableInput();
}

void CHanborelApp::FollowWatchedGame(int number, const std::vector<Move>& moves, int first_side) {
  if (number != watched_) return;
  // The board follows the game: a look back at its earlier moves ends.
  if (Browsing()) ShowRecordNode(browse_from_);
  // Anything else the user did with the board ends the watch.
  if (think_exists_ || computer_red_ || computer_black_ || Browsing() ||
      game_record->MoveCount() != watched_plies_ || GameChanged()) {
    watched_ = 0;
    return;
  }
  if (analysis_) analysis_->Stop();  // its position changes now
  for (size_t ply = static_cast<size_t>(watched_plies_); ply < moves.size(); ++ply) {
    const int side = ply % 2 == 0 ? first_side : first_side ^ 1;
    engine_->make_game_move(moves[ply], side);
    if (!AddToRecord(gui_move_of(moves[ply], side), 0)) return;
  }
  watched_plies_ = game_record->MoveCount();
  MarkGameSaved();  // the game file of the tournament keeps it
  view_->ShowPosition(game_record->Board(), gui_move_of(*game_record->LastNode()));
  view_->DisableInput();
  FollowShownPosition();
  UpdateCommandUi();
}

void CHanborelApp::WatchedGameEnded(int number, const QString& text) {
  if (number != watched_) return;
  watched_ = 0;
  if (think_exists_ || computer_red_ || computer_black_ || Browsing() || GameChanged()) return;
  OpenLibraryGame(text.toStdString(), nullptr);
}
