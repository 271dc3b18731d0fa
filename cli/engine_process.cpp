/*
 * Runs an engine as a child process over two pipes. Start spawns it with standard input and output
 * redirected and standard error discarded, Send writes one line to it, and ReadLine returns its
 * output line by line from buffer_ within a time limit. Stop asks it to quit and waits a grace
 * period, while Kill ends it at once and reaps it. The destructor kills, and Start kills any
 * earlier child first, so one object can run engines one after another. pid_, input_ and output_
 * are set to -1 once ended or closed.
 */
#include "cli/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

constexpr size_t READ_CHUNK = 4096;
constexpr int EXIT_POLL_MS = 5;

}  // namespace

// Clamped at 0, so a passed deadline makes poll return at once instead of waiting without limit on
// a negative timeout.
int milliseconds_left(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

EngineProcess::~EngineProcess() {
  Kill();
}

bool EngineProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& dir, std::string* error) {
  Kill();
  // Close-on-exec, so that engines started by other games of the match do not hold our pipes.
  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) {
    *error = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    *error = std::string("no pipe: ") + std::strerror(errno);
    close(to_child[0]);
    close(to_child[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  // Standard error goes to /dev/null, so only standard output comes back through the pipes.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // The child changes to its own folder before it runs the program, so a relative path is made
  // absolute here: it names a file seen from where the match was started.
  std::error_code no_path;
  const std::filesystem::path absolute = std::filesystem::absolute(program, no_path);
  const std::string path = no_path ? program : absolute.string();
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // argv[0] stays the name as given while the path run is the absolute one; environ passes this
  // process's environment on.
  const int failure = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends at once; because the write end of from_child is closed
  // here, reading sees end of file when the child exits.
  close(to_child[0]);
  close(from_child[1]);
  if (failure != 0) {
    pid_ = -1;
    close(to_child[1]);
    close(from_child[0]);
    *error = "cannot start " + program + ": " + std::strerror(failure);
    return false;
  }
  input_ = to_child[1];
  output_ = from_child[0];
  buffer_.clear();
  return true;
}

bool EngineProcess::Send(const std::string& line) {
  if (input_ < 0) return false;
  const std::string text = line + "\n";
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(input_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes or any error other than EINTR ends the send; partial writes are
    // continued.
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

EngineProcess::Read EngineProcess::ReadLine(std::string* line, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const size_t end = buffer_.find('\n');
    // A whole buffered line is returned before any polling, so several lines read in one chunk
    // come out one per call without waiting.
    if (end != std::string::npos) {
      *line = buffer_.substr(0, end);
      // A trailing carriage return is dropped, so CRLF and LF line ends read the same.
      if (!line->empty() && line->back() == '\r') line->pop_back();
      buffer_.erase(0, end + 1);
      return Read::LINE;
    }
    if (output_ < 0) return Read::CLOSED;
    pollfd ready{output_, POLLIN, 0};
    const int polled = poll(&ready, 1, milliseconds_left(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) return Read::TIMEOUT;
    if (polled < 0) return Read::CLOSED;
    char chunk[READ_CHUNK];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // End of file or a read error; an unterminated last line stays in buffer_ and is not returned.
    if (got <= 0) return Read::CLOSED;
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

void EngineProcess::Stop(const std::string& quit_line, int grace_ms) {
  if (pid_ <= 0) return;
  Send(quit_line);
  // Closing the pipes after the quit line also gives the engine end of file on its input.
  CloseFiles();
  if (!Exited(grace_ms)) Kill();
  pid_ = -1;
}

void EngineProcess::Kill() {
  CloseFiles();
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Waits without limit after SIGKILL so the child is reaped.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void EngineProcess::CloseFiles() {
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  input_ = -1;
  output_ = -1;
}

bool EngineProcess::Exited(int wait_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    const pid_t done = waitpid(pid_, nullptr, WNOHANG);
    // An error, as when the child was already reaped, counts as exited; otherwise it checks every
    // EXIT_POLL_MS until the deadline.
    if (done == pid_ || done < 0) return true;
    if (milliseconds_left(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(EXIT_POLL_MS));
  }
}
