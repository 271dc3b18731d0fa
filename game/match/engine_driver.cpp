/*
 * Drives one engine process as a state machine. ProcessHost events arrive as ProcessOutput,
 * ProcessTimer and ProcessEnded; output is split into lines and handled according to state_. Each
 * request that needs an answer arms the process timer with that answer's deadline. The usual path
 * runs GREETING, READYING, READY, then THINKING for each Go. A Go made during a search parks its
 * lines in waiting_go_ and waits in DISCARDING for the old bestmove. serial_ and alive_ drop any
 * work left over for a killed program or a destroyed driver.
 */
#include "game/match/engine_driver.h"

#include <cctype>
#include <chrono>

namespace {

// A line longer than this, or more lines than this in one move, is an engine out of control.
constexpr size_t MAX_LINE_BYTES = 64 * 1024;
// Checked in every state; outside a finite search the counter resets every second, so the
// per-second limit is reached first.
constexpr long long MAX_LINES_PER_MOVE = 200000;
// No more reports than this of one move (or, outside a finite search, of one second) are
// passed on: more than anyone reads.
constexpr long long MAX_INFO_PER_MOVE = 500;
// Outside a finite search there is no move to wait for: lines are counted per second, and more
// than this many in one second is a flood.
constexpr long long MAX_LINES_PER_SECOND = 10000;
constexpr long long WINDOW_MS = 1000;

// A steady clock, so changes to the wall clock do not move the counting windows.
long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Compares byte by byte, ignoring case; the unsigned char cast keeps tolower away from negative
// values.
bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Calls a copy of the handler: the handler may replace itself, or destroy the driver.
template <class Handler, class... Args>
void call(const Handler& handler, const Args&... args) {
  // If the handler replaces handlers_ or destroys the driver, the std::function being run would be
  // destroyed mid-call; the copy keeps it alive. Empty handlers are skipped.
  const Handler copy = handler;
  if (copy) copy(args...);
}

}  // namespace

EngineDriver::EngineDriver(ProcessHost& host, const EngineTimeouts& timeouts)
    : host_(host), timeouts_(timeouts), process_(host.NewProcess(this)) {}

// Posted failures and any output loop still running see the driver as gone through this flag.
EngineDriver::~EngineDriver() {
  *alive_ = false;
  if (state_ != State::OFF) process_->Close("quit\n", timeouts_.quit_ms);
}

void EngineDriver::Start(const EngineSetup& setup, bool new_game) {
  // Kill bumps serial_, so a failure still posted for the previous program is dropped.
  Kill();
  setup_ = setup;
  new_game_ = new_game;
  name_ = setup.name;
  author_.clear();
  waiting_options_.clear();
  waiting_go_.clear();
  std::string error;
  // The failure is posted rather than reported here, so no handler runs inside the caller's Start.
  if (!process_->Start(setup.command, &error)) {
    GiveUpLater(EngineFault::CANNOT_START, setup.command.program + ": " + error);
    return;
  }
  // With detection the UCCI greeting gets only detect_ms; ProcessTimer gives the rest of the
  // handshake time to UCI.
  Greet(setup.protocol, setup.detect ? timeouts_.detect_ms : timeouts_.handshake_ms);
}

void EngineDriver::Greet(EngineProtocol protocol, int timeout_ms) {
  protocol_ = protocol;
  // Reset on each greeting, so a UCI retry keeps nothing the UCCI attempt collected.
  milliseconds_ = false;
  options_.clear();
  state_ = State::GREETING;
  window_start_ms_ = now_ms();
  lines_this_move_ = 0;
  Send(protocol_name(protocol));
  process_->StartTimer(timeout_ms);
}

void EngineDriver::Send(const std::string& line) {
  process_->Write(line + "\n");
}

void EngineDriver::ProcessOutput(std::string_view bytes) {
  if (state_ == State::OFF) return;
  buffer_.append(bytes);
  // A local copy of the flag stays readable even if a handler destroys the driver and its members.
  const std::shared_ptr<bool> alive = alive_;
  const int serial = serial_;
  size_t start = 0;
  // Only complete lines are handled; a partial line stays in buffer_ for the next output.
  for (size_t end; (end = buffer_.find('\n', start)) != std::string::npos;) {
    std::string line = buffer_.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // CountLine may have killed the program, which also cleared buffer_.
    if (!CountLine()) return;
    HandleLine(line);
    // A handler may have destroyed the driver, or killed or restarted the program.
    if (!*alive || serial != serial_) return;
  }
  buffer_.erase(0, start);
  // Only the unfinished remainder is left here, so this catches a single line of more than 64 KiB
  // with no newline yet.
  if (buffer_.size() > MAX_LINE_BYTES) GiveUp(EngineFault::LONG_LINE);
}

bool EngineDriver::CountLine() {
  // Finite means a search with an answer deadline; only then are lines counted per move rather
  // than per second.
  const bool finite = (state_ == State::THINKING || state_ == State::STOPPING) && !endless_;
  if (!finite && now_ms() - window_start_ms_ >= WINDOW_MS) {
    window_start_ms_ = now_ms();
    lines_this_move_ = 0;
  }
  ++lines_this_move_;
  // For example, more than 10000 lines within one second while READY is a flood.
  if (!finite && lines_this_move_ > MAX_LINES_PER_SECOND) {
    GiveUp(EngineFault::INFO_FLOOD);
    return false;
  }
  if (lines_this_move_ > MAX_LINES_PER_MOVE) {
    GiveUp(EngineFault::ONLY_INFO);
    return false;
  }
  return true;
}

void EngineDriver::HandleLine(const std::string& line) {
  switch (state_) {
    case State::GREETING: {
      std::string key, text;
      EngineOption option;
      if (line == greeting_end(protocol_)) {
        GreetingDone();
      } else if (parse_id_line(line, &key, &text)) {
        if (key == "name") name_ = text;
        if (key == "author") author_ = text;
      } else if (parse_option_line(line, &option)) {
        // usemillisec is recorded for any protocol, but GreetingDone sends it only to a UCCI
        // engine.
        if (option.name == "usemillisec") milliseconds_ = true;
        options_.push_back(option);
      }
      return;
    }
    case State::READYING:
      if (line == "readyok") {
        process_->StopTimer();
        state_ = State::READY;
        call(handlers_.ready);
      }
      return;
    case State::DISCARDING: {
      BestMove best;
      // Only the dropped search's bestmove matters here; every other line is ignored.
      if (!parse_best_move(line, &best)) return;
      process_->StopTimer();
      // With no Go waiting (after Abandon), the engine is idle again and the options queued
      // meanwhile go out.
      if (waiting_go_.empty()) {
        state_ = State::READY;
        for (const std::string& option : waiting_options_) Send(option);
        waiting_options_.clear();
        return;
      }
      const std::vector<std::string> lines = std::move(waiting_go_);
      waiting_go_.clear();
      StartSearch(lines, waiting_answer_ms_, waiting_endless_);
      return;
    }
    case State::THINKING:
    case State::STOPPING: {
      BestMove best;
      SearchInfo info;
      if (parse_best_move(line, &best)) {
        MoveArrived(best);
      } else if (lines_this_move_ <= MAX_INFO_PER_MOVE && parse_info_line(line, &info)) {
        call(handlers_.info, info);
      }
      return;
    }
    case State::OFF:
    case State::READY:
    // Lines in these states are ignored, including any bestmove while pondering.
    case State::PONDERING:
    case State::QUITTING:
      return;
  }
}

void EngineDriver::MoveArrived(const BestMove& best) {
  process_->StopTimer();
  // The state is READY before the handler runs, so the move handler may call Go at once.
  state_ = State::READY;
  for (const std::string& option : waiting_options_) Send(option);
  waiting_options_.clear();
  call(handlers_.move, best);
}

void EngineDriver::GreetingDone() {
  // Milliseconds when the engine can, then the options it is given.
  if (protocol_ == EngineProtocol::UCCI && milliseconds_)
    Send(set_option_line(protocol_, "usemillisec", "true"));
  for (const auto& [name, value] : setup_.options) Send(set_option_line(protocol_, name, value));
  if (new_game_) Send(new_game_line(protocol_));
  // isready goes last, so readyok confirms that every line before it has been read.
  state_ = State::READYING;
  Send("isready");
  process_->StartTimer(timeouts_.handshake_ms);
}

void EngineDriver::NewGame() {
  if (state_ != State::READY) return;
  Send(new_game_line(protocol_));
  state_ = State::READYING;
  Send("isready");
  process_->StartTimer(timeouts_.handshake_ms);
}

void EngineDriver::Go(const std::string& fen, const std::vector<std::string>& moves, int side,
                      const MoveLimits& limits, const SideClocks& clock, int answer_ms) {
  // OFF, GREETING, READYING and QUITTING cannot take a search: the program is killed and the
  // failure is posted.
  if (!Usable() && !Thinking()) {
    GiveUpLater(EngineFault::NOT_READY_TO_GO, {});
    return;
  }
  // Options queued during the last search go out before the position.
  std::vector<std::string> lines = std::move(waiting_options_);
  waiting_options_.clear();
  lines.push_back(position_line(fen, moves));
  lines.push_back(go_line(protocol_, milliseconds_, side, limits, clock));
  if (state_ == State::READY) {
    StartSearch(lines, answer_ms, limits.infinite);
    return;
  }
  // The running search's move is of no use: it is stopped, and the search starts after it.
  waiting_go_ = lines;
  waiting_answer_ms_ = answer_ms;
  waiting_endless_ = limits.infinite;
  // A later Go before the old move arrives simply replaces waiting_go_.
  DropSearch();
}

void EngineDriver::StartSearch(const std::vector<std::string>& lines, int answer_ms, bool endless) {
  lines_this_move_ = 0;
  endless_ = endless;
  // Each search starts a fresh line count and window.
  window_start_ms_ = now_ms();
  state_ = State::THINKING;
  for (const std::string& line : lines) Send(line);
  if (endless) {
    // An endless search has no deadline until Stop is called.
    process_->StopTimer();
  } else {
    process_->StartTimer(answer_ms);
  }
}

void EngineDriver::DropSearch() {
  // From STOPPING or DISCARDING, stop has already gone out, and its timer keeps running.
  if (state_ == State::THINKING || state_ == State::PONDERING) {
    Send("stop");
    process_->StartTimer(timeouts_.stop_ms);
  }
  state_ = State::DISCARDING;
}

void EngineDriver::Abandon() {
  waiting_go_.clear();
  // With waiting_go_ empty, the dropped move returns the driver to READY instead of starting a
  // search.
  if (Thinking() || Pondering()) DropSearch();
}

void EngineDriver::SetOption(const std::string& name, const std::string& value) {
  // The line is built for the current protocol; a queued line goes out at the next move, dropped
  // move or Go.
  const std::string line = set_option_line(protocol_, name, value);
  if (state_ == State::READY) {
    Send(line);
  } else {
    waiting_options_.push_back(line);
  }
}

bool EngineDriver::CanPonder() const {
  return FindOption("ponder") != nullptr;
}

const EngineOption* EngineDriver::FindOption(const std::string& name) const {
  // The first option matching in any letter case wins.
  for (const EngineOption& option : options_)
    if (same_name(option.name, name)) return &option;
  return nullptr;
}

void EngineDriver::Ponder(const std::string& fen, const std::vector<std::string>& moves, int side,
                          const MoveLimits& limits, const SideClocks& clock) {
  if (state_ != State::READY || moves.empty()) return;
  ponder_move_ = moves.back();
  state_ = State::PONDERING;
  // Pondering is not a finite search, so its lines are counted per second, and no deadline is set.
  window_start_ms_ = now_ms();
  lines_this_move_ = 0;
  Send(position_line(fen, moves));
  std::string line = go_line(protocol_, milliseconds_, side, limits, clock);
  // " ponder" goes in after the first two characters, so "go depth 10" becomes "go ponder depth
  // 10".
  Send(line.insert(std::string("go").size(), " ponder"));
}

void EngineDriver::PonderHit(int answer_ms) {
  if (state_ != State::PONDERING) return;
  lines_this_move_ = 0;
  // The ponder search becomes a finite search with a deadline.
  endless_ = false;
  state_ = State::THINKING;
  Send("ponderhit");
  process_->StartTimer(answer_ms);
}

void EngineDriver::Stop() {
  // Only THINKING sends stop; in STOPPING it has already been sent.
  if (state_ != State::THINKING) return;
  state_ = State::STOPPING;
  Send("stop");
  process_->StartTimer(timeouts_.stop_ms);
}

void EngineDriver::Quit() {
  if (state_ == State::OFF || state_ == State::QUITTING) return;
  // A search is stopped before quit is sent.
  if (Thinking() || Pondering()) Send("stop");
  state_ = State::QUITTING;
  Send("quit");
  process_->StartTimer(timeouts_.quit_ms);
}

void EngineDriver::Kill() {
  // The bumped serial ends any ProcessOutput loop and drops failures posted for this program.
  ++serial_;
  state_ = State::OFF;
  buffer_.clear();
  process_->Kill();
}

void EngineDriver::ProcessTimer() {
  switch (state_) {
    case State::GREETING:
      if (setup_.detect && protocol_ == EngineProtocol::UCCI) {
        // Detection's UCCI attempt timed out, so UCI gets the remaining time: with the defaults,
        // 10000 - 3000 = 7000 ms.
        Greet(EngineProtocol::UCI, timeouts_.handshake_ms - timeouts_.detect_ms);
      } else if (setup_.detect) {
        // Protocol is UCI here, so both attempts have failed.
        GiveUp(EngineFault::NO_PROTOCOL);
      } else {
        GiveUp(EngineFault::NO_GREETING, protocol_name(protocol_));
      }
      return;
    case State::READYING:
      GiveUp(EngineFault::NOT_READY);
      return;
    case State::THINKING:
      // A search that wrote more than 500 lines but no move is ONLY_INFO; fewer lines means
      // SILENT.
      GiveUp(lines_this_move_ > MAX_INFO_PER_MOVE ? EngineFault::ONLY_INFO : EngineFault::SILENT);
      return;
    case State::STOPPING:
    case State::DISCARDING:
      GiveUp(EngineFault::IGNORED_STOP);
      return;
    case State::QUITTING:
      // A program that outlives the quit timeout is killed and reported gone, as if it had ended.
      Kill();
      call(handlers_.gone);
      return;
    case State::OFF:
    case State::READY:
    case State::PONDERING:
      return;
  }
}

void EngineDriver::ProcessEnded() {
  switch (state_) {
    case State::OFF:
      return;
    case State::QUITTING:
      Kill();
      call(handlers_.gone);
      return;
    case State::GREETING:
      GiveUp(EngineFault::ENDED_AT_START);
      return;
    // Ending in any other running state counts as a crash.
    default:
      GiveUp(EngineFault::CRASHED);
      return;
  }
}

void EngineDriver::GiveUp(EngineFault fault, const std::string& detail) {
  // Killing first means the handler sees the driver OFF, so it may Start again or destroy it.
  Kill();
  call(handlers_.failed, EngineFailure{fault, detail});
}

void EngineDriver::GiveUpLater(EngineFault fault, const std::string& detail) {
  Kill();
  host_.Post([this, alive = alive_, serial = serial_, failure = EngineFailure{fault, detail}] {
    // `this` is used only once the flag shows the driver still exists; a newer Start or Kill in
    // between drops the report.
    if (*alive && serial == serial_) call(handlers_.failed, failure);
  });
}
