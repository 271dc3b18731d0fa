#pragma once
// One engine of a match as the referee sees it: a program spoken to in UCCI or UCI, started
// when a game needs it and started afresh after a fault (a crash, no answer).

#include <string>
#include <utility>
#include <vector>

#include "cli/engine_process.h"
#include "game/match/engine_protocol.h"

struct EngineEntry {
  std::string name;
  std::string command;
  std::vector<std::string> args;
  std::string dir;  // the folder it starts in; empty: the match's own
  EngineProtocol protocol = EngineProtocol::UCCI;
  std::vector<std::pair<std::string, std::string>> options;  // sent as setoption, in order
};

struct EngineAnswer {
  enum class Kind { MOVE, NO_MOVE, RESIGN, FAULT };
  Kind kind = Kind::FAULT;
  std::string move;          // ICCS, for MOVE
  std::string fault;         // what went wrong, for FAULT
  bool out_of_time = false;  // a FAULT that is a loss on time
  long long elapsed_ms = 0;
};

// How long a program may take to start, greet and answer isready.
constexpr int HANDSHAKE_MS = 10000;

class MatchEngine {
 public:
  explicit MatchEngine(EngineEntry entry, int handshake_ms = HANDSHAKE_MS)
      : entry_(std::move(entry)), handshake_ms_(handshake_ms) {}
  ~MatchEngine() { Quit(); }
  MatchEngine(const MatchEngine&) = delete;
  MatchEngine& operator=(const MatchEngine&) = delete;

  const EngineEntry& Entry() const { return entry_; }

  // Starts the program when it is not running and readies it for a new game. False with
  // *error when it cannot be started or does not answer.
  bool NewGame(std::string* error);
  // Sends the position (`fen` and the ICCS `moves` played from it) and a search of `side` (the
  // side to move) within `limits`, and waits for the answer at most `answer_ms`; a clock search
  // that takes longer is a loss on time.
  EngineAnswer Go(const std::string& fen, const std::vector<std::string>& moves, int side,
                  const MoveLimits& limits, const SideClocks& clock, int answer_ms);
  // After a fault: the program is killed and started again for the next game.
  void Kill() { process_.Kill(); }
  // Asks the program to quit and reaps it.
  void Quit();

 private:
  bool Start(std::string* error);
  bool WaitFor(const std::string& word, int timeout_ms, std::string* error);

  EngineEntry entry_;
  int handshake_ms_;
  EngineProcess process_;
  bool milliseconds_ = true;  // UCCI times go in milliseconds (the engine offered usemillisec)
};
