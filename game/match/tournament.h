#pragma once
// A tournament between engine programs: a round robin, a gauntlet, or a match of two (either
// kind with two engines). Up to `concurrency` games run at once, each between two engine
// processes of its own; an engine's process is kept for its next game and started afresh after
// a fault. Our referee rules every move (perpetual check and chase, the no-capture rule, a move
// cap), an engine that fails, overruns its clock, plays an illegal move or resigns loses, and
// each game is appended to the game file as it ends, which is also the tournament's saved
// state: a stopped tournament goes on from the games the file holds. A match of two can stop
// as soon as a sequential probability ratio test decides.
//
// It runs on the events of a ProcessHost (Qt's event loop in the program, poll in the
// command); its listener hears from it on that thread and must not stop or destroy it from
// inside a call.

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/match/crosstable.h"
#include "game/match/engine_driver.h"
#include "game/match/match_openings.h"
#include "game/match/match_pgn.h"
#include "game/match/match_schedule.h"
#include "game/match/match_stats.h"
#include "game/match/match_wording.h"
#include "game/match/tournament_file.h"

struct TournamentSettings {
  TournamentKind kind = TournamentKind::ROUND_ROBIN;
  // Two or more, with different names; a gauntlet's first engine plays all the others.
  std::vector<EngineSetup> engines;
  int rounds = 1;
  int games = 0;                       // > 0: only the first games of the rounds
  MoveLimits limits;                   // a clock, a depth or a node count for every move
  std::vector<MatchOpening> openings;  // empty: every game from the start position
  int concurrency = 1;
  int max_plies = 600;             // a game still going is drawn here (0: no cap)
  int margin_ms = 200;             // beyond its clock before an engine loses on time
  int no_clock_answer_ms = 60000;  // without a clock, a silent engine loses after this
  EngineTimeouts timeouts;
  bool sprt = false;  // a match of two: no game starts once the test has decided
  SprtTest test;
  std::string pgn_path;  // where every game goes; empty: nowhere
  std::string event;
  std::string date;                    // as the Date tag wants it
  Wording wording = Wording::ENGLISH;  // of the reasons in the file and of the errors
};

// A game under way, as far as it has come.
struct LiveGame {
  int number = 0;  // from 1: its Round in the game file
  int red = 0;     // the engines, as numbered in the settings
  int black = 0;
  FenPosition start{};
  std::vector<Move> moves;  // the opening's and the engines'
};

class TournamentListener {
 public:
  virtual ~TournamentListener() = default;
  virtual void GameStarted(const LiveGame& game) { (void)game; }
  virtual void MovePlayed(const LiveGame& game) { (void)game; }
  virtual void GameFinished(const LiveGame& game, const MatchGameRecord& record) {
    (void)game;
    (void)record;
  }
  // Every game is played, or the test has decided and the games under way have ended.
  virtual void TournamentFinished() {}
  // The game file could not be written (`error` says why, in the settings' wording): the
  // tournament has stopped.
  virtual void TournamentFailed(const std::string& error) { (void)error; }
};

enum class SprtDecision { NONE, H0, H1 };

class Tournament {
 public:
  Tournament(ProcessHost& host, TournamentListener& listener);
  // Kills every engine at once.
  ~Tournament();
  Tournament(const Tournament&) = delete;
  Tournament& operator=(const Tournament&) = delete;

  // Starts the games of `settings`. `played` are the games its game file holds already (read
  // back with read_played_games): they count, the tournament goes on from them and the file is
  // appended to; without them the file is started afresh. False with *error when the file
  // cannot be written, an opening cannot be played, or a played game is not the game the
  // schedule has under its number.
  bool Start(const TournamentSettings& settings, const std::vector<PlayedGame>& played,
             std::string* error);
  // Drops the games under way (Continue plays them again) and ends every engine.
  void Stop();
  void Continue();
  bool Running() const { return running_; }
  bool Finished() const { return finished_; }

  const TournamentSettings& Settings() const { return settings_; }
  const Crosstable& Table() const { return table_; }
  int GamesPlayed() const { return table_.Games(); }
  int GamesScheduled() const { return schedule_.Games(); }
  // A match of two under the test: its log-likelihood ratio, and what it decided.
  double Llr() const;
  SprtDecision Decision() const { return decision_; }

 private:
  struct Game;
  enum class Slot : char { OPEN, RUNNING, DONE };

  void Fill();
  void StartGame(int index);
  void Engage(Game* game, int side);
  void AskNext(Game* game);
  void OnMove(Game* game, int side, const BestMove& best);
  void OnFailure(Game* game, int side, const EngineFailure& failure);
  void EndGame(Game* game, const MatchVerdict& verdict);
  void Release(std::unique_ptr<EngineDriver> driver, int engine);
  void Finish();
  void EndEngines();
  std::string Words(const char* english, const char* chinese) const;

  ProcessHost& host_;
  TournamentListener& listener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TournamentSettings settings_;
  MatchSchedule schedule_;
  Crosstable table_;
  std::vector<Slot> slots_;                   // by game index
  int first_open_ = 0;                        // no game below it is open
  std::vector<std::unique_ptr<Game>> games_;  // under way
  // Engines between games, ready for the next, by engine number, the last to wait last.
  std::deque<std::pair<int, std::unique_ptr<EngineDriver>>> idle_;
  bool running_ = false;
  bool finished_ = false;
  SprtDecision decision_ = SprtDecision::NONE;
};
