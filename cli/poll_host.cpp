/*
 * Runs engine programs as child processes and drives them all from one thread. Each PipeProcess
 * registers itself in the host's map in its constructor and removes itself in its destructor. Run
 * repeats Step, which either runs the tasks posted so far or polls the wake pipe, each process's
 * output and, while bytes are pending, its input. Step then hands readiness to the process it
 * belongs to and fires the timers that are due. A PipeProcess buffers what is written to it,
 * flushes the buffer as its input becomes writable, and passes its output, its end and its timer
 * to its listener.
 */
#include "cli/poll_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// One read takes at most this many bytes; larger output arrives over several poll rounds.
constexpr size_t READ_CHUNK = 64 * 1024;
// The interval at which Exited asks waitpid again while waiting for a program to end.
constexpr int EXIT_POLL_MS = 5;

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0, so poll returns at once instead of waiting; -1, which would
  // mean wait forever, never comes from here.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void close_file(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

class PipeProcess final : public EngineProcess {
 public:
  // Numbers are never reused. The destructor erases the entry before Kill, so the host's map never
  // points at a destroyed process.
  PipeProcess(PollHost& host, ProcessListener* listener, long number)
      : host_(host), listener_(listener), number_(number) {
    host_.processes_[number_] = this;
  }
  ~PipeProcess() override {
    host_.processes_.erase(number_);
    Kill();
  }

  bool Start(const ProcessCommand& command, std::string* error) override;
  void Write(std::string_view bytes) override;
  void Kill() override;
  void Close(std::string_view last_words, int grace_ms) override;
  void StartTimer(int ms) override {
    deadline_ = PollHost::Clock::now() + std::chrono::milliseconds(ms);
  }
  void StopTimer() override { deadline_.reset(); }

  // For the host's poll.
  int Output() const { return output_; }
  int Input() const { return input_; }
  bool Pending() const { return !pending_.empty(); }
  const std::optional<PollHost::Clock::time_point>& Deadline() const { return deadline_; }
  void Flush();
  // Reads what is there and passes it on; at the end of the output the program is reaped and
  // its end reported.
  void ReadOutput();
  void TimerRanOut() {
    deadline_.reset();
    listener_->ProcessTimer();
  }

 private:
  bool Exited(int wait_ms);

  PollHost& host_;
  ProcessListener* listener_;
  long number_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;  // written, not yet taken by the program
  std::optional<PollHost::Clock::time_point> deadline_;
};

bool PipeProcess::Start(const ProcessCommand& command, std::string* error) {
  // Starting again first ends and reaps any program this object still runs.
  Kill();
  // Close-on-exec, so that the other engines started meanwhile do not hold these pipes.
  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    close(to_child[0]);
    close(to_child[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!command.folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());
  // argv points into the strings held by words, so words must live until posix_spawnp returns.
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int failure =
      posix_spawnp(&pid_, command.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends. Otherwise the parent's own copy of the write end would
  // keep the output from ever reaching end of file when the child exits.
  close(to_child[0]);
  close(from_child[1]);
  if (failure != 0) {
    pid_ = -1;
    close(to_child[1]);
    close(from_child[0]);
    *error = std::strerror(failure);
    return false;
  }
  input_ = to_child[1];
  output_ = from_child[0];
  // Only the input is made non-blocking: Flush relies on EAGAIN to stop when the pipe is full.
  // ReadOutput is called only when poll reports the output readable.
  fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PipeProcess::Write(std::string_view bytes) {
  if (input_ < 0) return;
  pending_.append(bytes);
  Flush();
}

void PipeProcess::Flush() {
  while (!pending_.empty() && input_ >= 0) {
    const ssize_t written = write(input_, pending_.data(), pending_.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) return;  // the rest when it reads
    if (written <= 0) {
      // It reads no more: its end shows in its output.
      pending_.clear();
      close_file(&input_);
      return;
    }
    // A partial write leaves the rest pending for the next turn of the loop: with 100 bytes
    // pending and 60 written, 40 remain.
    pending_.erase(0, static_cast<size_t>(written));
  }
}

void PipeProcess::ReadOutput() {
  char chunk[READ_CHUNK];
  const ssize_t got = read(output_, chunk, sizeof chunk);
  // An interrupted or empty read leaves the output open for the next round.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got > 0) {
    listener_->ProcessOutput(std::string_view(chunk, static_cast<size_t>(got)));
    return;
  }
  // End of file (0) or a read error: the program is killed and reaped before the listener is told,
  // so nothing of it is still open when the listener runs.
  Kill();
  listener_->ProcessEnded();
}

void PipeProcess::Kill() {
  close_file(&input_);
  close_file(&output_);
  pending_.clear();
  deadline_.reset();
  // pid_ is -1 when nothing was started or the program was already reaped.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void PipeProcess::Close(std::string_view last_words, int grace_ms) {
  if (pid_ <= 0) return;
  // The last words follow what the program has not read yet. A program that reads none of it
  // within the grace gets no more: waiting for a reader that never comes would hang the match.
  Write(last_words);
  const auto deadline = PollHost::Clock::now() + std::chrono::milliseconds(grace_ms);
  // Flush is called only when poll finds the input writable within what is left of the grace. A
  // timeout or an error leaves the loop, and the unsent rest is dropped when the input is closed.
  while (Pending() && input_ >= 0) {
    pollfd writable{input_, POLLOUT, 0};
    if (poll(&writable, 1, milliseconds_until(deadline)) <= 0) break;
    Flush();
  }
  // Closing the input gives the program end of file on its standard input.
  close_file(&input_);
  close_file(&output_);
  // A program that exits within the grace is reaped inside Exited, and pid_ is cleared so that
  // Kill sends no signal. Otherwise Kill forces the end. The two waits of grace_ms can add up to
  // twice the grace.
  if (Exited(grace_ms)) pid_ = -1;
  Kill();
}

bool PipeProcess::Exited(int wait_ms) {
  const auto deadline = PollHost::Clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const pid_t done = waitpid(pid_, nullptr, WNOHANG);
    // A waitpid error counts as exited, so the caller does not wait on a child it cannot reap.
    if (done == pid_ || done < 0) return true;
    if (milliseconds_until(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(EXIT_POLL_MS));
  }
}

PollHost::PollHost() {
  // Without a wake pipe Interrupt does nothing, and poll skips the entry for -1, because poll
  // ignores negative descriptors.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  // An engine that dies while we write to it must not end the command.
  signal(SIGPIPE, SIG_IGN);
}

PollHost::~PollHost() {
  close_file(&wake_[0]);
  close_file(&wake_[1]);
}

std::unique_ptr<EngineProcess> PollHost::NewProcess(ProcessListener* listener) {
  return std::make_unique<PipeProcess>(*this, listener, next_number_++);
}

void PollHost::Post(std::function<void()> task) {
  tasks_.push_back(std::move(task));
}

void PollHost::Interrupt() {
  const char byte = 0;
  // A failed write is ignored: if the non-blocking pipe is full, a wake byte is already waiting.
  // write may be called from a signal handler.
  if (wake_[1] >= 0) (void)!write(wake_[1], &byte, 1);
}

bool PollHost::Run(const std::function<bool()>& done) {
  while (!done()) {
    // A process timer alone does not keep Run going: with no task and no open output, nothing
    // could wake poll, so Run returns true.
    bool waiting_for_something = !tasks_.empty();
    for (const auto& [number, process] : processes_)
      waiting_for_something = waiting_for_something || process->Output() >= 0;
    if (!waiting_for_something) return true;
    if (!Step()) return false;
  }
  return true;
}

int PollHost::PollTimeout() const {
  std::optional<Clock::time_point> nearest;
  for (const auto& [number, process] : processes_) {
    const auto& deadline = process->Deadline();
    if (deadline && (!nearest || *deadline < *nearest)) nearest = deadline;
  }
  return nearest ? milliseconds_until(*nearest) : -1;
}

bool PollHost::Step() {
  if (!tasks_.empty()) {
    // The tasks posted so far; those they post wait for the next round.
    std::deque<std::function<void()>> tasks;
    // The swap empties tasks_ before the tasks run, so tasks they post land in the fresh queue and
    // run in the next round.
    tasks.swap(tasks_);
    for (auto& task : tasks) task();
    return true;
  }
  // Entry 0 is always the wake pipe. owners[i] gives the process number of files[i], with 0 for
  // the wake pipe; no process has 0, since numbering starts at 1.
  std::vector<pollfd> files{{wake_[0], POLLIN, 0}};
  std::vector<long> owners{0};
  for (const auto& [number, process] : processes_) {
    if (process->Output() >= 0) {
      files.push_back({process->Output(), POLLIN, 0});
      owners.push_back(number);
    }
    if (process->Input() >= 0 && process->Pending()) {
      files.push_back({process->Input(), POLLOUT, 0});
      owners.push_back(number);
    }
  }
  const int ready = poll(files.data(), files.size(), PollTimeout());
  // EINTR counts as an empty round, and due timers still fire below.
  if (ready < 0 && errno != EINTR) return false;
  // An interrupt takes precedence over output. The wake pipe is drained so that the next poll does
  // not return at once.
  if (ready > 0 && files[0].revents != 0) {
    char drained[64];
    while (read(wake_[0], drained, sizeof drained) > 0) {
    }
    return false;
  }
  // A listener may end or start any process, this one included: each is looked up again.
  for (size_t i = 1; ready > 0 && i < files.size(); ++i) {
    if (files[i].revents == 0) continue;
    const auto found = processes_.find(owners[i]);
    if (found == processes_.end()) continue;
    PipeProcess* process = found->second;
    // events holds what was asked for, which tells the input entry from the output entry. The
    // descriptor check skips an entry whose pipe a listener closed or replaced earlier in this
    // loop.
    if (files[i].events == POLLOUT) {
      if (process->Input() == files[i].fd) process->Flush();
    } else if (process->Output() == files[i].fd) {
      process->ReadOutput();
    }
  }
  // Timers are checked after the I/O, also when poll timed out with nothing ready.
  Fire(Clock::now());
  return true;
}

void PollHost::Fire(Clock::time_point now) {
  // The due numbers are gathered first because TimerRanOut calls listeners that may change
  // processes_. Each one is looked up and checked again, since a listener may have stopped or
  // restarted that timer.
  std::vector<long> due;
  for (const auto& [number, process] : processes_)
    if (process->Deadline() && *process->Deadline() <= now) due.push_back(number);
  for (const long number : due) {
    const auto found = processes_.find(number);
    if (found != processes_.end() && found->second->Deadline() && *found->second->Deadline() <= now)
      found->second->TimerRanOut();
  }
}
