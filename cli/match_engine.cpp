/*
 * Runs one engine program for the referee. Start launches the program, sends the protocol name and
 * reads lines until the greeting's end word, noting whether a usemillisec option was offered, then
 * sends the option settings. NewGame restarts the program if it is not running, sends the new-game
 * line and isready, and waits for readyok. Go sends the position and the search, then reads until
 * a best-move line parses, and turns a closed pipe or a timeout into a fault. Every failure path
 * kills the process, so the next NewGame starts the program afresh.
 */
#include "cli/match_engine.h"

#include <chrono>

#include "cli/protocol_words.h"
#include "engine/board/types.h"

namespace {

// The wait in milliseconds handed to Stop along with the quit command.
constexpr int QUIT_GRACE_MS = 1000;

}  // namespace

bool MatchEngine::Start(std::string* error) {
  if (!process_.Start(entry_.command, entry_.args, entry_.dir, error)) return false;
  const bool uci = entry_.protocol == EngineProtocol::UCI;
  process_.Send(protocol_name(entry_.protocol));
  // The option list comes before the greeting's end; it tells whether UCCI times may be in ms.
  milliseconds_ = false;
  // One deadline covers the whole greeting, so a program that keeps printing lines without the end
  // word still fails after handshake_ms_.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handshake_ms_);
  const std::string done = greeting_end(entry_.protocol);
  for (;;) {
    const int left = milliseconds_left(deadline);
    std::string line;
    // A closed pipe or a timeout ends the handshake. Killing the program makes Running false, so a
    // later NewGame starts it again.
    if (left <= 0 || process_.ReadLine(&line, left) != EngineProcess::Read::LINE) {
      *error = entry_.name + " did not answer " + protocol_name(entry_.protocol);
      process_.Kill();
      return false;
    }
    EngineOption option;
    if (parse_option_line(line, &option) && option.name == "usemillisec") milliseconds_ = true;
    // The end word must be the line's only word, so a line that merely contains it does not end
    // the greeting.
    if (split_words(line) == std::vector<std::string>{done}) break;
  }
  // usemillisec is switched on for UCCI only. The user's opt. settings follow it in their given
  // order.
  if (!uci && milliseconds_) process_.Send(set_option_line(entry_.protocol, "usemillisec", "true"));
  for (const auto& [name, value] : entry_.options)
    process_.Send(set_option_line(entry_.protocol, name, value));
  return true;
}

// Skips every line that is not exactly `word` until one shared deadline runs out. On failure the
// program is killed.
bool MatchEngine::WaitFor(const std::string& word, int timeout_ms, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const int left = milliseconds_left(deadline);
    std::string line;
    if (left <= 0 || process_.ReadLine(&line, left) != EngineProcess::Read::LINE) {
      *error = entry_.name + " did not answer with " + word;
      process_.Kill();
      return false;
    }
    // An exact comparison: a line with extra words or spaces does not count.
    if (line == word) return true;
  }
}

bool MatchEngine::NewGame(std::string* error) {
  // After Kill, Running is false, so a faulted engine is restarted here before its next game.
  if (!process_.Running() && !Start(error)) return false;
  process_.Send(new_game_line(entry_.protocol));
  process_.Send("isready");
  return WaitFor("readyok", handshake_ms_, error);
}

EngineAnswer MatchEngine::Go(const std::string& fen, const std::vector<std::string>& moves,
                             int side, const MoveLimits& limits, const SideClocks& clock,
                             int answer_ms) {
  EngineAnswer answer;
  const std::string position = position_line(fen, moves);
  // The clock starts before the position is sent, so elapsed_ms includes the time taken to write
  // to the program.
  const auto start = std::chrono::steady_clock::now();
  // A failed write is counted as a crash. kind stays at its default of FAULT.
  if (!process_.Send(position) ||
      !process_.Send(go_line(entry_.protocol, milliseconds_, side, limits, clock))) {
    answer.fault = "crashed";
    process_.Kill();
    return answer;
  }
  // The deadline is measured from `start`, not from the end of the writes, and info lines read in
  // the loop never extend it.
  const auto deadline = start + std::chrono::milliseconds(answer_ms);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    answer.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    std::string line;
    const EngineProcess::Read read =
        left > 0 ? process_.ReadLine(&line, left) : EngineProcess::Read::TIMEOUT;
    if (read != EngineProcess::Read::LINE) {
      // Only a timeout under a clock is a loss on time. A timeout in a depth or node search is
      // reported as "stopped answering".
      answer.out_of_time = read == EngineProcess::Read::TIMEOUT && limits.clock;
      answer.fault = read == EngineProcess::Read::CLOSED ? "crashed"
                     : limits.clock                      ? "lost on time"
                                                         : "stopped answering";
      process_.Kill();
      return answer;
    }
    BestMove best;
    // Lines that are not a best move, such as info lines, are ignored.
    if (!parse_best_move(line, &best)) continue;
    answer.kind = best.kind == BestMove::Kind::MOVE     ? EngineAnswer::Kind::MOVE
                  : best.kind == BestMove::Kind::RESIGN ? EngineAnswer::Kind::RESIGN
                                                        : EngineAnswer::Kind::NO_MOVE;
    answer.move = best.move;
    // Elapsed time is measured again after parsing, so the answer carries the full time until the
    // move arrived.
    answer.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    return answer;
  }
}

// Also runs from the destructor.
void MatchEngine::Quit() {
  process_.Stop("quit", QUIT_GRACE_MS);
}
