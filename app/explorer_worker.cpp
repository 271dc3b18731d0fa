/*
 * Runs explorer lookups on a thread of its own. Ask and SetLibrary only store their arguments
 * under mutex_, and the thread takes the latest: several questions asked before it wakes are
 * answered once, for the last. A new library path is opened on the thread at the next question,
 * and an open error is repeated in every answer until the path changes again.
 */
#include "app/explorer_worker.h"

ExplorerWorker::ExplorerWorker(std::function<void(const ExplorerAnswer&)> deliver)
    : deliver_(std::move(deliver)), thread_([this] { Run(); }) {}

ExplorerWorker::~ExplorerWorker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // stop_ is set under the lock before the notify, so the waiting thread cannot miss it; join
    // waits for a lookup in progress and its delivery to end.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ExplorerWorker::SetLibrary(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  path_ = path;
  // There is no notify here, so the new path takes effect with the next Ask.
  path_changed_ = true;
}

void ExplorerWorker::Ask(int serial, const LibraryPosition& position, int recent_games) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    serial_ = serial;
    position_ = position;
    recent_games_ = recent_games;
    asked_ = true;
  }
  wake_.notify_all();
}

void ExplorerWorker::Run() {
  GameLibrary library;
  std::string open_error;
  for (;;) {
    ExplorerAnswer answer;
    int recent_games;
    std::string path;
    bool reopen;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || asked_; });
      if (stop_) {
        return;
      }
      asked_ = false;
      answer.serial = serial_;
      answer.position = position_;
      recent_games = recent_games_;
      path = path_;
      reopen = path_changed_;
      path_changed_ = false;
    }
    if (reopen) {
      library.Close();
      open_error.clear();
      if (!path.empty()) {
        library.Open(path, GameLibrary::Access::READ_ONLY, &open_error);
      }
    }
    if (!library.IsOpen()) {
      answer.error = open_error;
    } else {
      answer.ok = library.Explore(answer.position, recent_games, &answer.report, &answer.error);
    }
    deliver_(answer);
  }
}
