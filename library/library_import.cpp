#include "library/library_import.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/text/text_encoding.h"
#include "game/file_bytes.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"
#include "library/game_file_split.h"
#include "library/game_library.h"
#include "library/stored_moves.h"

namespace {

constexpr int PROGRESS_EVERY = 250;  // games between two progress reports
constexpr size_t QUEUE_GAMES = 512;  // games read ahead of the writing

std::string stop_reason(const GameMainLine& line) {
  LoadResult result;
  result.loaded = true;
  result.moves_read = static_cast<int>(line.moves.size());
  result.stop = line.stop;
  result.stop_token = line.stop_token;
  result.stop_move_number = line.stop_move_number;
  result.stop_side = line.stop_side;
  return load_message(result);
}

uint64_t size_of(const std::string& path) {
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  return code ? 0 : size;
}

// A game as the reading thread hands it to the writing one: to be stored, or skipped.
struct ReadGame {
  int file = 0;
  int number = 0;  // 0: the whole file was skipped
  uint64_t bytes_done = 0;
  std::string skip_reason;  // "" for a game to store
  LibraryGame game;
};

// The games between the two threads, a bounded number at a time.
class GameQueue {
 public:
  // False when the writer has stopped taking games.
  bool Push(ReadGame&& game) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return closed_ || games_.size() < QUEUE_GAMES; });
    if (closed_) {
      return false;
    }
    games_.push_back(std::move(game));
    ready_.notify_one();
    return true;
  }
  // False when every game has been taken and no more come.
  bool Pop(ReadGame* game) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return finished_ || !games_.empty(); });
    if (games_.empty()) {
      return false;
    }
    *game = std::move(games_.front());
    games_.pop_front();
    room_.notify_one();
    return true;
  }
  void Finish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    ready_.notify_all();
  }
  void Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<ReadGame> games_;
  bool finished_ = false;
  bool closed_ = false;
};

// Fills `item` with the game read, or why it is skipped. `text` is the game's text, kept when the
// game has comments or variations.
void take_line(GameMainLine line, std::string text, const std::string& path, ReadGame* item) {
  if (!line.error.empty()) {
    item->skip_reason = line.error;
  } else if (line.stop != LoadStop::NONE) {
    item->skip_reason = stop_reason(line);
  } else if (line.moves.empty() && start_fen_of(line.start, line.first_side).empty()) {
    item->skip_reason = "棋谱中没有着法";
  } else {
    LibraryGame& game = item->game;
    game.tags = std::move(line.tags);
    game.start = line.start;
    game.first_side = line.first_side;
    game.moves = std::move(line.moves);
    if (line.annotated) {
      game.text = std::move(text);
    }
    game.source = std::filesystem::path(path).filename().string();
  }
}

bool starts_as_xqf(const std::string& path) {
  char head[2] = {};
  std::ifstream file(path, std::ios::binary);
  return file.read(head, sizeof head) && is_xqf_file(std::string_view(head, sizeof head));
}

// The reading thread: every game of every file, decoded and read, into the queue.
void read_files(const std::vector<std::string>& paths, GameQueue& queue) {
  MainLineReader reader;
  uint64_t bytes_before_file = 0;
  bool writing = true;
  for (size_t file = 0; file < paths.size() && writing; ++file) {
    const std::string& path = paths[file];
    int number = 0;
    TextEncoding encoding = TextEncoding::UTF8;
    std::string file_error;
    if (starts_as_xqf(path)) {
      // An XQF file holds one game, in bytes of its own.
      std::string bytes;
      const bool read = read_file_bytes(path, MAX_GAME_BYTES, &bytes, &file_error);
      bytes_before_file += size_of(path);
      ReadGame item;
      item.file = static_cast<int>(file);
      item.number = read ? 1 : 0;
      item.bytes_done = bytes_before_file;
      if (read) {
        take_line(ReadXqfMainLine(bytes), "", path, &item);
      } else {
        item.skip_reason = file_error;
      }
      writing = queue.Push(std::move(item));
      continue;
    }
    const bool read = for_each_game_in_file(
        path,
        [&](std::string_view bytes, uint64_t bytes_read) {
          ReadGame item;
          item.file = static_cast<int>(file);
          item.number = ++number;
          item.bytes_done = bytes_before_file + bytes_read;
          if (bytes.size() >= MAX_GAME_BYTES) {
            item.skip_reason = "棋谱太大";
            return writing = queue.Push(std::move(item));
          }
          // The file's first game tells its encoding, which saves guessing it for every game;
          // a game that does not read in it is guessed on its own, as a single game file is.
          std::string text;
          if (number == 1) {
            text = decode_game_file(bytes, &encoding);
          } else if (encoding == TextEncoding::UTF8 && is_valid_utf8(bytes)) {
            text = bytes;
          } else {
            text = decode_text(bytes, encoding);
          }
          GameMainLine line = reader.Read(text);
          if (number > 1 && (!line.error.empty() || line.stop != LoadStop::NONE)) {
            TextEncoding own;
            std::string guessed = decode_game_file(bytes, &own);
            if (own != encoding) {
              text = std::move(guessed);
              line = reader.Read(text);
            }
          }
          take_line(std::move(line), std::move(text), path, &item);
          return writing = queue.Push(std::move(item));
        },
        &file_error);
    bytes_before_file += size_of(path);
    if (!read) {
      ReadGame item;
      item.file = static_cast<int>(file);
      item.bytes_done = bytes_before_file;
      item.skip_reason = file_error;
      writing = queue.Push(std::move(item));
    }
  }
  queue.Finish();
}

}  // namespace

ImportReport import_game_files(GameLibrary& library, const std::vector<std::string>& paths,
                               const ImportOptions& options) {
  ImportReport report;
  ImportProgress& counts = report.counts;
  counts.files = static_cast<int>(paths.size());
  for (const std::string& path : paths) {
    counts.bytes_total += size_of(path);
  }
  const auto tell = [&] {
    if (options.progress) {
      options.progress(counts);
    }
  };
  if (!library.BeginImport(&report.error)) {
    return report;
  }
  // One thread reads and checks the games while this one writes them.
  GameQueue queue;
  std::thread reading(read_files, std::cref(paths), std::ref(queue));
  int in_transaction = 0;  // games read since the transaction began
  int uncommitted = 0;     // games added since then, lost when it is rolled back
  ReadGame item;
  while (queue.Pop(&item)) {
    if (options.cancel != nullptr && options.cancel->load()) {
      report.cancelled = true;
      break;
    }
    counts.file = item.file;
    counts.bytes_done = item.bytes_done;
    const std::string source = std::filesystem::path(paths[item.file]).filename().string();
    if (item.number == 0) {
      report.skipped.push_back({source, 0, item.skip_reason});
      continue;
    }
    if (++counts.games_read % PROGRESS_EVERY == 0) {
      tell();
    }
    if (!item.skip_reason.empty()) {
      report.skipped.push_back({source, item.number, std::move(item.skip_reason)});
      ++counts.skipped;
      continue;
    }
    const AddOutcome outcome = library.AddGame(item.game, &report.error);
    if (outcome == AddOutcome::FAILED) {
      break;
    }
    counts.added += outcome == AddOutcome::ADDED;
    uncommitted += outcome == AddOutcome::ADDED;
    counts.duplicates += outcome == AddOutcome::DUPLICATE;
    if (++in_transaction >= options.games_per_transaction) {
      in_transaction = 0;
      if (!library.CommitImport(&report.error)) {
        break;
      }
      uncommitted = 0;
      if (!library.BeginImport(&report.error)) {
        break;
      }
    }
  }
  queue.Close();
  reading.join();
  if (report.error.empty()) {
    library.CommitImport(&report.error);
  } else {
    library.RollbackImport();
  }
  if (!report.error.empty()) {
    counts.added -= uncommitted;
  }
  if (report.error.empty() && counts.added > 0) {
    library.RefreshOpeningNames(&report.error);
  }
  counts.bytes_done =
      report.error.empty() && !report.cancelled ? counts.bytes_total : counts.bytes_done;
  tell();
  return report;
}

std::string import_summary(const ImportReport& report) {
  const ImportProgress& counts = report.counts;
  std::string line = "导入 " + std::to_string(counts.added) + " 局，重复 " +
                     std::to_string(counts.duplicates) + " 局，跳过 " +
                     std::to_string(counts.skipped) + " 局";
  if (report.cancelled) {
    line += "（已取消）";
  }
  if (!report.error.empty()) {
    line += "；导入中止：" + report.error;
  }
  return line;
}
