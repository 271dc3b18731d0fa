#pragma once
// The game control: who moves next (the human at the board, or the engine for Red, Black or
// both), one think thread per computer move, the clocks around each move, the game record and
// the engine's position kept in step, and the commands of the 控制, 设置 and 文件 menus.
//
// Everything here runs on the GUI thread, which owns the engine. A think runs on the engine's
// thread; when it ends, a queued call (ThinkEnded) takes its result back on the GUI thread and
// runs OnComputerMoveDone. Nothing touches a window from another thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "app/dialogs/make_book_dialog.h"
#include "app/dialogs/players_dialog.h"
#include "app/engine_list.h"
#include "app/qt_process_host.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "engine/engine.h"
#include "game/game_clock.h"
#include "game/game_record.h"
#include "game/match/engine_driver.h"

class AnalysisMode;
struct HandicapPreset;
class Autosave;
class LibraryControl;
struct LibraryPosition;
class CHanborelView;
class GameReview;
class Hint;
class ScoreChart;
class CMainFrame;
class CTournamentWindow;
class EngineRelay;
class QDateTime;
class QTimer;

class CHanborelApp : public QObject, public GameListener {
  Q_OBJECT
 public:
  // Creates the engine and the game record and reads config.ini.
  CHanborelApp();
  ~CHanborelApp() override;

  // The rest of start-up: the main window, the relay threads, the engine, a new game between
  // two humans with `first_side` to move. False when the program cannot run (the user has been
  // told why).
  bool InitInstance(int first_side = SIDE_RED);
  // Stops the engine's threads, frees the record and the engine, writes config.ini. Runs once.
  void ExitInstance();

  CMainFrame* Frame() const { return frame_; }
  CHanborelView* View() const { return view_; }
  // The engine that plays the game and analyses it; the record keeps its position.
  Engine& GameEngine() const { return *engine_; }

  // ---- Commands ------------------------------------------------------------------------------
  // 32800: a changed game may be saved first.
  void OnNewGame();
  // 让子开局: a new game from the initial position without the preset's pieces of
  // `giving_side` (the plain initial position for no preset), asking first to save a changed
  // game.
  void OnHandicap(const HandicapPreset* preset, int giving_side);
  // 32782 (Red) and 32783 (Black): the computer takes `side` over, or hands it back.
  void OnComputerSide(int side);
  void OnAutoPlay();            // 32784
  void OnTakeBack();            // 32785
  void OnMoveNow();             // 32786
  void OnHint();                // 提示 (hint.h)
  void OnForceDifferentMove();  // 32836
  void OnUseBook();             // 32815
  void OnPonder();              // 32814
  void OnTimeSettings();        // 32788
  void OnSearchThreads();       // 32837
  void OnMakeBook();            // 32816
  void OnBoardScheme();         // 32826

  // ---- Game files (game_files.cpp) -----------------------------------------------------------
  void OnFileOpen();    // 57601
  void OnFileSave();    // 57603: PGN in Chinese notation
  void OnFileSaveAs();  // 57604 (save_as.cpp): PGN in a notation, or XQF
  void OnGameInfo();    // 棋局信息: the game's tags and result
  // 32910-32912 (notation_view.cpp): the move list and the engine's lines write moves in
  // `notation` from now on.
  void OnNotation(Notation notation);
  // 难度: the level of the built-in engine's next moves, kept in config.ini and shown on the
  // status bar.
  void OnLevel(Level level);

  // The file commands after their dialogs. False when nothing was loaded or saved. A file of
  // several games opens the game numbered `game` (from 0), or asks which one when `game` is -1.
  // A path named .xqf is saved as XQF 1.0 (its main line: a game with variations is not marked
  // saved, and the user is told), any other as PGN with its moves in `notation`.
  bool OpenGameFile(const QString& path, int game = -1);
  bool SaveGameFile(const QString& path, Notation notation = Notation::CHINESE);
  // year_month_day_hour_minute.pgn, numbers without leading zeros.
  static QString DefaultGameFileName(const QDateTime& time);
  // The file the game was opened from or saved to; empty for a game that has none.
  QString GameFile() const { return game_file_; }
  // The game's tags and result as 棋局信息 leaves them.
  void SetGameInfo(std::vector<GameFileTag> tags, GameResult result);

  // Before the game is replaced or the program ends: a game changed since it was loaded or
  // saved may be saved first. False when the user cancels.
  bool AskToSaveChangedGame();
  // Before a game is opened in place of this one (a file however chosen, a library or tournament
  // game): false while the computer thinks or when the user cancels AskToSaveChangedGame.
  bool ReadyToOpenGame();
  bool GameChanged() const;
  // The copy of the changed game kept against a crash (written a moment after each change).
  Autosave* AutosaveSlot() const { return autosave_.get(); }
  // Writes the copy now (or removes it when the game has not changed).
  void WriteAutosave();

  // The make-book command after its dialog: keeps the values for the builder, checks the
  // collection's path, then builds with a progress window.
  void MakeBook(const MakeBookValues& values);
  // The builder's values as the dialog shows them.
  MakeBookValues BookValues() const;

  // The time settings the time-settings command leaves, with Black's times at time odds: kept
  // for config.ini, the engine's, and shown on the clocks at once.
  void SetTimeSettings(const TimeControlSettings& settings, const TimeOdds& odds = TimeOdds{});
  // The search threads the threads command leaves: kept for config.ini, and the engine's (a
  // search that runs, pondering or analysis, stops; analysis starts again).
  void SetSearchThreads(int threads);

  // The board-scheme command after its dialog.
  void ApplyBoardScheme(const BoardScheme& scheme, bool sound_on);

  struct CommandUi {
    bool enabled;
    bool checked;
  };
  CommandUi CommandState(int command) const;
  // Gives every command of the main frame its enabled and checked state.
  void UpdateCommandUi();

  // ---- The game control's routines ----------------------------------------------------------
  void OnHumanMove(GuiMove move);  // UM_HUMAN_MOVE
  void StartThinking(bool with_last_move);
  void OnComputerMoveDone();
  // After a game file was loaded: human against human, the side to move may move.
  void ResetToHumanGame();

  bool ComputerPlaysRed() const { return computer_red_; }
  bool ComputerPlaysBlack() const { return computer_black_; }
  // A think thread exists from StartThinking until its result has been taken (ThinkEnded).
  bool ThinkThreadExists() const { return think_exists_; }

  // ---- The clocks ----------------------------------------------------------------------------
  const GameClock& Clocks() const { return clock_; }
  // Puts the clocks' readings on the board's displays.
  void ShowClocks();
  // The clocks' timer: the readings shown, and a side whose time has run out loses.
  void OnClockTick();

  // ---- The move list and the history commands (history_nav.cpp) -----------------------------
  void OnHistoryFirst();     // 32805
  void OnHistoryPrevious();  // 32803
  void OnHistoryNext();      // 32809
  void OnHistoryLast();      // 32804
  // Shows a position of the game's tree on the board, pondering stopped and the clocks resting
  // until the game's own position is shown again or a move is played. Nothing happens while
  // the computer thinks.
  void ShowRecordNode(const TreeNode* node);
  void PromoteVariation(const TreeNode* node);
  void DeleteVariation(const TreeNode* node);
  // An earlier position than the game's own is shown.
  bool Browsing() const { return browse_from_ != nullptr; }

  // ---- Comments, symbols and drawing on the moves (annotation_commands.cpp) ------------------
  // Toggles `nag` on `node` (the shown move when nullptr); 0 clears the move symbol.
  void SetMoveSymbol(const TreeNode* node, int nag);
  // The words of `node`'s comment become `words`; its drawing and score stay.
  void SetCommentWords(const TreeNode* node, const QString& words);
  // The analysis lines' first moves on the board, when 分析设置 wants them.
  void ShowEngineArrows();
  void OnPrintStudy();   // 32960
  void OnExportStudy();  // 32961

  // ---- Set-up and the clipboard (edit_commands.cpp) ------------------------------------------
  void OnCopyPosition();   // 32890: the shown position as FEN
  void OnCopyGame();       // 32891: the game as the text of its file, in UTF-8 and the notation
                           // the moves are shown in
  void OnPaste();          // 57637
  void OnPositionSetup();  // 32892
  // The paste command after the question about a changed game: replaces the game with the
  // text's as a load does. False (and the game untouched) when the text holds none.
  bool PasteText(const QByteArray& bytes);
  // The set-up command after its dialog: a new game from `board` with `side` to move. False
  // (the user told why, the game untouched) when the engine refuses the position.
  bool SetUpPosition(const GuiBoard& board, int side);

  // ---- Other engines (external_play.cpp) ----------------------------------------------------
  void OnEngineManager();  // 引擎管理 (also 连线器)
  // 对局双方: when moves follow the position on the board, asks whether play goes on from there
  // (a variation) or from the last move.
  void OnChoosePlayers();
  void OnTournament();  // 引擎赛 (tournament_commands.cpp)
  // Who plays each side from now on: the computer's sides change as 电脑思考红方/黑方 and 自动对战
  // change them, each played by Tervalo or by the engine of the list it names.
  void ChoosePlayers(const PlayerChoice& red, const PlayerChoice& black);
  PlayerChoice Player(int side) const;
  const EngineList& Engines() const { return engines_; }
  CTournamentWindow* TournamentWindow() const;
  // The tournament game shown on the board while it runs, 0 when none.
  int WatchedGame() const { return watched_; }
  // The waits for other engines: start-up and greeting, and beyond its clock for a move.
  void SetExternalTimeouts(const EngineTimeouts& timeouts, int answer_ms);
  // ---- The 分析 menu (analysis_commands.cpp) --------------------------------------------------
  // 棋库 (library_commands.cpp): the game library's control, made once the window is up.
  LibraryControl* Library() const { return library_.get(); }
  // Opens a game's text from the library like a game file (asking first to save a changed
  // game); when `stop_at` is given and the main line passes through it, shows that position.
  bool OpenLibraryGame(const std::string& text, const LibraryPosition* stop_at);
  // A move chosen on the explorer page: shown when the game goes on with it, else played when
  // it is the human's turn and the move is legal.
  void PlayOrShowMove(GuiMove move);

  void OnAnalysisMode();      // 32900: switches analysis of the shown position on or off
  void OnReviewGame();        // 32901: the review's dialog, then ReviewGame
  void OnAnalysisSettings();  // 32902
  // Reviews the game's main line with the analysis settings; the results arrive while it runs
  // and the call returns at once. False when there is nothing to review or a review runs.
  bool ReviewGame();
  AnalysisMode* Analysis() const { return analysis_.get(); }
  GameReview* Review() const { return review_.get(); }
  Hint* HintSearch() const { return hint_.get(); }
  ScoreChart* Chart() const { return chart_; }

  // ---- What the game record tells the windows ------------------------------------------------
  void MoveRemoved() override;
  void TakebackDone(GuiMove restored, GuiMove new_last) override;
  void DisableInput() override;
  void ClocksAfterTakeBack(int red_time, int black_time, int side_to_move) override;
  void NewGameFrame() override;
  void NewGameView() override;
  void RecordChanged() override;
  void EnginePositionChanging() override;

 private:
  class CommandUiRefresh;
  void ConnectCommands();
  void NewGameRoutine();
  // Names the engine's main book on the book page.
  void ShowBookFile();
  // The book page: the book's moves for the position on the board.
  void ShowBookMoves();
  // The window's title and the line above the move list say what the game is.
  void ShowGameCaption();
  // The game on the board is another one: it has no file (yet).
  void ForgetGameFile();
  // A copy left by a program that did not end normally: offered back.
  void OfferLeftGame();
  void ScheduleAutosave();
  bool ComputerPlays(int side) const { return side == SIDE_RED ? computer_red_ : computer_black_; }
  // The computer's turn: the board takes no input, and the engine thinks for the side to move.
  void StartSideTurn();
  // A think of the side that the user has just handed back to the human: stop it now; its move
  // still comes (ThinkEnded), and the human's turn follows.
  void StopThinkOrEnableInput(int side_to_move);
  void ThinkEnded(int serial);
  void ForgetThinkThread();
  void EnableInputFor(int side);
  void SetNames(bool red_computer, bool black_computer);
  bool TimedGame() const;
  // `mover` has moved: the time its move took (0 in an untimed game), the other side's clock
  // started. `in_time` is false when the mover's time had run out.
  int ClockMove(int mover, bool* in_time);
  // Before the engine thinks for `side`: the engine's clocks are that side's and its opponent's.
  void SetEngineClocks(int side);
  // The wall clock, in hundredths, as the engine reads it.
  int Clock() const { return engine_->read_clock(ClockKind::WALL); }
  // The times of the moves to the position shown.
  std::vector<int> RecordTimes() const;
  // A game that goes on from its record (a new game, a load, a take back, new time settings,
  // the computer joining a game whose clocks stand): each clock holds what it held at the
  // position shown and the side to move's clock runs from now.
  void RestartClocks();
  // At the end of a game: both clocks keep their final readings.
  void StopClocks();
  // The game's tags say the time control each side plays with.
  void TagTimeControl();
  bool AddToRecord(GuiMove move, int time);
  // The game has ended in the position on the board: the clocks stop, the board takes no move,
  // and a box and the status bar say who won and why.
  void EndGame();
  void EndGame(const GameOutcome& outcome);
  // How the game ends when its last move completed a repetition that ends it (perpetual check
  // or chase loses, any other is drawn); UNFINISHED when it goes on.
  GameOutcome RepetitionOutcome() const;
  // `side`'s time has run out: its think ends and it loses (or draws, outcome_on_time).
  void LoseOnTime(int side);
  void ConnectHistory();
  void ConnectAnnotation();
  // The shown move's comment under the list and its drawing on the board.
  void ShowAnnotation();
  void ConnectEdit();
  void UpdateEditCommandUi();
  // Remembers the game as saved: it is not "changed" until its moves, tags or result change.
  void MarkGameSaved();
  // The record holds a game just loaded: the board shows it, the human plays on, and its file is
  // `file` (game `number` of a collection, or -1; empty for a game from the library or the
  // clipboard). It counts as saved there unless `saved` is false (a game brought back from a
  // crash is saved nowhere but in the copy).
  void TakeLoadedGame(const QString& file, int number, bool saved = true);
  CommandUi HistoryState(int command) const;
  // Leaves browsing: the clock that was running runs again when `resume_clock`, and the time
  // spent looking is not charged to the move.
  void EndBrowsing(bool resume_clock);
  void ShowRecordPosition();
  void ConnectAnalysis();
  CommandUi AnalysisState(int command) const;
  // Analysis follows the position shown: started again once the changes of a command are done.
  void FollowShownPosition();
  void SwitchAnalysisOff();
  void ReviewEnded();

  // Other engines (external_play.cpp).
  void LoadEngineList();
  // Before a computer plays on: where from, when moves follow the position on the board. False
  // when the user cancels.
  bool ChooseWhereToPlay();
  QString PlayerName(int side) const;
  bool ExternalPlays(int side) const;
  bool ExternalEngineThinking(int side) const;
  void StartExternalThinking(bool with_last_move);
  void AskExternal(int side);
  // On the human's time the engine of `side` searches the reply it expects, when it can.
  void StartExternalPonder(int side, const std::string& expected);
  void ExternalMoveDone(int side, const BestMove& best);
  // The engine of `side` did wrong (`reason` says how): it loses, the record is kept.
  void ExternalLoses(int side, const QString& reason);
  void ShowExternalInfo(int side, const SearchInfo& info);
  // Ends the side's engine process; nothing it still says arrives.
  void DropExternal(int side);

  // The 引擎赛 window's games on the board (tournament_commands.cpp).
  // Shows a running game (`text` so far) read-only and follows it until it ends or the user
  // changes the board.
  void WatchTournamentGame(int number, const QString& text);
  void FollowWatchedGame(int number, const std::vector<Move>& moves, int first_side);
  void WatchedGameEnded(int number, const QString& text);

  EngineList engines_;
  QString player_engine_[2];    // the engine of the list each side's computer is; empty: Tervalo
  QtProcessHost process_host_;  // before the engines that run on it
  std::unique_ptr<EngineDriver> external_[2];
  EngineTimeouts external_timeouts_;
  QPointer<CTournamentWindow> tournament_;  // a window of the main frame, made when first asked
  int watched_ = 0;                         // the tournament game followed on the board
  int watched_plies_ = 0;                   // its moves the record holds
  int external_answer_ms_ = 60000;          // beyond its clock, before a silent engine loses

  CMainFrame* frame_ = nullptr;
  CHanborelView* view_ = nullptr;
  std::unique_ptr<EngineRelay> relay_;
  std::unique_ptr<SoundPlayer> sounds_;
  std::unique_ptr<AnalysisMode> analysis_;
  std::unique_ptr<GameReview> review_;
  std::unique_ptr<Hint> hint_;
  std::unique_ptr<LibraryControl> library_;
  ScoreChart* chart_ = nullptr;  // a dock of the main frame
  bool follow_pending_ = false;  // a restart of the analysis is queued
  bool exited_ = false;
  bool initialized_ = false;

  bool computer_red_ = false;
  bool computer_black_ = false;

  std::unique_ptr<Engine> engine_;
  ThinkRequest request_;
  bool think_exists_ = false;   // a think runs or its result is not taken yet
  bool think_started_ = false;  // a think was started in this game
  int think_serial_ = 0;        // results of older thinks are not delivered

  GameClock clock_;                // the game's two clocks
  QTimer* clock_timer_ = nullptr;  // shows their readings while one runs

  const TreeNode* browse_from_ = nullptr;  // the game's own position while browsing
  unsigned saved_revision_ = 0;            // the record's revision when last saved or read

  QString game_file_;     // where the game was opened from or saved to
  int game_number_ = -1;  // its number in a file of several games
  std::unique_ptr<Autosave> autosave_;
  QTimer* autosave_timer_ = nullptr;
};
