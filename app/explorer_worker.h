#pragma once
// The opening explorer's queries run here, on a thread and a library connection of their own,
// so that the board never waits for the library. Only the newest question is answered: while
// the user steps through a game, the positions passed over are never looked up.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "library/game_library.h"

struct ExplorerAnswer {
  int serial = 0;  // the question's number
  LibraryPosition position;
  bool ok = false;
  std::string error;  // why there is no answer (no library, a damaged file, ...)
  ExplorerReport report;
};

class ExplorerWorker {
 public:
  // `deliver` is called on the worker's thread with each answer.
  explicit ExplorerWorker(std::function<void(const ExplorerAnswer&)> deliver);
  ~ExplorerWorker();
  ExplorerWorker(const ExplorerWorker&) = delete;
  ExplorerWorker& operator=(const ExplorerWorker&) = delete;

  // The library to answer from ("" for none); the next question opens it.
  void SetLibrary(const std::string& path);
  void Ask(int serial, const LibraryPosition& position, int recent_games);

 private:
  void Run();

  std::function<void(const ExplorerAnswer&)> deliver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool asked_ = false;
  int serial_ = 0;
  LibraryPosition position_;
  int recent_games_ = 0;
  std::string path_;
  bool path_changed_ = false;
  std::thread thread_;  // last: it starts once everything above is ready
};
