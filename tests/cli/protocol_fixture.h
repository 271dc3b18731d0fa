#pragma once
// A scripted GUI for engine sessions run in this process: it feeds lines to a session running
// on a thread of its own, the way a GUI writes to the engine's standard input, and collects the
// engine's lines as they come, so that a test can answer them (stop after the first line of a
// search, ponderhit after isready, ...).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/engine_session.h"
#include "cli/protocol_output.h"
#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/engine.h"

// Only catches a hang: every wait in these tests is answered in milliseconds when things work.
constexpr auto HANG_BOUND = std::chrono::seconds(60);

class ScriptedGui {
 public:
  explicit ScriptedGui(ProtocolChoice choice)
      : output_([this](const std::string& text) { collect(text); }) {
    session_ = std::thread([this, choice] {
      exit_code_ = run_engine_session(
          choice, [this](std::string* line) { return next_line(line); }, output_,
          [this](Engine& engine) {
            std::lock_guard<std::mutex> lock(mutex_);
            engine_ = &engine;
            changed_.notify_all();
          });
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~ScriptedGui() {
    close_input();
    if (session_.joinable()) session_.join();
  }

  void send(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    input_.push_back(line);
    changed_.notify_all();
  }
  // The end of the engine's input (the GUI closed the pipe).
  void close_input() {
    std::lock_guard<std::mutex> lock(mutex_);
    input_closed_ = true;
    changed_.notify_all();
  }

  // The next engine line, after those already read, that starts with `prefix`; the lines
  // passed over are kept in skipped(). Fails the test and returns "" on a hang.
  std::string expect(const std::string& prefix) {
    std::unique_lock<std::mutex> lock(mutex_);
    skipped_.clear();
    const bool found = changed_.wait_for(lock, HANG_BOUND, [&] {
      while (read_ < lines_.size()) {
        const std::string& line = lines_[read_++];
        if (line.rfind(prefix, 0) == 0) return true;
        skipped_.push_back(line);
      }
      return false;
    });
    if (!found) {
      ADD_FAILURE() << "no line starting with '" << prefix << "' came";
      return "";
    }
    return lines_[read_ - 1];
  }
  const std::vector<std::string>& skipped() const { return skipped_; }

  // Waits for the session to end (after quit or the end of the input); its exit code, or -1
  // when it hangs.
  int wait_for_end() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, HANG_BOUND, [&] { return ended_; })) return -1;
    return exit_code_;
  }
  // The session's engine, to look at between commands: after an answer (readyok, bestmove) the
  // session has done everything the lines before asked for.
  Engine& engine() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return engine_ != nullptr; });
    return *engine_;
  }
  // Every line the engine wrote so far.
  std::vector<std::string> all_lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  bool next_line(std::string* line) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !input_.empty() || input_closed_; });
    if (input_.empty()) return false;
    *line = input_.front();
    input_.pop_front();
    return true;
  }
  void collect(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> input_;
  bool input_closed_ = false;
  std::vector<std::string> lines_;
  size_t read_ = 0;
  std::vector<std::string> skipped_;
  bool ended_ = false;
  Engine* engine_ = nullptr;
  int exit_code_ = -1;
  ProtocolOutput output_;
  std::thread session_;
};

// The legal move of `side` with this ICCS text in the session's game position, NO_MOVE when the
// text names none. Looks at a copy: the session's own thread may use the engine meanwhile.
inline Move session_move(ScriptedGui& gui, int side, const std::string& text) {
  Position pos = gui.engine().position();
  const Move move = iccs_move(&pos, side, text);
  return move != NO_MOVE && move_verdict(&pos, side, move) != MoveVerdict::ILLEGAL ? move : NO_MOVE;
}

// The word after `key` in a line, "" when there is none.
inline std::string word_after(const std::string& line, const std::string& key) {
  const std::vector<std::string> words = split_words(line);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) return words[i + 1];
  return "";
}

// The search lines of a go answered with `lines` lines per iteration up to `depth`: each
// iteration gives multipv 1..lines in order, with distinct first moves; the best move is the
// deepest iteration's first line. `best` is the bestmove line.
inline void expect_multipv_lines(const std::vector<std::string>& skipped, const std::string& best,
                                 int lines, int depth) {
  std::vector<std::string> info;
  for (const std::string& line : skipped)
    if (line.rfind("info depth", 0) == 0) info.push_back(line);
  ASSERT_EQ(info.size(), static_cast<size_t>(lines * depth));
  for (size_t i = 0; i < info.size(); ++i) {
    const int k = static_cast<int>(i) % lines;
    EXPECT_EQ(word_after(info[i], "depth"), std::to_string(i / lines + 1)) << info[i];
    EXPECT_EQ(word_after(info[i], "multipv"), std::to_string(k + 1)) << info[i];
    for (int j = 0; j < k; ++j)
      EXPECT_NE(word_after(info[i], "pv"), word_after(info[i - k + j], "pv")) << info[i];
  }
  EXPECT_EQ(word_after(best, "bestmove"), word_after(info[info.size() - lines], "pv"));
}
