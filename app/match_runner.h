#pragma once
// An engine match in the program: two engines of 引擎管理 (or the program's own tervalo) play
// a number of games, one at a time, with the colours alternating and each opening played
// twice; our referee rules every move (perpetual check and chase, the no-capture rule, a move
// cap) and an engine that fails loses its game and is started afresh for the next. Each game
// is added to a PGN file as it ends, and the score is kept from the first engine's side. The
// match can be stopped (the game under way is dropped) and continued from that game.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "app/engine_list.h"
#include "app/external_engine.h"
#include "game/match/match_openings.h"
#include "game/match/match_pgn.h"
#include "game/match/match_referee.h"
#include "game/match/match_stats.h"

struct MatchSettings {
  EngineConfig first;
  EngineConfig second;
  int games = 2;
  MoveLimits limits;                   // a clock or a fixed depth
  std::vector<MatchOpening> openings;  // empty: every game from the start position
  QString pgn_path;
  int max_plies = 600;             // a game still going is drawn here
  int margin_ms = 1000;            // beyond its clock before an engine loses on time
  int no_clock_answer_ms = 60000;  // without a clock, a silent engine loses after this
  ExternalEngine::Timeouts timeouts;
};

class MatchRunner : public QObject {
  Q_OBJECT
 public:
  explicit MatchRunner(QObject* parent = nullptr);
  ~MatchRunner() override;

  // Starts a new match; the PGN file is started afresh. False with *error when it cannot be
  // written.
  bool Start(const MatchSettings& settings, QString* error);
  // Drops the game under way and ends the engines; Continue plays on from that game.
  void Stop();
  void Continue();
  bool Running() const { return running_; }
  bool Finished() const { return next_game_ >= settings_.games; }

  const MatchScore& Score() const { return score_; }
  int GamesPlayed() const { return next_game_; }

 signals:
  // A game has ended: its number (from 1), the players, the PGN result and how it ended.
  void GameFinished(int round, const QString& red, const QString& black, const QString& result,
                    const QString& reason);
  // The match has played all its games.
  void MatchFinished();
  // The PGN file could not be written: the match stops.
  void MatchFailed(const QString& reason);

 private:
  ExternalEngine* Engine(int side);
  void StartGame();
  void EngineReady();
  void AskNext();
  void OnMove(int side, const BestMove& best);
  void OnFault(int side, const QString& reason);
  void EndGame(const MatchVerdict& verdict);
  void DropEngine(int index);
  bool FirstIsRed() const { return next_game_ % 2 == 0; }

  MatchSettings settings_;
  bool running_ = false;
  int next_game_ = 0;  // the game under way, or the next one
  MatchScore score_;
  std::unique_ptr<ExternalEngine> engines_[2];  // the first engine's and the second's
  std::unique_ptr<MatchReferee> referee_;
  MatchGameRecord record_;
  std::vector<std::string> played_;
  SideClocks clocks_;
  QElapsedTimer move_timer_;
  std::string date_;
};
