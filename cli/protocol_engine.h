#pragma once
// What UCCI and UCI have in common: the engine with its game position, the search on the
// engine's own thread, and stop, ponderhit and the best move. The input loop keeps reading while
// a search runs, so that stop, ponderhit and isready are answered at once; the search thread
// prints the engine's lines and finally the best move.
//
// A command that changes the position or the settings while a search runs first stops that
// search (its best move is printed as usual): the GUI always gets one answer per go.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "cli/game_setup.h"
#include "cli/go_limits.h"
#include "cli/protocol_output.h"
#include "engine/engine.h"

// What a protocol's go asks for.
struct GoCommand {
  GoLimits limits;
  bool ponder = false;    // the GUI has played the reply we expect: untimed until ponderhit
  bool infinite = false;  // untimed, and the best move only after stop
  std::vector<std::string> search_moves;  // only these root moves (UCI searchmoves); empty: all
};

// One finished iteration as a protocol reports it.
struct SearchLine {
  int depth;
  int score;  // points, from the view of the side to move
  uint64_t nodes;
  long long elapsed_ms;
  std::vector<Move> moves;
  int line = 0;  // K for the K-th best line when several are searched; 0 for a single line
};

// " multipv K" for the K-th of several lines, empty for a single line: both protocols put it
// before the line's moves.
std::string multipv_text(const SearchLine& line);

// The protocol's texts for the search's reports.
class ProtocolReports {
 public:
  virtual ~ProtocolReports() = default;
  // One or more lines, each ending in '\n'.
  virtual std::string search_line(const SearchLine& line) const = 0;
  // The answer to go: `move` is 0 when the side to move has none; `ponder` 0 when no reply is
  // expected.
  virtual std::string best_move(Move move, Move ponder) const = 0;
};

class ProtocolEngine : private EngineObserver {
 public:
  // Starts an engine of its own (tables, the initial position).
  ProtocolEngine(ProtocolOutput& output, const ProtocolReports& reports);
  // Stops a search and waits for it.
  ~ProtocolEngine();
  ProtocolEngine(const ProtocolEngine&) = delete;
  ProtocolEngine& operator=(const ProtocolEngine&) = delete;

  // False when the engine's tables could not be allocated; nothing else works then.
  bool ready() const { return ready_; }
  int side_to_move() const { return game_.side_to_move; }

  // The words of a position line, words[0] being "position". A line that cannot be read or a
  // refused position leaves the previous one (an info string says why). Forgets the banned
  // moves.
  void set_position(const std::vector<std::string>& words);
  // Root moves not to play in the current position (replaces earlier bans).
  void ban_moves(const std::vector<std::string>& moves);
  // Forgets what earlier searches left and clears the hash tables.
  void new_game();
  void set_use_book(bool on);
  // A cleared hash table of about this size (Hash, hashsize); the old one stays, with a
  // message, when the memory cannot be had.
  void set_hash_size(int megabytes);
  // With debug on, the engine's own log reaches the GUI as info strings; else it is dropped.
  void set_debug(bool on);
  // How many best lines the searches report (MultiPV), 1 to MAX_MULTI_PV.
  void set_lines(int lines);
  // Search threads (Threads, threads), MIN_THREADS to MAX_THREADS; a message when fewer could be
  // had.
  void set_threads(int threads);
  // The level of the moves go asks for (UCI_LimitStrength with UCI_Elo, UCCI level).
  void set_level(Level level);

  void go(const GoCommand& command);
  // The ponder search becomes the real, timed search; the time spent pondering counts.
  void ponder_hit();
  // Stops a running search; its best move is printed before this returns. False when no
  // search was running (the best move of the last one is already out).
  bool stop();

  // The engine itself, for a caller that looks at its state between commands (a test).
  Engine& engine() { return engine_; }

 private:
  void line(const PvInfo& info) override;
  void searched(int side, const SearchResult& result);

  ProtocolOutput& output_;
  const ProtocolReports& reports_;
  Engine engine_;
  bool ready_ = false;
  GameSetup game_{};
  std::vector<Move> banned_;
  int lines_ = 1;
  std::atomic<long long> started_ms_{0};  // when the running search started
  std::atomic<bool> debug_{false};        // the engine's log goes to the GUI

  std::mutex mutex_;  // guards the flags below
  std::condition_variable changed_;
  bool answered_ = true;   // the best move of the last go is out
  bool hold_ = false;      // infinite or pondering: the best move waits for stop or ponderhit
  bool ponder_ = false;    // the search is a ponder search not yet hit
  bool infinite_ = false;  // go infinite: the best move waits for stop even after a hit
  bool untimed_ = false;   // the running search has no clock (stays untimed after a hit)
};
