#pragma once
// The command's place for engine programs: each started with posix_spawn (no shell) and pipes
// to its standard input and output (its standard error goes to /dev/null), its output, its
// timer and the tasks posted in between all waited for with poll on the one thread that calls
// Run. Writes never block: what an engine does not read yet waits in a buffer.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "game/match/engine_process.h"

class PipeProcess;

class PollHost final : public ProcessHost {
 public:
  PollHost();
  ~PollHost() override;
  PollHost(const PollHost&) = delete;
  PollHost& operator=(const PollHost&) = delete;

  std::unique_ptr<EngineProcess> NewProcess(ProcessListener* listener) override;
  void Post(std::function<void()> task) override;

  // Handles events until `done` holds (asked before each), Interrupt is called, or nothing is
  // left that could happen (no task, no running program). False when interrupted.
  bool Run(const std::function<bool()>& done);
  // Makes Run return; safe in a signal handler.
  void Interrupt();

 private:
  friend class PipeProcess;
  using Clock = std::chrono::steady_clock;

  // One round: the tasks posted so far, or else one wait for output, a timer or an interrupt.
  // False when interrupted.
  bool Step();
  // The time until the nearest timer for poll, -1 when none runs.
  int PollTimeout() const;
  void Fire(Clock::time_point now);

  std::map<long, PipeProcess*> processes_;  // by a number of their own, never used again
  long next_number_ = 1;
  std::deque<std::function<void()>> tasks_;
  int wake_[2] = {-1, -1};  // a pipe an interrupt writes to, so that a waiting poll returns
};
