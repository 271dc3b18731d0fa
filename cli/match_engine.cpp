#include "cli/match_engine.h"

#include <chrono>

#include "cli/protocol_words.h"
#include "engine/board/types.h"

namespace {

constexpr int QUIT_GRACE_MS = 1000;
constexpr long long MS_PER_SECOND = 1000;

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += " " + word;
  return text;
}

}  // namespace

const char* protocol_name(EngineProtocol protocol) {
  return protocol == EngineProtocol::UCI ? "uci" : "ucci";
}

bool MatchEngine::Start(std::string* error) {
  if (!process_.Start(entry_.command, entry_.args, entry_.dir, error)) return false;
  const bool uci = entry_.protocol == EngineProtocol::UCI;
  process_.Send(uci ? "uci" : "ucci");
  // The option list comes before the greeting's end; it tells whether UCCI times may be in ms.
  milliseconds_ = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handshake_ms_);
  const std::string done = uci ? "uciok" : "ucciok";
  for (;;) {
    const int left = milliseconds_left(deadline);
    std::string line;
    if (left <= 0 || process_.ReadLine(&line, left) != EngineProcess::Read::LINE) {
      *error = entry_.name + " did not answer " + protocol_name(entry_.protocol);
      process_.Kill();
      return false;
    }
    const std::vector<std::string> words = split_words(line);
    if (words.size() >= 2 && words[0] == "option" && words[1] == "usemillisec")
      milliseconds_ = true;
    if (!words.empty() && words[0] == done) break;
  }
  if (!uci && milliseconds_) process_.Send("setoption usemillisec true");
  for (const auto& [name, value] : entry_.options) {
    process_.Send(uci ? "setoption name " + name + " value " + value
                      : "setoption " + name + " " + value);
  }
  return true;
}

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
    if (line == word) return true;
  }
}

bool MatchEngine::NewGame(std::string* error) {
  if (!process_.Running() && !Start(error)) return false;
  process_.Send(entry_.protocol == EngineProtocol::UCI ? "ucinewgame" : "setoption newgame");
  process_.Send("isready");
  return WaitFor("readyok", handshake_ms_, error);
}

std::string MatchEngine::GoLine(int side, const MoveLimits& limits, const ClockState& clock) const {
  std::string line = "go";
  if (limits.clock) {
    const long long own = side == SIDE_RED ? clock.red_ms : clock.black_ms;
    const long long other = side == SIDE_RED ? clock.black_ms : clock.red_ms;
    if (entry_.protocol == EngineProtocol::UCI) {
      line += " wtime " + std::to_string(clock.red_ms) + " btime " +
              std::to_string(clock.black_ms) + " winc " + std::to_string(limits.increment_ms) +
              " binc " + std::to_string(limits.increment_ms);
    } else {
      const long long unit = milliseconds_ ? 1 : MS_PER_SECOND;
      line += " time " + std::to_string(own / unit) + " increment " +
              std::to_string(limits.increment_ms / unit) + " opptime " +
              std::to_string(other / unit) + " oppincrement " +
              std::to_string(limits.increment_ms / unit);
    }
  }
  if (limits.depth > 0) line += " depth " + std::to_string(limits.depth);
  if (limits.nodes > 0) line += " nodes " + std::to_string(limits.nodes);
  return line;
}

EngineAnswer MatchEngine::Go(const std::string& fen, const std::vector<std::string>& moves,
                             int side, const MoveLimits& limits, const ClockState& clock,
                             int answer_ms) {
  EngineAnswer answer;
  const std::string position =
      "position fen " + fen + (moves.empty() ? "" : " moves" + joined(moves));
  const auto start = std::chrono::steady_clock::now();
  if (!process_.Send(position) || !process_.Send(GoLine(side, limits, clock))) {
    answer.fault = "crashed";
    process_.Kill();
    return answer;
  }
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
      answer.out_of_time = read == EngineProcess::Read::TIMEOUT && limits.clock;
      answer.fault = read == EngineProcess::Read::CLOSED ? "crashed"
                     : limits.clock                      ? "lost on time"
                                                         : "stopped answering";
      process_.Kill();
      return answer;
    }
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) continue;
    if (words[0] == "nobestmove" || (words[0] == "bestmove" && words.size() >= 2 &&
                                     (words[1] == "(none)" || words[1] == "0000"))) {
      answer.kind = EngineAnswer::Kind::NO_MOVE;
    } else if (words[0] == "bestmove" && words.size() >= 2) {
      answer.kind = EngineAnswer::Kind::MOVE;
      answer.move = words[1];
      for (size_t i = 2; i < words.size(); ++i)
        if (words[i] == "resign") answer.kind = EngineAnswer::Kind::RESIGN;
    } else {
      continue;
    }
    answer.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    return answer;
  }
}

void MatchEngine::Quit() {
  process_.Stop("quit", QUIT_GRACE_MS);
}
