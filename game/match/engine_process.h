#pragma once
// The little that the engine driver and the tournament need from the place they run in: a
// program started with pipes to its standard input and output, a timer, and a way to run
// something once the event being handled is done. The program has one adapter on QProcess and
// Qt's event loop; the command has its own on posix_spawn and poll. Everything happens on the
// one thread that runs the host's events; nothing here is called from another.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ProcessCommand {
  std::string program;  // as given: a name without a slash is looked for on PATH
  std::vector<std::string> arguments;
  std::string folder;  // where it starts; empty: the current folder
};

// What a process tells its owner, each from an event of the host (never from inside a call).
class ProcessListener {
 public:
  virtual ~ProcessListener() = default;
  // Some of its output, in the pieces it arrives in.
  virtual void ProcessOutput(std::string_view bytes) = 0;
  // It has ended (exited, crashed or closed its output); it is reaped.
  virtual void ProcessEnded() = 0;
  // The timer set with StartTimer has run out.
  virtual void ProcessTimer() = 0;
};

class EngineProcess {
 public:
  virtual ~EngineProcess() = default;
  // Starts the program. False with *error (the system's reason) when it cannot run.
  virtual bool Start(const ProcessCommand& command, std::string* error) = 0;
  // Writes to its standard input without waiting for it to read.
  virtual void Write(std::string_view bytes) = 0;
  // Kills it at once and reaps it; nothing more is reported.
  virtual void Kill() = 0;
  // Writes `last_words`, waits up to `grace_ms` for the program to end, then kills it; nothing
  // more is reported. The caller waits for this.
  virtual void Close(std::string_view last_words, int grace_ms) = 0;
  // One timer per process: starting it again moves its deadline.
  virtual void StartTimer(int ms) = 0;
  virtual void StopTimer() = 0;
};

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // A process that reports to `listener`, which outlives it.
  virtual std::unique_ptr<EngineProcess> NewProcess(ProcessListener* listener) = 0;
  // Runs `task` after the event being handled, on the host's thread.
  virtual void Post(std::function<void()> task) = 0;
};
