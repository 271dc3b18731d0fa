#pragma once
// Another program started without a shell, with pipes to its standard input and output: the
// match's engines. Its output is read a line at a time with a time limit, so that an engine
// that stops answering cannot hang the match. The program's standard error goes to /dev/null.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// What is left of the time until the deadline, never below 0: a poll's timeout.
int milliseconds_left(std::chrono::steady_clock::time_point deadline);

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // Starts `program` with `args` in the folder `dir` (empty: this one). False with *error when
  // it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& dir, std::string* error);
  bool Running() const { return pid_ > 0; }

  // Writes one line; false when the program no longer reads.
  bool Send(const std::string& line);

  enum class Read { LINE, TIMEOUT, CLOSED };
  // The next line of output (without its line end), waiting at most `timeout_ms`.
  Read ReadLine(std::string* line, int timeout_ms);

  // Asks the program to end with `quit_line`, waits up to `grace_ms` for it, then kills it.
  void Stop(const std::string& quit_line, int grace_ms);
  // Kills the program at once and reaps it.
  void Kill();

 private:
  void CloseFiles();
  bool Exited(int wait_ms);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};
