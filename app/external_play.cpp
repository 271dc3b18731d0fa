// The game control's side of the other engines: who plays each side, and the moves of a side
// that an engine of 引擎管理 plays. The built-in engine's trees follow every move of the game,
// so its checks of human moves and its game-end rulings hold whoever plays.
#include <QFile>
#include <QLabel>

#include "app/analysis_mode.h"
#include "app/board_view.h"
#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/dialogs/engine_manager_dialog.h"
#include "app/dialogs/players_dialog.h"
#include "app/hanborel_app.h"
#include "app/info_panel.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/record_moves.h"
#include "app/tournament_window.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "game/match/match_wording.h"
#include "game/notation.h"

namespace {

// Without a time limit an engine gets this long for each move, as the built-in one takes.
constexpr long long UNTIMED_MOVE_MS = 10000;
constexpr int MS_PER_HUNDREDTH = 10;
// What an engine that resigns is said to have done.
const QString RESIGNS = QStringLiteral("认输");
// A timed engine whose clock is out still gets a moment for its move.
constexpr long long OVERDUE_MOVE_MS = 1000;

// Every command leaves the menus showing the state it has made.
struct UiRefresh {
  CHanborelApp* app;
  ~UiRefresh() { app->UpdateCommandUi(); }
};

// The brief notation of a line of ICCS moves from `board`, as far as its moves can be played.
QString LineText(GuiBoard board, const std::vector<std::string>& moves) {
  QString text;
  for (const std::string& iccs : moves) {
    int from = 0, to = 0;
    if (!iccs_squares(iccs, &from, &to) || board.squares[from] == 0) break;
    const GuiMove move{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                       static_cast<int8_t>(to)};
    text += QString::fromStdString(BriefMoveText(move, display_notation));
    board.squares[to] = board.squares[from];
    board.squares[from] = 0;
  }
  return text;
}

// The limits of a move of `side`: the clocks of a timed game, the depth of hanborel --depth N
// (`depth`, the built-in engine's), else a fixed time. Returns the time the move may take by them
// (0 for a depth).
long long ExternalLimits(const GameClock& clock, int now, int depth, int side, MoveLimits* limits,
                         SideClocks* clocks) {
  if (clock.Timed()) {
    limits->clock = true;
    limits->increment_ms = clock.Settings(side).increment * MS_PER_HUNDREDTH;
    limits->moves_to_go = std::max(clock.Side(side).moves_to_go, 0);
    for (int each : {SIDE_RED, SIDE_BLACK}) {
      const long long left = std::max<long long>(
          static_cast<long long>(clock.Remaining(each, now)) * MS_PER_HUNDREDTH, OVERDUE_MOVE_MS);
      (each == SIDE_RED ? clocks->red_ms : clocks->black_ms) = left;
    }
    return side == SIDE_RED ? clocks->red_ms : clocks->black_ms;
  }
  if (depth < MAX_ITERATIONS) {
    limits->depth = depth;  // hanborel --depth N keeps every engine to it
    return 0;
  }
  limits->clock = true;
  limits->moves_to_go = 1;
  *clocks = SideClocks{UNTIMED_MOVE_MS, UNTIMED_MOVE_MS};
  return UNTIMED_MOVE_MS;
}

}  // namespace

// ---- Choosing the players -------------------------------------------------------------------

void CHanborelApp::LoadEngineList() {
  QString error;
  if (!engines_.Load(EngineList::DefaultPath(), &error)) ShowMessageBox(frame_, error);
}

void CHanborelApp::OnEngineManager() {
  const UiRefresh refresh{this};
  CEngineManagerDlg dialog(engines_, EngineList::DefaultPath(), frame_);
  dialog.exec();
  // An engine that was removed or changed is started afresh, or given up for Tervalo.
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    if (ExternalEngineThinking(side)) continue;
    DropExternal(side);
    if (!player_engine_[side].isEmpty() && !engines_.Find(player_engine_[side]))
      player_engine_[side].clear();
  }
  if (tournament_) tournament_->ShowEntrants();
  // Analysis starts its engine afresh too, or falls back to Tervalo for a removed one.
  if (analysis_ && analysis_->On()) {
    analysis_->SetOn(false);
    analysis_->SetOn(true);
    FollowShownPosition();
  }
}

PlayerChoice CHanborelApp::Player(int side) const {
  return PlayerChoice{ComputerPlays(side), ComputerPlays(side) ? player_engine_[side] : QString()};
}

void CHanborelApp::OnChoosePlayers() {
  const UiRefresh refresh{this};
  if (!CommandState(ID_CHOOSE_PLAYERS).enabled) return;
  CPlayersDlg dialog(engines_.Names(), Player(SIDE_RED), Player(SIDE_BLACK), frame_);
  if (dialog.exec() != QDialog::Accepted) return;
  const PlayerChoice red = dialog.Choice(SIDE_RED);
  const PlayerChoice black = dialog.Choice(SIDE_BLACK);
  if ((red.computer || black.computer) && !ChooseWhereToPlay()) return;
  ChoosePlayers(red, black);
}

bool CHanborelApp::ChooseWhereToPlay() {
  if (game_record->NextNode() == nullptr) return true;
  const int answer =
      AskQuestion(frame_, QStringLiteral("棋盘上的局面之后还有着法。对局从哪里接着走？"),
                  {QStringLiteral("从最后一步接着走"),
                   QStringLiteral("从棋盘上的局面走（另起变着）"), QStringLiteral("取消")});
  if (answer == 0) ShowRecordNode(line_end(game_record->LineTip()));
  return answer == 0 || answer == 1;
}

void CHanborelApp::ChoosePlayers(const PlayerChoice& red, const PlayerChoice& black) {
  const UiRefresh refresh{this};
  if (think_exists_) return;
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    const PlayerChoice& choice = side == SIDE_RED ? red : black;
    const QString& engine = choice.engine;
    // An engine that leaves the game ends (a pondering one would search on).
    if (engine != player_engine_[side] || !choice.computer) DropExternal(side);
    player_engine_[side] = engine;
  }
  // The modes of the 控制 menu take the computer's sides in and out of the game.
  if (red.computer && black.computer) {
    if (!(computer_red_ && computer_black_)) OnAutoPlay();
  } else {
    if (computer_red_ && computer_black_) OnAutoPlay();  // leaves auto play: both humans
    if (red.computer != computer_red_) OnComputerSide(SIDE_RED);
    if (black.computer != computer_black_) OnComputerSide(SIDE_BLACK);
  }
  SetNames(computer_red_, computer_black_);
}

QString CHanborelApp::PlayerName(int side) const {
  return player_engine_[side].isEmpty() ? QStringLiteral("Tervalo") : player_engine_[side];
}

bool CHanborelApp::ExternalPlays(int side) const {
  return ComputerPlays(side) && !player_engine_[side].isEmpty();
}

bool CHanborelApp::ExternalEngineThinking(int side) const {
  return external_[side] && external_[side]->Thinking();
}

void CHanborelApp::SetExternalTimeouts(const EngineTimeouts& timeouts, int answer_ms) {
  external_timeouts_ = timeouts;
  external_answer_ms_ = answer_ms;
  if (analysis_) analysis_->SetTimeouts(timeouts);
}

// ---- A move of an external engine -----------------------------------------------------------

void CHanborelApp::StartExternalThinking(bool with_last_move) {
  const int side = game_record->SideToMove();
  EndBrowsing(false);
  frame_->ClearInfo();
  // The built-in engine neither ponders nor thinks while another engine has the move.
  engine_->stop_searches();
  if (with_last_move) engine_->make_game_move(game_record->LastMoveWord(), side ^ 1);
  if (engine_->game_status(side) != GameStatus::PLAYING) {
    EndGame();
    return;
  }
  think_exists_ = true;
  think_started_ = true;
  const EngineConfig* config = engines_.Find(player_engine_[side]);
  if (config == nullptr) {
    ExternalLoses(side, QStringLiteral("不在引擎列表中"));
    return;
  }
  if (external_[side] && external_[side]->Usable()) {
    AskExternal(side);
  } else {
    external_[side] = std::make_unique<EngineDriver>(process_host_, external_timeouts_);
    EngineDriver::Handlers handlers;
    handlers.ready = [this, side] { AskExternal(side); };
    handlers.failed = [this, side](const EngineFailure& failure) {
      ExternalLoses(side, QString::fromStdString(failure_text(failure, Wording::CHINESE)));
    };
    handlers.move = [this, side](const BestMove& best) { ExternalMoveDone(side, best); };
    handlers.info = [this, side](const SearchInfo& info) { ShowExternalInfo(side, info); };
    external_[side]->SetHandlers(std::move(handlers));
    external_[side]->Start(SetupOf(*config), true);  // a new game follows
  }
  UpdateCommandUi();
}

void CHanborelApp::AskExternal(int side) {
  std::string fen;
  const std::vector<std::string> played = RecordIccsMoves(&fen);
  MoveLimits limits;
  SideClocks clocks;
  const long long answer_ms =
      external_answer_ms_ + ExternalLimits(clock_, Clock(), engine_->settings().search_limits.depth,
                                           side, &limits, &clocks);
  EngineDriver* engine = external_[side].get();
  if (engine->Pondering() && !played.empty() && played.back() == engine->PonderMove()) {
    engine->PonderHit(static_cast<int>(answer_ms));
  } else {
    engine->Go(fen, played, side, limits, clocks, static_cast<int>(answer_ms));
  }
}

void CHanborelApp::StartExternalPonder(int side, const std::string& expected) {
  EngineDriver* engine = external_[side].get();
  if (expected.empty() || engine_->settings().ponder_enabled == 0 || !engine ||
      !engine->CanPonder())
    return;
  std::string fen;
  std::vector<std::string> moves = RecordIccsMoves(&fen);
  moves.push_back(expected);
  MoveLimits limits;
  SideClocks clocks;
  ExternalLimits(clock_, Clock(), engine_->settings().search_limits.depth, side, &limits, &clocks);
  engine->Ponder(fen, moves, side, limits, clocks);
}

void CHanborelApp::ExternalMoveDone(int side, const BestMove& best) {
  const UiRefresh refresh{this};
  think_exists_ = false;
  if (!game_record || game_record->SideToMove() != side) return;
  if (best.kind == BestMove::Kind::RESIGN) {
    ExternalLoses(side, RESIGNS);
    return;
  }
  if (best.kind == BestMove::Kind::NONE) {
    ExternalLoses(side, QStringLiteral("无着可走"));
    return;
  }
  const GuiBoard& board = game_record->Board();
  int from = 0, to = 0;
  GuiMove move{};
  const bool legal =
      iccs_squares(best.move, &from, &to) && board.squares[from] != 0 &&
      (board.squares[from] > 0) == (side == SIDE_RED) &&
      engine_->check_human_move(
          side, engine_move_of(move = GuiMove{board.squares[from], board.squares[to],
                                              static_cast<int8_t>(from),
                                              static_cast<int8_t>(to)})) != MoveVerdict::ILLEGAL;
  if (!legal) {
    ExternalLoses(side, QStringLiteral("走了非法着法 %1").arg(QString::fromStdString(best.move)));
    return;
  }
  view_->ComputerMove(move);
  bool in_time = true;
  const int time = ClockMove(side, &in_time);
  engine_->make_game_move(engine_move_of(move), side);
  if (!AddToRecord(move, time)) return;
  if (!in_time && time_loss) {
    LoseOnTime(side);
    return;
  }
  const int next = side ^ 1;
  if (engine_->game_status(next) != GameStatus::PLAYING) {
    EndGame();
  } else if (const GameOutcome repeated = RepetitionOutcome();
             repeated.result != GameResult::UNFINISHED) {
    EndGame(repeated);
  } else if (ComputerPlays(next)) {
    StartThinking(false);
  } else {
    EnableInputFor(next);
    StartExternalPonder(side, best.ponder);
  }
}

void CHanborelApp::ExternalLoses(int side, const QString& reason) {
  const UiRefresh refresh{this};
  think_exists_ = false;
  // The engine goes; it is started afresh when it plays again. The game record stays.
  DropExternal(side);
  StopClocks();
  const GameOutcome outcome{side == SIDE_RED ? GameResult::BLACK_WINS : GameResult::RED_WINS,
                            reason == RESIGNS ? GameEnd::RESIGNATION : GameEnd::ENGINE_FAULT};
  frame_->StatusPane()->setText(QString::fromStdString(outcome_text(outcome)));
  ShowMessageBox(
      frame_, QStringLiteral("%1（%2）%3，判负")
                  .arg(PlayerName(side),
                       side == SIDE_RED ? QStringLiteral("红方") : QStringLiteral("黑方"), reason));
  view_->DisableInput();
  game_record->MarkGameOver(outcome);
}

void CHanborelApp::DropExternal(int side) {
  if (!external_[side]) return;
  external_[side]->Kill();
  external_[side].reset();  // it may be telling us something now: it allows that
}

void CHanborelApp::ShowExternalInfo(int side, const SearchInfo& info) {
  if (info.pv.empty()) return;
  const int red_score = side == SIDE_RED ? info.score : -info.score;
  const QString score = !info.has_score ? QStringLiteral("-")
                        : info.mate     ? QStringLiteral("M%1").arg(red_score)
                                        : QString::number(red_score);
  const QString line = LineText(game_record->Board(), info.pv);
  frame_->InfoPanel()->AppendEngineText(QStringLiteral("%1层:  %2  %3\n")
                                            .arg(QString::number(info.depth), 2)
                                            .arg(score, 6)
                                            .arg(line));
  frame_->StatusPane()->setText(QStringLiteral("%1   %2   %3   %4")
                                    .arg(PlayerName(side))
                                    .arg(info.depth)
                                    .arg(LineText(game_record->Board(), {info.pv.front()}))
                                    .arg(score));
}
