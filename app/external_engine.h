#pragma once
// Another engine program spoken to in UCCI or UCI: started by QProcess without a shell, its
// output read a line at a time as it arrives (the GUI thread never waits for it), every wait
// for an answer bounded by a timer. Start greets it (or tries UCCI, then UCI) and collects its
// name, author and options; Go sends the position and a search and brings back its move. A
// Go while a search runs, and Abandon, stop that search and drop the move it answers with, so
// that analysis can move on to a new position without waiting.
//
// Whatever the program does wrong ends in one signal: Failed while it is being started (it
// does not start, does not answer, speaks neither protocol), Fault afterwards (it crashed,
// stopped answering, floods its output or does not stop). It is killed then.

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <string>
#include <vector>

#include "app/engine_list.h"
#include "game/match/engine_protocol.h"

class ExternalEngine : public QObject {
  Q_OBJECT
 public:
  struct Timeouts {
    int handshake_ms = 10000;  // start, greeting and readyok
    int detect_ms = 3000;      // how long a UCCI greeting is awaited before UCI is tried
    int stop_ms = 3000;        // from stop to its move
    int quit_ms = 1000;        // from quit to its end, before it is killed
  };

  explicit ExternalEngine(QObject* parent = nullptr);
  ~ExternalEngine() override;

  void SetTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }

  // Starts the program of `config` and greets it; sends the options the user set and waits for
  // readyok. Ready or Failed follows.
  void Start(const EngineConfig& config);
  bool IsReady() const { return state_ == State::READY; }
  // Ready for Go: idle, or pondering (Go ends the ponder search first).
  bool Usable() const { return state_ == State::READY || state_ == State::PONDERING; }
  bool Pondering() const { return state_ == State::PONDERING; }
  bool Thinking() const {
    return state_ == State::THINKING || state_ == State::STOPPING || state_ == State::DISCARDING;
  }
  bool Running() const { return state_ != State::OFF; }

  EngineProtocol Protocol() const { return protocol_; }
  const QString& Name() const { return name_; }
  const QString& Author() const { return author_; }
  const std::vector<EngineOption>& Options() const { return options_; }
  // It reports a ponder option.
  bool CanPonder() const;
  // The option it reported under this name, in any letter case; nullptr when it has none.
  const EngineOption* FindOption(const std::string& name) const;
  // Sets one of its options between searches: at once when it is idle, else just before the
  // position of the next Go.
  void SetOption(const std::string& name, const std::string& value);

  // A new game follows: the engine forgets the last one.
  void NewGame();
  // The position (a FEN and the ICCS moves played from it) and a search of `side` within
  // `limits`; MoveReady follows, or Fault when no move comes within `answer_ms`. An infinite
  // search has no such limit: its move comes after Stop. A search still running (or
  // pondering) is stopped first and its move dropped.
  void Go(const std::string& fen, const std::vector<std::string>& moves, int side,
          const MoveLimits& limits, const SideClocks& clock, int answer_ms);
  // Searches the position after `moves` (its last the reply it expects) on the opponent's time,
  // until PonderHit or the next Go.
  void Ponder(const std::string& fen, const std::vector<std::string>& moves, int side,
              const MoveLimits& limits, const SideClocks& clock);
  // The reply it expected: the last move of its ponder position.
  const std::string& PonderMove() const { return ponder_move_; }
  // The opponent played the expected reply: the ponder search becomes the search for the move.
  void PonderHit(int answer_ms);
  // Asks for the move now; one that does not come within the stop timeout is a Fault.
  void Stop();
  // Stops the search without wanting its move: the move that follows is dropped (and must
  // still come within the stop timeout).
  void Abandon();
  // Sends quit and kills the program when it has not ended after the quit timeout.
  void Quit();
  // Kills the program at once.
  void Kill();

 signals:
  void Ready();
  void Failed(const QString& reason);
  void MoveReady(const BestMove& best);
  void Info(const SearchInfo& info);
  void Fault(const QString& reason);
  // After Quit: the program has ended, or was killed.
  void Gone();

 private:
  enum class State {
    OFF,
    GREETING,
    READYING,
    READY,
    PONDERING,
    DISCARDING,  // the ponder search was stopped; its move is not wanted, the next Go waits
    THINKING,
    STOPPING,
    QUITTING
  };

  void Greet(EngineProtocol protocol, int timeout_ms);
  void Send(const std::string& line);
  void StartSearch(const std::vector<std::string>& lines, int answer_ms, bool endless);
  // Stops the running search unless stop went out already; its move will be dropped.
  void DropSearch();
  // A line of the search's output: false (and Fault) once there are more than an engine in
  // control writes.
  bool CountLine();
  void ReadLines();
  void HandleLine(const std::string& line);
  void GreetingDone();
  void TimedOut();
  void Ended();
  // A fault before Ready is Failed, after it Fault; the program is killed either way.
  void GiveUp(const QString& reason);

  Timeouts timeouts_;
  QProcess process_;
  QTimer deadline_;
  State state_ = State::OFF;
  bool detecting_ = false;  // trying UCCI first with the protocol unknown
  bool reading_ = false;    // a batch of lines is being handled
  EngineProtocol protocol_ = EngineProtocol::UCCI;
  bool milliseconds_ = false;  // the UCCI engine offered usemillisec
  QString name_;
  QString author_;
  std::vector<EngineOption> options_;
  QMap<QString, QString> values_;
  long long lines_this_move_ = 0;  // for an endless search, in the current second
  bool endless_ = false;           // the search runs until stop
  QElapsedTimer window_;           // the second an endless search's lines are counted in
  std::string ponder_move_;
  std::vector<std::string> waiting_options_;  // set while a search ran, sent before the next
  std::vector<std::string> waiting_go_;       // the Go that waits for a dropped search's move
  int waiting_answer_ms_ = 0;
  bool waiting_endless_ = false;
};
