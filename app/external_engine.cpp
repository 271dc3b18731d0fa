/*
 * Drives one engine program through a state machine. Start leads from GREETING through READYING to
 * READY; Go leads from READY to THINKING and back on its bestmove, or, while a search runs, to
 * DISCARDING until the dropped move arrives and the queued Go starts; Quit leads to QUITTING and
 * then Gone. The single-shot deadline_ bounds each of these waits, and TimedOut acts according to
 * the state it finds. Output is read in batches and handled line by line in HandleLine. Every
 * failure goes through GiveUp, which kills the process and emits Failed or Fault.
 */
#include "app/external_engine.h"

#include <QFileInfo>

namespace {

// A line longer than this, or more lines than this in one move, is an engine out of control.
constexpr qint64 MAX_LINE_BYTES = 64 * 1024;
constexpr long long MAX_LINES_PER_MOVE = 200000;
// Lines handled before the GUI thread gets its turn again.
constexpr int LINES_PER_BATCH = 200;
// The engine page shows no more reports than this for one move.
constexpr long long MAX_INFO_PER_MOVE = 500;
// An endless search (analysis) has no move to wait for: its lines are counted per second, and
// more than this many in one second is a flood; no more reports than MAX_INFO_PER_MOVE a
// second go to the page.
constexpr long long MAX_ENDLESS_LINES_PER_SECOND = 10000;
// The window an endless search's line count is reset in, measured with window_.
constexpr qint64 ENDLESS_WINDOW_MS = 1000;
// After kill the process is gone at once; this only reaps it.
constexpr int REAP_MS = 1000;

// Strips any number of trailing CR and LF bytes, so "bestmove h2e2\r\n" compares equal to
// "bestmove h2e2"; the argument is a copy, so chop changes only it.
std::string Trimmed(QByteArray line) {
  while (!line.isEmpty() && (line.endsWith('\n') || line.endsWith('\r'))) line.chop(1);
  return line.toStdString();
}

}  // namespace

ExternalEngine::ExternalEngine(QObject* parent) : QObject(parent) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &ExternalEngine::TimedOut);
  // Only standard output is parsed; the engine's standard error goes to the null device.
  process_.setStandardErrorFile(QProcess::nullDevice());
  connect(&process_, &QProcess::readyReadStandardOutput, this, &ExternalEngine::ReadLines);
  connect(&process_, &QProcess::finished, this, &ExternalEngine::Ended);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A start failure calls GiveUp while process_.start is still running, which leaves state_ OFF
    // for Start to see; errors after a Kill find OFF and are ignored.
    if (error == QProcess::FailedToStart && state_ != State::OFF)
      GiveUp(QStringLiteral("无法启动：%1").arg(process_.errorString()));
  });
}

ExternalEngine::~ExternalEngine() {
  if (process_.state() == QProcess::NotRunning) return;
  state_ = State::OFF;
  // Disconnected first, so that finished and readyRead cannot call back into an object being
  // destroyed while it waits.
  process_.disconnect(this);
  process_.write("quit\n");
  if (!process_.waitForFinished(timeouts_.quit_ms)) Kill();
}

void ExternalEngine::Start(const EngineConfig& config) {
  // Ends any program still running and leaves state_ OFF before the new one is set up.
  Kill();
  name_ = config.name;
  author_.clear();
  values_ = config.values;
  // A relative path is read from the current folder, before the engine moves to its own.
  QString program = config.program;
  // A name without a slash is left as it is, for QProcess to look up on the PATH.
  if (program.contains(QLatin1Char('/'))) program = QFileInfo(program).absoluteFilePath();
  QString folder = config.folder;
  if (folder.isEmpty() && program.contains(QLatin1Char('/')))
    folder = QFileInfo(program).absolutePath();
  process_.setProgram(program);
  process_.setArguments(config.arguments);
  process_.setWorkingDirectory(folder);
  detecting_ = config.protocol == ProtocolChoice::DETECT;
  waiting_options_.clear();
  waiting_go_.clear();
  state_ = State::GREETING;
  process_.start(QIODevice::ReadWrite);
  if (state_ == State::OFF) return;  // failed to start: Failed is out
  const EngineProtocol first =
      config.protocol == ProtocolChoice::UCI ? EngineProtocol::UCI : EngineProtocol::UCCI;
  // When detecting, UCCI gets only detect_ms; TimedOut then tries UCI with the rest, 10000 - 3000
  // = 7000 ms by default.
  Greet(first, detecting_ ? timeouts_.detect_ms : timeouts_.handshake_ms);
}

void ExternalEngine::Greet(EngineProtocol protocol, int timeout_ms) {
  protocol_ = protocol;
  // Cleared so that a UCI retry keeps nothing the UCCI attempt collected.
  milliseconds_ = false;
  options_.clear();
  state_ = State::GREETING;
  Send(protocol_name(protocol));
  deadline_.start(timeout_ms);
}

void ExternalEngine::Send(const std::string& line) {
  if (process_.state() == QProcess::NotRunning) return;  // written once it has started
  process_.write(QByteArray::fromStdString(line + "\n"));
}

void ExternalEngine::ReadLines() {
  for (int count = 0; count < LINES_PER_BATCH; ++count) {
    // HandleLine may have killed the engine during this batch.
    if (state_ == State::OFF) return;
    if (!process_.canReadLine()) {
      // No complete line, yet more than 64 KiB buffered: the line being written is already too
      // long.
      if (process_.bytesAvailable() > MAX_LINE_BYTES) GiveUp(QStringLiteral("输出了过长的一行"));
      return;
    }
    HandleLine(Trimmed(process_.readLine()));
  }
  // More lines wait: read them after the GUI's other events.
  QTimer::singleShot(0, this, &ExternalEngine::ReadLines);
}

void ExternalEngine::HandleLine(const std::string& line) {
  switch (state_) {
    case State::GREETING: {
      std::string key, text;
      EngineOption option;
      if (line == greeting_end(protocol_)) {
        GreetingDone();
      } else if (parse_id_line(line, &key, &text)) {
        if (key == "name") name_ = QString::fromStdString(text);
        if (key == "author") author_ = QString::fromStdString(text);
      } else if (parse_option_line(line, &option)) {
        // Remembered for GreetingDone, which switches a UCCI engine to milliseconds.
        if (option.name == "usemillisec") milliseconds_ = true;
        options_.push_back(option);
      }
      return;
    }
    case State::READYING:
      if (line == "readyok") {
        deadline_.stop();
        state_ = State::READY;
        emit Ready();
      }
      return;
    case State::DISCARDING: {
      BestMove best;
      // Only the dropped search's bestmove matters here; its info lines are neither counted nor
      // shown.
      if (!parse_best_move(line, &best)) return;
      deadline_.stop();
      if (waiting_go_.empty()) {
        state_ = State::READY;
        for (const std::string& option : waiting_options_) Send(option);
        // Options set during the drop go out now, because no Go took them.
        waiting_options_.clear();
        return;
      }
      const std::vector<std::string> lines = std::move(waiting_go_);
      // Emptied explicitly, since a moved-from vector need not be empty.
      waiting_go_.clear();
      StartSearch(lines, waiting_answer_ms_, waiting_endless_);
      return;
    }
    case State::THINKING:
    case State::STOPPING: {
      // False means GiveUp has already killed the engine.
      if (!CountLine()) return;
      BestMove best;
      SearchInfo info;
      if (parse_best_move(line, &best)) {
        deadline_.stop();
        state_ = State::READY;
        emit MoveReady(best);
      } else if (lines_this_move_ <= MAX_INFO_PER_MOVE && parse_info_line(line, &info)) {
        emit Info(info);
      }
      return;
    }
    case State::OFF:
    case State::READY:
    case State::PONDERING:
    case State::QUITTING:
      return;
  }
}

void ExternalEngine::GreetingDone() {
  // The engine's own options, in milliseconds when it can, then the user's values.
  if (protocol_ == EngineProtocol::UCCI && milliseconds_)
    Send(set_option_line(protocol_, "usemillisec", "true"));
  for (const EngineOption& option : options_) {
    const QString name = QString::fromStdString(option.name);
    // Only options the engine reported and the user gave a value are sent; buttons carry no value.
    if (option.type == EngineOption::Type::BUTTON || !values_.contains(name)) continue;
    Send(set_option_line(protocol_, option.name, values_.value(name).toStdString()));
  }
  state_ = State::READYING;
  Send("isready");
  deadline_.start(timeouts_.handshake_ms);
}

bool ExternalEngine::CountLine() {
  // An endless search counts per second: the 10001st line within one window is a flood. A timed
  // search never resets the count, so its limit covers the whole move.
  if (endless_ && window_.elapsed() >= ENDLESS_WINDOW_MS) {
    window_.restart();
    lines_this_move_ = 0;
  }
  ++lines_this_move_;
  if (endless_ && lines_this_move_ > MAX_ENDLESS_LINES_PER_SECOND) {
    GiveUp(QStringLiteral("输出信息过多"));
    return false;
  }
  if (lines_this_move_ > MAX_LINES_PER_MOVE) {
    GiveUp(QStringLiteral("只输出信息而不出着"));
    return false;
  }
  return true;
}

void ExternalEngine::NewGame() {
  // Outside READY the line is not sent at all.
  if (state_ != State::READY) return;
  Send(new_game_line(protocol_));
}

void ExternalEngine::Go(const std::string& fen, const std::vector<std::string>& moves, int side,
                        const MoveLimits& limits, const SideClocks& clock, int answer_ms) {
  if (!Usable() && !Thinking()) {
    // Reached only from OFF, GREETING or READYING; GiveUp kills the engine even there.
    GiveUp(QStringLiteral("未就绪"));
    return;
  }
  // Options waiting from a busy time precede the position, so the new search uses them.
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
  // A second Go during a drop replaces the first queued one; only the newest is sent.
  waiting_answer_ms_ = answer_ms;
  waiting_endless_ = limits.infinite;
  DropSearch();
}

void ExternalEngine::StartSearch(const std::vector<std::string>& lines, int answer_ms,
                                 bool endless) {
  lines_this_move_ = 0;
  // An endless search has no answer deadline, and its count starts a fresh second.
  endless_ = endless;
  window_.start();
  state_ = State::THINKING;
  for (const std::string& line : lines) Send(line);
  if (endless) {
    deadline_.stop();
  } else {
    deadline_.start(answer_ms);
  }
}

void ExternalEngine::DropSearch() {
  // From STOPPING or DISCARDING the stop is already out and its timer is running, so only the
  // state changes.
  if (state_ == State::THINKING || state_ == State::PONDERING) {
    Send("stop");
    deadline_.start(timeouts_.stop_ms);
  }
  state_ = State::DISCARDING;
}

void ExternalEngine::Abandon() {
  // With no queued Go, the dropped move returns the engine to READY.
  waiting_go_.clear();
  if (Thinking() || Pondering()) DropSearch();
}

void ExternalEngine::SetOption(const std::string& name, const std::string& value) {
  const std::string line = set_option_line(protocol_, name, value);
  if (state_ == State::READY) {
    Send(line);
  } else {
    // Sent by Go before its position line, or when a drop ends with no Go waiting.
    waiting_options_.push_back(line);
  }
}

bool ExternalEngine::CanPonder() const {
  return FindOption("ponder") != nullptr;
}

const EngineOption* ExternalEngine::FindOption(const std::string& name) const {
  const QString wanted = QString::fromStdString(name);
  for (const EngineOption& option : options_)
    if (QString::fromStdString(option.name).compare(wanted, Qt::CaseInsensitive) == 0)
      return &option;
  return nullptr;
}

void ExternalEngine::Ponder(const std::string& fen, const std::vector<std::string>& moves, int side,
                            const MoveLimits& limits, const SideClocks& clock) {
  // A ponder needs the expected reply as the last of the moves.
  if (state_ != State::READY || moves.empty()) return;
  ponder_move_ = moves.back();
  state_ = State::PONDERING;
  Send(position_line(fen, moves));
  std::string line = go_line(protocol_, milliseconds_, side, limits, clock);
  // "ponder" is inserted after the first two characters, the length of "go".
  Send(line.insert(std::string("go").size(), " ponder"));
}

void ExternalEngine::PonderHit(int answer_ms) {
  if (state_ != State::PONDERING) return;
  // The ponder search's lines did not count; its move is now bounded by answer_ms.
  lines_this_move_ = 0;
  endless_ = false;
  state_ = State::THINKING;
  Send("ponderhit");
  deadline_.start(answer_ms);
}

void ExternalEngine::Stop() {
  // Only a search that is wanted can be asked to stop early; a drop has sent stop already.
  if (state_ != State::THINKING) return;
  state_ = State::STOPPING;
  Send("stop");
  deadline_.start(timeouts_.stop_ms);
}

void ExternalEngine::Quit() {
  if (state_ == State::OFF || state_ == State::QUITTING) return;
  // A search is stopped before quit so the program can end.
  if (Thinking() || Pondering()) Send("stop");
  state_ = State::QUITTING;
  Send("quit");
  deadline_.start(timeouts_.quit_ms);
}

void ExternalEngine::Kill() {
  // Set before the kill, so that Ended, which waitForFinished can call, returns at once.
  state_ = State::OFF;
  deadline_.stop();
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(REAP_MS);
}

void ExternalEngine::TimedOut() {
  switch (state_) {
    case State::GREETING:
      if (detecting_ && protocol_ == EngineProtocol::UCCI) {
        // The UCI attempt gets what remains of the handshake time.
        Greet(EngineProtocol::UCI, timeouts_.handshake_ms - timeouts_.detect_ms);
      } else {
        GiveUp(detecting_ ? QStringLiteral("既不应答 UCCI 也不应答 UCI")
                          : QStringLiteral("没有应答 %1").arg(protocol_name(protocol_)));
      }
      return;
    case State::READYING:
      GiveUp(QStringLiteral("没有应答 isready"));
      return;
    case State::THINKING:
      // More than 500 lines of info without a move means only info was written.
      GiveUp(lines_this_move_ > MAX_INFO_PER_MOVE ? QStringLiteral("只输出信息而不出着")
                                                  : QStringLiteral("超时未出着"));
      return;
    case State::STOPPING:
    case State::DISCARDING:
      GiveUp(QStringLiteral("收到 stop 后未出着"));
      return;
    case State::QUITTING:
      Kill();
      // The program was killed after ignoring quit.
      emit Gone();
      return;
    case State::OFF:
    case State::READY:
    case State::PONDERING:
      return;
  }
}

void ExternalEngine::Ended() {
  if (state_ == State::OFF) return;
  if (state_ == State::QUITTING) {
    state_ = State::OFF;
    deadline_.stop();
    emit Gone();
    return;
  }
  // Ending while greeting means it quit right after starting.
  GiveUp(state_ == State::GREETING ? QStringLiteral("启动后即退出")
                                   : QStringLiteral("程序意外退出"));
}

void ExternalEngine::GiveUp(const QString& reason) {
  // Read before Kill, which sets OFF and would hide the starting state.
  const bool starting = state_ == State::GREETING || state_ == State::READYING;
  Kill();
  if (starting) {
    emit Failed(reason);
  } else {
    emit Fault(reason);
  }
}
