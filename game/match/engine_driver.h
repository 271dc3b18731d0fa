#pragma once
// Another engine program spoken to in UCCI or UCI: the one driver behind the program's games,
// analysis and tournaments and the command's matches. Start greets it (or tries UCCI, then
// UCI), collects its name, author and options, sends the options it is given and waits for
// readyok; Go sends the position and a search and brings back its move; Ponder, PonderHit,
// Stop and Abandon steer a search; Quit ends it. Every wait for an answer has a deadline, a
// line longer than any engine writes and output without end are faults, and whatever goes
// wrong is reported once, by name (EngineFault), with the program killed.
//
// The driver runs on the events of a ProcessHost. Its handlers are called only from those
// events, never from inside one of its own calls, and a handler may destroy the driver.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/match/engine_fault.h"
#include "game/match/engine_process.h"
#include "game/match/engine_protocol.h"

// Which program, and how it is spoken to.
struct EngineSetup {
  std::string name;  // as the user knows it
  ProcessCommand command;
  EngineProtocol protocol = EngineProtocol::UCCI;
  bool detect = false;  // UCCI is tried first, then UCI
  // Sent after the greeting, in this order, as setoption; an empty value for a button.
  std::vector<std::pair<std::string, std::string>> options;
};

struct EngineTimeouts {
  int handshake_ms = 10000;  // start, greeting and readyok
  int detect_ms = 3000;      // how long a UCCI greeting is awaited before UCI is tried
  int stop_ms = 3000;        // from stop to its move
  int quit_ms = 1000;        // from quit to its end, before it is killed
};

class EngineDriver final : private ProcessListener {
 public:
  struct Handlers {
    std::function<void()> ready;                       // after Start, and after NewGame
    std::function<void(const BestMove&)> move;         // the move of a search that is wanted
    std::function<void(const SearchInfo&)> info;       // a report of the running search
    std::function<void(const EngineFailure&)> failed;  // the program is killed
    std::function<void()> gone;                        // after Quit: it has ended
  };

  explicit EngineDriver(ProcessHost& host, const EngineTimeouts& timeouts = {});
  // Asks a running program to quit and kills it when it does not end within the quit timeout.
  ~EngineDriver() override;
  EngineDriver(const EngineDriver&) = delete;
  EngineDriver& operator=(const EngineDriver&) = delete;

  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  void SetTimeouts(const EngineTimeouts& timeouts) { timeouts_ = timeouts; }

  // Starts the program and greets it; with `new_game` it is told a new game follows before
  // isready. Ready or failed follows.
  void Start(const EngineSetup& setup, bool new_game = false);
  bool IsReady() const { return state_ == State::READY; }
  // Ready for Go: idle, or pondering (Go ends the ponder search first).
  bool Usable() const { return state_ == State::READY || state_ == State::PONDERING; }
  bool Pondering() const { return state_ == State::PONDERING; }
  bool Thinking() const {
    return state_ == State::THINKING || state_ == State::STOPPING || state_ == State::DISCARDING;
  }
  bool Running() const { return state_ != State::OFF; }

  EngineProtocol Protocol() const { return protocol_; }
  // The name it gave in its greeting (the setup's until then), and its author.
  const std::string& Name() const { return name_; }
  const std::string& Author() const { return author_; }
  const std::vector<EngineOption>& Options() const { return options_; }
  // It reports a ponder option.
  bool CanPonder() const;
  // The option it reported under this name, in any letter case; nullptr when it has none.
  const EngineOption* FindOption(const std::string& name) const;
  // Sets one of its options between searches: at once when it is idle, else just before the
  // position of the next Go.
  void SetOption(const std::string& name, const std::string& value);

  // A new game follows: the engine forgets the last one and answers isready; ready follows.
  void NewGame();
  // The position (a FEN and the ICCS moves played from it) and a search of `side` within
  // `limits`; move follows, or failed when no move comes within `answer_ms`. An infinite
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
  // Asks for the move now; one that does not come within the stop timeout is a failure.
  void Stop();
  // Stops the search without wanting its move: the move that follows is dropped (and must
  // still come within the stop timeout).
  void Abandon();
  // Sends quit; gone follows when the program has ended, or has been killed after the quit
  // timeout.
  void Quit();
  // Kills the program at once; nothing more is reported.
  void Kill();

 private:
  enum class State {
    OFF,
    GREETING,
    READYING,
    READY,
    PONDERING,
    DISCARDING,  // a search was stopped; its move is not wanted, a waiting Go follows it
    THINKING,
    STOPPING,
    QUITTING
  };

  void ProcessOutput(std::string_view bytes) override;
  void ProcessEnded() override;
  void ProcessTimer() override;

  void Greet(EngineProtocol protocol, int timeout_ms);
  void Send(const std::string& line);
  void StartSearch(const std::vector<std::string>& lines, int answer_ms, bool endless);
  // Stops the running search unless stop went out already; its move will be dropped.
  void DropSearch();
  // False (and failed) once a search writes more lines than an engine in control writes.
  bool CountLine();
  void HandleLine(const std::string& line);
  void GreetingDone();
  void MoveArrived(const BestMove& best);
  // Kills the program, then reports the failure (the driver may be gone after).
  void GiveUp(EngineFault fault, const std::string& detail = {});
  // Reports a failure after the call being handled (Start and Go are such calls).
  void GiveUpLater(EngineFault fault, const std::string& detail);

  ProcessHost& host_;
  EngineTimeouts timeouts_;
  Handlers handlers_;
  std::unique_ptr<EngineProcess> process_;
  // False once the driver is destroyed: a handler may destroy it while it reads output.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int serial_ = 0;  // counts the programs started and killed, so older news is dropped

  State state_ = State::OFF;
  EngineSetup setup_;
  bool new_game_ = false;
  EngineProtocol protocol_ = EngineProtocol::UCCI;
  bool milliseconds_ = false;  // the UCCI engine offered usemillisec
  std::string name_;
  std::string author_;
  std::vector<EngineOption> options_;
  std::string buffer_;             // output not yet read as lines
  long long lines_this_move_ = 0;  // of a finite search; of any other state, in the current second
  bool endless_ = false;           // the search runs until stop
  long long window_start_ms_ = 0;  // the second lines are counted in outside a finite search
  std::string ponder_move_;
  std::vector<std::string> waiting_options_;  // set while a search ran, sent before the next
  std::vector<std::string> waiting_go_;       // the Go that waits for a dropped search's move
  int waiting_answer_ms_ = 0;
  bool waiting_endless_ = false;
};
