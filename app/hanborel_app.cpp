/*
 * Runs the game between the human and the engine, keeps the game clocks, and keeps the menus and
 * tool bars in step with both. A human move comes in through OnHumanMove. It ends the mover's
 * clock, goes into the record, and then either ends the game or starts a think. Each think carries
 * a serial taken from think_serial_, and its end is queued back to this object's thread as
 * ThinkEnded. ThinkEnded plays the move only while that serial is still current, so bumping the
 * counter silences any think that is pending. InitInstance must run after construction and before
 * any command. ExitInstance stops every search before the record and the windows are deleted.
 */
#include "app/hanborel_app.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <cstring>
#include <system_error>

#include "app/analysis_mode.h"
#include "app/autosave.h"
#include "app/board_view.h"
#include "app/book_moves.h"
#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/dialogs/board_scheme_dialog.h"
#include "app/dialogs/book_build_dialog.h"
#include "app/dialogs/time_set_dialog.h"
#include "app/engine_relay.h"
#include "app/game_review.h"
#include "app/hint.h"
#include "app/info_panel.h"
#include "app/library_control.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/move_list_view.h"
#include "app/thread_priority.h"
#include "app/tournament_window.h"
#include "engine/book/book_build.h"
#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "engine/engine.h"
#include "game/handicap.h"
#include "game/pgn_file.h"
#include "game/repetition_rule.h"
#include "game/xqf_file.h"

namespace {

// The name SetNames gives to every side that no computer plays.
const QString HUMAN_NAME = QStringLiteral("人类棋手");
// The book builder reads the first 40 plies of every game and keeps every move played once.
constexpr int BOOK_MAX_PLY = 40;
constexpr int BOOK_MIN_PLAYED = 1;

// The make-book dialog's values but the book width, which is the engine's own setting.
MakeBookValues remembered_book_values;

// The clocks' readings are shown this often while one runs, and the flag looked at.
constexpr int CLOCK_REFRESH_MS = 100;

// Converts a path to the byte form that QFile::encodeName gives for the file system, which is what
// the book builder's request takes as a std::string.
std::string FileName(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

// Every command leaves the menus and tool bars showing the state it has made.
class CHanborelApp::CommandUiRefresh {
 public:
  explicit CommandUiRefresh(CHanborelApp* app) : app_(app) {}
  // Runs on every way out of a handler, early returns included, so a command that refuses itself
  // still leaves the actions showing the current state.
  ~CommandUiRefresh() { app_->UpdateCommandUi(); }

 private:
  CHanborelApp* app_;
};

// The engine is made first because the record is given a raw pointer to it. The timer is only
// created here; ShowClocks starts and stops it as a clock runs or pauses.
CHanborelApp::CHanborelApp() : engine_(std::make_unique<Engine>()) {
  game_record = new GameRecord(engine_.get());
  LoadSettings();
  // The engine is given time_settings, search_threads and play_level only after LoadSettings has
  // run.
  engine_->set_time_settings(time_settings);
  engine_->set_threads(search_threads);
  clock_timer_ = new QTimer(this);
  clock_timer_->setInterval(CLOCK_REFRESH_MS);
  connect(clock_timer_, &QTimer::timeout, this, &CHanborelApp::OnClockTick);
  engine_->set_level(play_level);
}

CHanborelApp::~CHanborelApp() {
  ExitInstance();
}

// ---- Start-up and exit ----------------------------------------------------------------------

bool CHanborelApp::InitInstance(int first_side) {
  frame_ = new CMainFrame;
  view_ = frame_->View();
  view_->SetEngine(engine_.get());
  sounds_ = std::make_unique<SoundPlayer>();
  view_->SetSoundSink(sounds_.get());
  game_record->SetListener(this);
  ConnectCommands();

  // Closing the main window goes through AskToSaveChangedGame, so a changed game can be saved
  // first.
  frame_->SetCloseGuard([this] { return AskToSaveChangedGame(); });
  const QRect rect = MainWindowRect();
  frame_->resize(rect.size());
  // The window is moved only when a width and height above zero are remembered; otherwise only its
  // size is set.
  if (window_settings.width > 0 && window_settings.height > 0) frame_->move(rect.topLeft());
  frame_->show();
  frame_->ShowLateBars();

  // This check comes after the window is shown, so the box has a parent. On failure no relay is
  // made and initialized_ stays false, which keeps ShowBookMoves from doing anything.
  if (!engine_->ready()) {
    ShowMessageBox(frame_, QStringLiteral("内存不足，引擎无法启动"));
    return false;
  }
  relay_ = std::make_unique<EngineRelay>(frame_);
  // The relay exists before it is set as the engine's observer, so no engine report goes to a null
  // object.
  engine_->set_observer(relay_.get());
  engine_->set_thread_hook(LowerThreadPriority);
  initialized_ = true;
  LoadEngineList();
  game_record->NewGame(first_side);  // the new game keeps the record's first side
  frame_->InfoPanel()->MovePage()->SetNotation(display_notation);
  NewGameRoutine();
  engine_->set_ponder_enabled(1);
  engine_->set_use_book(1);
  // After NewGameRoutine both sides are human until a computer-side command changes that.
  computer_red_ = computer_black_ = false;
  frame_->ClearInfo();
  ShowBookFile();
  library_ = std::make_unique<LibraryControl>(this, frame_);
  hint_ = std::make_unique<Hint>(view_, frame_->StatusPane());
  connect(hint_.get(), &Hint::Found, this, [this] { UpdateCommandUi(); });
  // Needs initialized_, which was set above, or it returns without showing anything.
  ShowBookMoves();
  ShowGameCaption();
  OfferLeftGame();
  UpdateCommandUi();
  return true;
}

// Also called from the destructor; exited_ makes the second call do nothing. The order matters:
// searches and observers stop first, then the objects that use the record and the frame go, and
// only then are the record and the frame deleted. Settings are saved last.
void CHanborelApp::ExitInstance() {
  if (exited_) return;
  exited_ = true;
  ++think_serial_;            // a think that ends now is not played any more
  delete tournament_.data();  // a tournament under way ends its engines at once
  hint_.reset();              // its engine stops searching
  review_.reset();            // a review stops its search, and analysis too
  analysis_.reset();
  engine_->stop_searches();  // the think, pondering, a search for analysis
  engine_->set_observer(nullptr);
  // Drops any external engine on either side, thinking or not.
  for (int side : {SIDE_RED, SIDE_BLACK}) DropExternal(side);
  autosave_.reset();  // the program ends normally: no copy is left to offer back
  library_.reset();   // its page's thread and an import end before the windows go
  if (game_record) game_record->SetListener(nullptr);
  delete game_record;
  game_record = nullptr;
  delete frame_;
  frame_ = nullptr;
  view_ = nullptr;
  SaveSettings();
}

void CHanborelApp::ConnectCommands() {
  using Handler = void (CHanborelApp::*)();
  // Commands that take no argument map straight to member handlers. Each lambda calls its handler
  // through the member pointer on this.
  static constexpr std::pair<int, Handler> handlers[] = {
      {ID_NEW_GAME, &CHanborelApp::OnNewGame},
      {ID_AUTO_PLAY, &CHanborelApp::OnAutoPlay},
      {ID_TAKE_BACK, &CHanborelApp::OnTakeBack},
      {ID_MOVE_NOW, &CHanborelApp::OnMoveNow},
      {ID_HINT, &CHanborelApp::OnHint},
      {ID_FORCE_DIFFERENT_MOVE, &CHanborelApp::OnForceDifferentMove},
      {ID_USE_BOOK, &CHanborelApp::OnUseBook},
      {ID_PONDER, &CHanborelApp::OnPonder},
      {ID_TIME_SETTINGS, &CHanborelApp::OnTimeSettings},
      {ID_SEARCH_THREADS, &CHanborelApp::OnSearchThreads},
      {ID_MAKE_BOOK, &CHanborelApp::OnMakeBook},
      {ID_BOARD_SCHEME, &CHanborelApp::OnBoardScheme},
      {ID_FILE_OPEN, &CHanborelApp::OnFileOpen},
      {ID_FILE_SAVE, &CHanborelApp::OnFileSave},
      {ID_FILE_SAVE_AS, &CHanborelApp::OnFileSaveAs},
      {ID_GAME_INFO, &CHanborelApp::OnGameInfo},
      {ID_ENGINE_MANAGER, &CHanborelApp::OnEngineManager},
      {ID_SCREEN_LINKER, &CHanborelApp::OnEngineManager},
      {ID_CHOOSE_PLAYERS, &CHanborelApp::OnChoosePlayers},
      {ID_TOURNAMENT, &CHanborelApp::OnTournament},
      {ID_ANALYSIS_MODE, &CHanborelApp::OnAnalysisMode},
      {ID_REVIEW_GAME, &CHanborelApp::OnReviewGame},
      {ID_ANALYSIS_SETTINGS, &CHanborelApp::OnAnalysisSettings},
  };
  for (const auto& [command, handler] : handlers) {
    connect(frame_->Action(command), &QAction::triggered, this,
            [this, handler] { (this->*handler)(); });
  }
  connect(frame_->Action(ID_HANDICAP_NONE), &QAction::triggered, this,
          [this] { OnHandicap(nullptr, SIDE_RED); });
  // Each preset index i has two actions: ID_HANDICAP_RED_FIRST + i with red giving the odds, and
  // ID_HANDICAP_BLACK_FIRST + i with black giving them. For i = 2, both actions use
  // HANDICAP_PRESETS[2], each with its own giving side.
  for (size_t i = 0; i < HANDICAP_PRESET_COUNT; ++i) {
    const int index = static_cast<int>(i);
    for (const auto& [first, side] : {std::pair{ID_HANDICAP_RED_FIRST, SIDE_RED},
                                      std::pair{ID_HANDICAP_BLACK_FIRST, SIDE_BLACK}}) {
      connect(frame_->Action(first + index), &QAction::triggered, this,
              [this, i, side = side] { OnHandicap(&HANDICAP_PRESETS[i], side); });
    }
  }
  for (const auto& [command, side] :
       {std::pair{ID_COMPUTER_RED, SIDE_RED}, std::pair{ID_COMPUTER_BLACK, SIDE_BLACK}}) {
    connect(frame_->Action(command), &QAction::triggered, this,
            [this, side] { OnComputerSide(side); });
  }
  // Shared by the recent-file list and dropped files; a dropped file passes game -1. Nothing opens
  // unless ReadyToOpenGame agrees, and the actions are refreshed either way.
  const auto open_file = [this](const QString& path, int game) {
    const CommandUiRefresh refresh(this);
    if (ReadyToOpenGame()) OpenGameFile(path, game);
  };
  connect(frame_, &CMainFrame::RecentFileChosen, this, open_file);
  connect(frame_, &CMainFrame::GameFileDropped, this,
          [open_file](const QString& path) { open_file(path, -1); });
  for (const auto& [command, notation] : {std::pair{ID_NOTATION_CHINESE, Notation::CHINESE},
                                          {ID_NOTATION_WXF, Notation::WXF},
                                          {ID_NOTATION_ICCS, Notation::ICCS}}) {
    connect(frame_->Action(command), &QAction::triggered, this,
            [this, notation] { OnNotation(notation); });
  }
  // Level actions are numbered contiguously from ID_LEVEL_FIRST, so the offset i is also the Level
  // value.
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    connect(frame_->Action(ID_LEVEL_FIRST + i), &QAction::triggered, this,
            [this, i] { OnLevel(static_cast<Level>(i)); });
  }
  connect(view_, &CHanborelView::HumanMove, this, &CHanborelApp::OnHumanMove);
  ConnectHistory();
  ConnectAnnotation();
  ConnectEdit();
  ConnectAnalysis();
}

// ---- Enabled and checked states -------------------------------------------------------------

CHanborelApp::CommandUi CHanborelApp::CommandState(int command) const {
  // Reads as zero moves when there is no record, so the move-count rules below hold even before a
  // game exists.
  const int moves = game_record ? game_record->MoveCount() : 0;
  // True when exactly one side is played by the computer.
  const bool one_computer = computer_red_ != computer_black_;
  // 难度: not during a think, which owns the engine's pondering until its move is played.
  if (command >= ID_LEVEL_FIRST && command <= ID_LEVEL_LAST)
    return {!think_exists_, play_level == static_cast<Level>(command - ID_LEVEL_FIRST)};
  switch (command) {
    case ID_NEW_GAME:
    case ID_FILE_OPEN:
    case ID_EDIT_PASTE:
    case ID_POSITION_SETUP:
      return {!think_exists_, false};
    case ID_COMPUTER_RED:
      return {true, computer_red_};
    case ID_COMPUTER_BLACK:
      return {true, computer_black_};
    case ID_AUTO_PLAY:
      return {true, computer_red_ && computer_black_ && !game_record->IsGameOver()};
    case ID_TAKE_BACK:
      // Needs exactly one computer side, a think started since the last reset, and no think
      // running. It also needs enough moves to reach back to the human's last move. With the
      // computer playing red the first move is the computer's, so 2 are needed; with the computer
      // playing black, 1 is enough. Example: human red has made one move, so moves is 1 and
      // take-back is enabled.
      return {one_computer && think_started_ && !think_exists_ && moves >= (computer_red_ ? 2 : 1),
              false};
    case ID_MOVE_NOW:
      return {think_exists_, false};
    case ID_HINT:
      return {!think_exists_ && !game_record->IsGameOver() && !(hint_ && hint_->Searching()),
              false};
    case ID_FORCE_DIFFERENT_MOVE:
      // Only offered when the engine reports a nonzero repeat distance and exactly one side is the
      // computer.
      return {one_computer && engine_->repeat_distance() != 0, false};
    case ID_USE_BOOK:
      return {true, engine_->settings().use_book != 0};
    case ID_PONDER:
      return {true, engine_->settings().ponder_enabled != 0};
    case ID_TIME_SETTINGS:
      // Time settings can change only before the first move, since the clocks are replayed from
      // the moves' times.
      return {moves == 0, false};
    // The builder replaces the engine's book: never while the engine may read it.
    case ID_MAKE_BOOK:
      return {moves == 0 && !think_exists_, false};
    case ID_HISTORY_FIRST:
    case ID_HISTORY_PREVIOUS:
    case ID_HISTORY_NEXT:
    case ID_HISTORY_LAST:
      return HistoryState(command);
    case ID_ENGINE_SETTINGS:
      // Always shown disabled.
      return {false, false};
    case ID_CHOOSE_PLAYERS:
    case ID_SEARCH_THREADS:
      return {!think_exists_, false};
    case ID_ANALYSIS_MODE:
    case ID_REVIEW_GAME:
    case ID_ANALYSIS_SETTINGS:
      return AnalysisState(command);
    case ID_NOTATION_CHINESE:
      return {true, display_notation == Notation::CHINESE};
    case ID_NOTATION_WXF:
      return {true, display_notation == Notation::WXF};
    case ID_NOTATION_ICCS:
      return {true, display_notation == Notation::ICCS};
    default:
      // Every command not listed, ID_TOURNAMENT included, is enabled and unchecked.
      return {true, false};
  }
}

// Does nothing before InitInstance has made the frame and after ExitInstance has deleted it.
void CHanborelApp::UpdateCommandUi() {
  if (!frame_) return;
  for (int command : {ID_NEW_GAME,
                      ID_FILE_OPEN,
                      ID_COMPUTER_RED,
                      ID_COMPUTER_BLACK,
                      ID_AUTO_PLAY,
                      ID_TAKE_BACK,
                      ID_MOVE_NOW,
                      ID_FORCE_DIFFERENT_MOVE,
                      ID_HINT,
                      ID_USE_BOOK,
                      ID_PONDER,
                      ID_TIME_SETTINGS,
                      ID_MAKE_BOOK,
                      ID_ENGINE_SETTINGS,
                      ID_CHOOSE_PLAYERS,
                      ID_TOURNAMENT,
                      ID_HISTORY_FIRST,
                      ID_HISTORY_PREVIOUS,
                      ID_HISTORY_NEXT,
                      ID_HISTORY_LAST,
                      ID_ANALYSIS_MODE,
                      ID_REVIEW_GAME,
                      ID_ANALYSIS_SETTINGS,
                      ID_SEARCH_THREADS,
                      ID_NOTATION_CHINESE,
                      ID_NOTATION_WXF,
                      ID_NOTATION_ICCS}) {
    QAction* action = frame_->Action(command);
    const CommandUi state = CommandState(command);
    action->setEnabled(state.enabled);
    // Only checkable actions take the checked state; the others ignore it.
    if (action->isCheckable()) action->setChecked(state.checked);
  }
  // The handicap starts are new games.
  const bool new_game = CommandState(ID_NEW_GAME).enabled;
  frame_->Action(ID_HANDICAP_NONE)->setEnabled(new_game);
  for (int i = 0; i < static_cast<int>(HANDICAP_PRESET_COUNT); ++i) {
    frame_->Action(ID_HANDICAP_RED_FIRST + i)->setEnabled(new_game);
    frame_->Action(ID_HANDICAP_BLACK_FIRST + i)->setEnabled(new_game);
  }
  // Level actions are all checkable, so their check is set without testing.
  for (int command = ID_LEVEL_FIRST; command <= ID_LEVEL_LAST; ++command) {
    const CommandUi state = CommandState(command);
    frame_->Action(command)->setEnabled(state.enabled);
    frame_->Action(command)->setChecked(state.checked);
  }
  frame_->ShowLevel(play_level);
  UpdateEditCommandUi();
}

// ---- Thinking -------------------------------------------------------------------------------

void CHanborelApp::StartThinking(bool with_last_move) {
  // Analysis is turned off first because it would share the engine with the think.
  SwitchAnalysisOff();
  if (ExternalPlays(game_record->SideToMove())) {
    StartExternalThinking(with_last_move);
    return;
  }
  EndBrowsing(false);  // the computer plays on from the position shown
  frame_->ClearInfo();
  ThinkRequest request;
  request.side = game_record->SideToMove();
  request.opponent_move = with_last_move ? game_record->LastMoveWord() : NO_MOVE;
  SetEngineClocks(request.side);
  // The completion callback captures this serial. The queued invocation runs ThinkEnded on this
  // object's thread, whichever thread the engine calls back from.
  const int serial = ++think_serial_;
  try {
    engine_->start_think(request, [this, serial] {
      QMetaObject::invokeMethod(
          this, [this, serial] { ThinkEnded(serial); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    ShowMessageBox(frame_, QStringLiteral("创建思考线程出错"));
    return;
  }
  think_exists_ = true;
  think_started_ = true;
  UpdateCommandUi();
}

void CHanborelApp::ThinkEnded(int serial) {
  // A result that no longer matches is dropped without finish_think.
  if (serial != think_serial_) return;  // the game this think belonged to is gone
  // The finished request lands in request_, and OnComputerMoveDone reads its side, move and
  // game_over flag from there.
  request_ = engine_->finish_think();
  think_exists_ = false;
  OnComputerMoveDone();
  UpdateCommandUi();
}

// Stops every search, drops any thinking external engine and bumps the serial so a pending
// ThinkEnded is ignored. Clearing think_started_ keeps take-back disabled until the next think
// starts.
void CHanborelApp::ForgetThinkThread() {
  engine_->stop_searches();
  for (int side : {SIDE_RED, SIDE_BLACK})
    if (ExternalEngineThinking(side)) DropExternal(side);
  ++think_serial_;
  think_exists_ = false;
  think_started_ = false;
}

// Ends the mover's move at the current time, with EndMove reporting through in_time whether it
// came within the limit. In a timed game it then starts the other side's clock at that same
// instant, so no time is lost between the two. Returns the time the move took.
int CHanborelApp::ClockMove(int mover, bool* in_time) {
  const int now = Clock();
  const int time = clock_.EndMove(now, in_time);
  if (clock_.Timed()) clock_.Start(mover ^ 1, now);
  ShowClocks();
  return time;
}

void CHanborelApp::SetEngineClocks(int side) {
  // The engine plans with the clock of the side it plays as that clock stands, whoever played
  // the moves before: each side of an auto-played game has its own, and a computer joining a
  // game under way has what its side has left.
  engine_->set_time_control(clock_.Settings(side));
  if (!clock_.Timed()) return;
  const int now = Clock();
  // A clock already past zero is sent as 0, not as a wrapped unsigned value: -250 becomes 0.
  const auto left = [&](int each) {
    return static_cast<uint32_t>(std::max(0, clock_.Remaining(each, now)));
  };
  engine_->set_side_clocks(left(side), clock_.Side(side).moves_to_go, left(side ^ 1));
}

void CHanborelApp::OnComputerMoveDone() {
  const int side = request_.side;
  // NO_MOVE means the think played nothing, and it goes straight to the end-of-game checks.
  if (request_.best_move != NO_MOVE) {
    const GuiMove move = gui_move_of(request_.best_move, side);
    view_->ComputerMove(move);
    bool in_time = true;
    const int time = ClockMove(side, &in_time);
    // A failed add means the program is quitting; nothing more is done.
    if (!AddToRecord(move, time)) return;
    if (!in_time && time_loss) {
      LoseOnTime(side);
      return;
    }
  }
  if (request_.game_over) {
    EndGame();
    return;
  }
  if (const GameOutcome repeated = RepetitionOutcome(); repeated.result != GameResult::UNFINISHED) {
    EndGame(repeated);
    return;
  }
  // With both sides computer-played, the board keeps input off for the next think.
  if (computer_red_ && computer_black_) {
    view_->DisableInput();
  } else if (!computer_red_ && !computer_black_) {
    engine_->stop_searches();  // the computer left the game while it thought: nobody ponders
  }
  const int next = game_record->SideToMove();
  if (ComputerPlays(next)) {
    StartThinking(false);
  } else {
    EnableInputFor(next);
  }
}

void CHanborelApp::OnHumanMove(GuiMove move) {
  if (!game_record) return;
  if (analysis_) analysis_->Stop();  // the move goes into the engine's position below
  EndBrowsing(false);                // the move starts a variation; the clocks go on from it
  const int mover = game_record->SideToMove();
  const bool humans_only = !computer_red_ && !computer_black_;
  bool in_time = true;
  const int time = ClockMove(mover, &in_time);
  // Between humans no think will play the move into the engine, so the engine's position is
  // advanced here. Otherwise StartThinking(true) hands it over as the last move.
  if (humans_only) engine_->make_game_move(engine_move_of(move), mover);
  if (!AddToRecord(move, time)) return;
  if (!in_time && time_loss) {
    LoseOnTime(mover);
    UpdateCommandUi();
    return;
  }

  const int next = game_record->SideToMove();
  // The engine is asked about the side now to move, after the move above was made into it.
  if (humans_only && engine_->game_status(next) != GameStatus::PLAYING) {
    // Between two humans no engine is asked; the board still knows a game that has ended.
    EndGame();
  } else if (const GameOutcome repeated = RepetitionOutcome();
             repeated.result != GameResult::UNFINISHED) {
    if (!humans_only) {
      // The engine's position takes the move its think would have played into it.
      engine_->stop_searches();
      engine_->make_game_move(engine_move_of(move), mover);
    }
    EndGame(repeated);
  } else if (ComputerPlays(next)) {
    StartThinking(true);  // the think plays the human's move into the engine first
  } else {
    EnableInputFor(next);
  }
  UpdateCommandUi();
}

void CHanborelApp::EndGame() {
  const int side = game_record->SideToMove();
  // The outcome uses the engine's status for the side to move, plus whether the other side gives
  // check.
  EndGame(outcome_of_status(engine_->game_status(side), side,
                            engine_->side_gives_check(side ^ 1) != 0));
}

void CHanborelApp::EndGame(const GameOutcome& outcome) {
  StopClocks();  // before the box: nobody's time runs on after the last move
  view_->DisableInput();
  game_record->MarkGameOver(outcome);
  UpdateCommandUi();
  const QString text = QString::fromStdString(outcome_text(outcome));
  frame_->StatusPane()->setText(text);
  ShowMessageBox(frame_, text);
}

GameOutcome CHanborelApp::RepetitionOutcome() const {
  // Repetition is judged from the record's moves and its first side, not from the engine.
  return repetition_outcome(game_record->Moves(), game_record->FirstSide());
}

void CHanborelApp::LoseOnTime(int side) {
  // A move the side's engine still finds comes too late: its think ends unheard.
  ++think_serial_;
  engine_->stop_searches();
  if (ExternalEngineThinking(side)) DropExternal(side);
  think_exists_ = false;
  EndGame(outcome_on_time(game_record->Board().squares, side));
}

// Writes nothing for an untimed game. Equal settings give one TimeControl tag; settings differing
// by time odds give one tag per side.
void CHanborelApp::TagTimeControl() {
  if (!clock_.Timed()) return;
  const std::string red = time_control_text(clock_.Settings(SIDE_RED));
  const std::string black = time_control_text(clock_.Settings(SIDE_BLACK));
  if (red == black) {
    game_record->SetTag("TimeControl", red);
  } else {
    game_record->SetTag("RedTimeControl", red);
    game_record->SetTag("BlackTimeControl", black);
  }
}

bool CHanborelApp::AddToRecord(GuiMove move, int time) {
  // A timed game keeps the times it was played at from its first move.
  if (game_record->MoveCount() == 0) TagTimeControl();
  // A false return from AddMove is treated as running out of memory. The application quits and
  // callers stop on false.
  if (game_record->AddMove(move, time)) return true;
  ShowMessageBox(frame_, QStringLiteral("内存不足，程序将退出"));
  QCoreApplication::quit();
  return false;
}

void CHanborelApp::EnableInputFor(int side) {
  // The view takes a flag that is true when input is for red.
  view_->EnableInput(side == SIDE_RED);
}

// ---- Modes ----------------------------------------------------------------------------------

void CHanborelApp::StartSideTurn() {
  view_->DisableInput();
  StartThinking(false);
}

// A running engine think is stopped, and its move still arrives through ThinkEnded. An external
// engine is stopped the same way. Only when no think exists at all does the side to move get board
// input.
void CHanborelApp::StopThinkOrEnableInput(int side_to_move) {
  if (engine_->think_running()) {
    engine_->stop();
  } else if (ExternalEngineThinking(side_to_move)) {
    external_[side_to_move]->Stop();
  } else if (!think_exists_) {
    EnableInputFor(side_to_move);
  }
}

void CHanborelApp::SetNames(bool red_computer, bool black_computer) {
  game_record->SetRedName((red_computer ? PlayerName(SIDE_RED) : HUMAN_NAME).toStdString());
  game_record->SetBlackName((black_computer ? PlayerName(SIDE_BLACK) : HUMAN_NAME).toStdString());
}

// Toggles one side between computer and human. After the game's end it only sets the flags, making
// this side the computer and the other side human. Mid-game, turning a side on restarts a stopped
// clock and starts a think if it is that side's turn and none exists. Turning off the last
// computer also stops pondering on the human's time. At move 0, turning a side on restarts the
// clocks and renames the players. Example: at move 0 with red to move, computer red starts a think
// and names black as the human.
void CHanborelApp::OnComputerSide(int side) {
  const CommandUiRefresh refresh(this);
  SwitchAnalysisOff();
  bool& plays = side == SIDE_RED ? computer_red_ : computer_black_;
  bool& other_plays = side == SIDE_RED ? computer_black_ : computer_red_;
  const int to_move = game_record->SideToMove();
  // Nothing is started for a finished game; only the flags change.
  if (game_record->IsGameOver()) {
    plays = true;
    other_plays = false;
    return;
  }
  if (game_record->MoveCount() > 0) {
    if (!plays) {
      plays = true;
      if (!clock_.Running()) RestartClocks();
      if (to_move == side && !think_exists_) StartSideTurn();
    } else if (other_plays) {
      plays = false;
    } else {
      plays = false;
      // With no computer left, a search on the human's time serves nobody.
      if (to_move != side) engine_->stop_searches();
      StopThinkOrEnableInput(to_move);
    }
    return;
  }
  if (!plays) {
    plays = true;
    RestartClocks();
    if (to_move == side) {
      StartSideTurn();
    } else {
      EnableInputFor(to_move);
    }
    SetNames(side == SIDE_RED, side == SIDE_BLACK);
  } else {
    plays = false;
    StopThinkOrEnableInput(to_move);
  }
}

// Toggles auto play. Mid-game it turns both sides off if both already play. Otherwise both become
// computer-played, with pondering and the book turned off, and a think starts unless one already
// exists.
void CHanborelApp::OnAutoPlay() {
  const CommandUiRefresh refresh(this);
  SwitchAnalysisOff();
  // A finished game cannot be auto-played.
  if (game_record->IsGameOver()) return;
  if (game_record->MoveCount() > 0) {
    if (computer_red_ && computer_black_) {
      computer_red_ = computer_black_ = false;
      SetNames(false, false);
      return;
    }
    computer_red_ = computer_black_ = true;
    view_->DisableInput();
    if (!clock_.Running()) RestartClocks();
    engine_->set_ponder_enabled(0);
    engine_->set_use_book(0);
    if (!think_exists_) StartThinking(false);
    SetNames(true, true);
    return;
  }
  computer_red_ = computer_black_ = true;
  view_->DisableInput();
  RestartClocks();
  SetNames(true, true);
  engine_->set_ponder_enabled(0);
  engine_->set_use_book(0);
  if (!think_exists_) StartThinking(false);
}

// ---- Game commands --------------------------------------------------------------------------

void CHanborelApp::OnNewGame() {
  const CommandUiRefresh refresh(this);
  // Refuses during a think, and when the user declines the save question.
  if (!CommandState(ID_NEW_GAME).enabled || !AskToSaveChangedGame()) return;
  NewGameRoutine();
}

void CHanborelApp::OnHandicap(const HandicapPreset* preset, int giving_side) {
  const CommandUiRefresh refresh(this);
  if (!CommandState(ID_NEW_GAME).enabled || !AskToSaveChangedGame()) return;
  GuiBoard board;
  if (preset != nullptr) {
    board = handicap_board(*preset, giving_side);
  } else {
    // With no preset, the standard initial position is copied square by square.
    std::memcpy(board.squares, initial_position, BOARD_SQUARES);
  }
  // Red moves first whoever gives the odds; later new games start from the same position.
  SetUpPosition(board, SIDE_RED);
}

// Analysis and any think are dropped before the record is reset, so no result lands in the new
// game. The first side survives the reset, and the engine gets an empty game starting with it. The
// clocks are restarted after the reset, so their replay sees no move times.
void CHanborelApp::NewGameRoutine() {
  SwitchAnalysisOff();
  ForgetThinkThread();
  ForgetGameFile();
  NewGameFrame();
  NewGameView();
  computer_red_ = computer_black_ = false;
  const int first_side = game_record->FirstSide();
  game_record->NewGame(first_side);
  engine_->set_ponder_enabled(1);
  engine_->set_use_book(1);
  engine_->set_force_different_move(0);
  engine_->set_time_control_from_settings();
  engine_->set_game(nullptr, nullptr, 0, ChargeMode::NONE, first_side);
  RestartClocks();
  EnableInputFor(first_side);
  UpdateCommandUi();
}

// Turns the current game into one between humans without changing its moves. Input stays off if
// the game is already over.
void CHanborelApp::ResetToHumanGame() {
  ForgetThinkThread();
  computer_red_ = computer_black_ = false;
  RestartClocks();
  EnableInputFor(game_record->SideToMove());
  if (game_record->IsGameOver()) view_->DisableInput();
  UpdateCommandUi();
}

void CHanborelApp::OnTakeBack() {
  const CommandUiRefresh refresh(this);
  // This check comes before the enabled test, so in auto play the user gets a box instead of
  // silence.
  if (computer_red_ && computer_black_) {
    ShowMessageBox(frame_, QStringLiteral("机器对战模式不能悔棋"));
    return;
  }
  if (!CommandState(ID_TAKE_BACK).enabled) return;
  frame_->ClearStatus();  // it spoke of a position taken back
  // Back to the human's turn before their last move; after a game's end that may be the move
  // that ended it.
  game_record->TakeBack(computer_red_ ? SIDE_BLACK : SIDE_RED);
  // Replaying the remaining moves' times gives each clock the value it held at that position.
  RestartClocks();  // each side gets what its clock held at that position
  const int next = game_record->SideToMove();
  if (ComputerPlays(next)) {
    StartSideTurn();
  } else {
    EnableInputFor(next);
  }
}

void CHanborelApp::OnMoveNow() {
  const CommandUiRefresh refresh(this);
  // The think plays the best move found so far; its result arrives as ThinkEnded.
  if (engine_->think_running()) engine_->stop();
  // External engines are stopped too; each reports the move it has so far.
  for (const auto& engine : external_)
    if (engine) engine->Stop();
}

void CHanborelApp::OnHint() {
  const CommandUiRefresh refresh(this);
  if (!CommandState(ID_HINT).enabled) return;
  // The hint searches on the record's position with this engine; Found refreshes the actions when
  // it is done.
  hint_->Ask(*game_record, *engine_);
}

void CHanborelApp::OnForceDifferentMove() {
  const CommandUiRefresh refresh(this);
  // Sets a flag the engine reads on its next think; nothing is cleared here.
  if (CommandState(ID_FORCE_DIFFERENT_MOVE).enabled) engine_->set_force_different_move(1);
}

void CHanborelApp::OnUseBook() {
  const CommandUiRefresh refresh(this);
  // Flips the engine's book setting between 0 and 1.
  engine_->set_use_book(engine_->settings().use_book ? 0 : 1);
}

void CHanborelApp::OnPonder() {
  const CommandUiRefresh refresh(this);
  engine_->set_ponder_enabled(engine_->settings().ponder_enabled ? 0 : 1);
}

void CHanborelApp::OnTimeSettings() {
  const CommandUiRefresh refresh(this);
  if (!CommandState(ID_TIME_SETTINGS).enabled) return;
  // The dialog edits the settings as its buttons are pressed; the engine takes what it left.
  TimeOdds odds = time_odds;
  CTimeSetDlg dialog(time_settings, frame_, &odds, &time_loss);
  dialog.exec();
  SetTimeSettings(time_settings, odds);
}

void CHanborelApp::SetTimeSettings(const TimeControlSettings& settings, const TimeOdds& odds) {
  time_settings = settings;
  time_odds = odds;
  engine_->set_time_settings(settings);
  // Before InitInstance there is no view, and the clocks are left alone.
  if (view_ != nullptr) RestartClocks();  // the clocks show the new setting at once
}

void CHanborelApp::OnSearchThreads() {
  const CommandUiRefresh refresh(this);
  if (!CommandState(ID_SEARCH_THREADS).enabled) return;
  bool ok = false;
  // The dialog keeps the value between MIN_THREADS and MAX_THREADS. A cancelled dialog leaves the
  // threads unchanged.
  const int threads = QInputDialog::getInt(
      frame_, QStringLiteral("线程数"),
      QStringLiteral("引擎搜索用的线程数（%1-%2）：").arg(MIN_THREADS).arg(MAX_THREADS),
      search_threads, MIN_THREADS, MAX_THREADS, 1, &ok);
  if (ok) SetSearchThreads(threads);
}

void CHanborelApp::OnLevel(Level level) {
  const CommandUiRefresh refresh(this);
  // Refused during a think, following CommandState's level rule.
  if (!CommandState(ID_LEVEL_FIRST + static_cast<int>(level)).enabled) return;
  play_level = level;
  engine_->set_level(level);
}

void CHanborelApp::SetSearchThreads(int threads) {
  // Stores the count the engine reports back, not necessarily the one asked for.
  search_threads = engine_->set_threads(threads);
  FollowShownPosition();  // analysis goes on with the new threads
}

// ---- Clocks ---------------------------------------------------------------------------------

bool CHanborelApp::TimedGame() const {
  return clock_.Timed();
}

// Times of the record's moves in play order, from the first node to the last.
std::vector<int> CHanborelApp::RecordTimes() const {
  std::vector<int> times;
  for (const MoveNode* node = game_record->FirstNode(); node; node = node->next)
    times.push_back(node->time);
  return times;
}

// Sets up each side's clock with its odds, then replays every recorded move's time from the first
// side, so the remaining times match the moves played. A clock only starts for a timed, unfinished
// game that is not being browsed.
void CHanborelApp::RestartClocks() {
  clock_.SetUp(side_settings(time_settings, time_odds, SIDE_RED),
               side_settings(time_settings, time_odds, SIDE_BLACK));
  clock_.Replay(game_record->FirstSide(), RecordTimes());
  game_record->SetRemainingTime(starting_clock(time_settings).remaining);
  if (clock_.Timed() && !game_record->IsGameOver() && !Browsing())
    clock_.Start(game_record->SideToMove(), Clock());
  ShowClocks();
}

void CHanborelApp::StopClocks() {
  clock_.Pause(Clock());
  ShowClocks();
}

// Does nothing without a view. The timer ticks only while a clock runs.
void CHanborelApp::ShowClocks() {
  if (view_ == nullptr) return;
  if (clock_.Running()) {
    clock_timer_->start();
  } else {
    clock_timer_->stop();
  }
  // While an earlier position is looked at, the clocks show what they held there.
  GameClock shown = clock_;
  if (Browsing()) shown.Replay(game_record->FirstSide(), RecordTimes());
  const int now = Clock();
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    // Untimed clocks show idle; the running mover's clock shows running; the other shows paused.
    const ClockState state = !shown.Timed()                             ? ClockIdle
                             : shown.Running() && shown.Mover() == side ? ClockRunning
                                                                        : ClockPaused;
    view_->ShowSideClock(side, state, shown.Remaining(side, now));
  }
}

// Called every CLOCK_REFRESH_MS while a clock runs. The side to move loses on time once its
// remaining time reaches zero, but only when time_loss is set.
void CHanborelApp::OnClockTick() {
  ShowClocks();
  const int side = clock_.Mover();
  if (time_loss && clock_.Running() && clock_.Timed() && clock_.Remaining(side, Clock()) <= 0)
    LoseOnTime(side);
}

// ---- Board scheme and book ------------------------------------------------------------------

void CHanborelApp::OnBoardScheme() {
  const CommandUiRefresh refresh(this);
  CBoardSchemeDlg dialog(board_scheme, view_->SoundOn(), frame_);
  if (dialog.exec() == QDialog::Accepted) ApplyBoardScheme(dialog.Scheme(), dialog.SoundOn());
}

// Only what changed is applied. A new location re-docks the info panel, and any change to the
// background, piece set, board or size redraws the board once. Sound is set every time.
void CHanborelApp::ApplyBoardScheme(const BoardScheme& scheme, bool sound_on) {
  const BoardScheme old = board_scheme;
  board_scheme = scheme;
  if (scheme.location != old.location) frame_->DockInfoPanel(scheme.location);
  view_->SetSoundOn(sound_on);
  if (scheme.background != old.background || scheme.piece_set != old.piece_set ||
      scheme.board != old.board || scheme.size != old.size) {
    view_->ApplyBoardScheme(scheme);
  }
}

// Starts from the remembered dialog values and always takes the width from the engine's book
// settings.
MakeBookValues CHanborelApp::BookValues() const {
  MakeBookValues values = remembered_book_values;
  values.book_width = engine_->book_settings().width;
  return values;
}

void CHanborelApp::OnMakeBook() {
  const CommandUiRefresh refresh(this);
  if (!CommandState(ID_MAKE_BOOK).enabled) return;
  CMakeBookDlg dialog(BookValues(), frame_);
  if (dialog.exec() == QDialog::Accepted) MakeBook(dialog.Values());
}

void CHanborelApp::MakeBook(const MakeBookValues& values) {
  // The values and the book width are kept even when the path checks below refuse to build.
  remembered_book_values = values;
  engine_->set_book_width(values.book_width);
  const QString& path = values.pgn_path;
  // UNCHOSEN_BOOK_PATH is the dialog's value when no file was picked.
  if (path == QLatin1String(UNCHOSEN_BOOK_PATH)) {
    ShowMessageBox(frame_, QStringLiteral("请选择路径"));
    return;
  }
  if (!QFileInfo(path).isFile()) {
    ShowMessageBox(frame_, QStringLiteral("找不到棋谱文件：%1").arg(path));
    return;
  }
  // The builder opens the new book in the engine's place: no search may read books meanwhile.
  engine_->stop_searches();
  BookBuildRequest request;
  request.engine_books = &engine_->books();
  request.engine_book_settings = &engine_->mutable_book_settings();
  request.book_name = MAIN_BOOK_NAME;
  request.collection = FileName(path);
  request.max_ply = BOOK_MAX_PLY;
  request.min_play = BOOK_MIN_PLAYED;
  request.win_lose_percent = values.win_lose_percent;
  request.weight_mode = values.weight_mode;
  // The builder is handed the engine's books and book settings and works on them while its dialog
  // runs modally.
  CBookBuildDlg builder(std::move(request), frame_);
  builder.exec();
  // The book file and the book moves are shown again, since the builder may have replaced the
  // book.
  ShowBookFile();
  ShowBookMoves();
  ShowMessageBox(frame_, BookBuildMessage(builder.Result(), builder.Stats(), path));
}

void CHanborelApp::ShowBookFile() {
  frame_->InfoPanel()->SetBookFile(
      QFile::decodeName(engine_->books().book_file_path(MAIN_BOOK).c_str()));
}

void CHanborelApp::ShowBookMoves() {
  // Skipped before InitInstance has finished and after ExitInstance, when the frame or the record
  // is gone.
  if (frame_ == nullptr || game_record == nullptr || !initialized_) return;
  frame_->InfoPanel()->ShowBookRows(
      BookMovesFor(engine_->books(), game_record->Board(), game_record->SideToMove()));
}

// ---- The record's messages to the windows ---------------------------------------------------

void CHanborelApp::MoveRemoved() {
  // UM_MOVE_REMOVED: the main frame shows nothing for it.
}

void CHanborelApp::TakebackDone(GuiMove restored, GuiMove new_last) {
  view_->TakebackDone(restored, new_last);
}

// Besides locking the board, tells the library that the game has finished.
void CHanborelApp::DisableInput() {
  view_->DisableInput();
  if (library_) library_->GameFinished();
}

void CHanborelApp::ClocksAfterTakeBack(int, int, int) {
  // The game control replays the clocks from the moves' times itself (RestartClocks).
}

void CHanborelApp::NewGameFrame() {
  // The positions looked at belong to the game that goes, and so does a tournament game
  // watched.
  watched_ = 0;
  browse_from_ = nullptr;
  // The two members are cleared before the frame resets its own panels for the new game.
  frame_->NewGameFrame();
}

void CHanborelApp::NewGameView() {
  view_->NewGameView();
}
