#pragma once
// The engine's text log, on standard output unless a sink takes it. A report is printed when its
// level shares a bit with the log mask. Each engine has its own log; the book builder and the
// book's reader write to the log they are given.

#include <functional>

constexpr int LOG_MASK = 0x0CFF;
constexpr int LOG_BOOK = 0x80;

// Takes one formatted report at a time. A protocol owns standard output and routes the log
// through one.
using LogSink = std::function<void(const char* text)>;

class EngineLog {
 public:
  EngineLog() = default;
  explicit EngineLog(LogSink sink) : sink_(std::move(sink)) {}

  // Only while nothing writes to the log (no search runs).
  void set_sink(LogSink sink) { sink_ = std::move(sink); }
  void print(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

 private:
  LogSink sink_;
};
