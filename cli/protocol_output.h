#pragma once
// The engine's side of a protocol conversation: whole lines to the GUI. The input loop and the
// search thread both write; a mutex keeps their lines whole and in order, and every write is
// flushed at once (the GUI waits for each line).

#include <functional>
#include <mutex>
#include <string>

class ProtocolOutput {
 public:
  // `write` receives one or more complete lines (each ending in '\n') and must deliver them
  // before it returns. Without it, lines go to standard output.
  explicit ProtocolOutput(std::function<void(const std::string&)> write = nullptr);

  void line(const std::string& text);
  // Several lines that belong together, written with no other line between them.
  void lines(const std::string& text_with_newlines);
  // "info string " + text: how both protocols tell the GUI about a refused command.
  void info_string(const std::string& text);

 private:
  std::mutex mutex_;
  std::function<void(const std::string&)> write_;
};
