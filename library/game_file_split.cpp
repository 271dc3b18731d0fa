/*
 * Reads a file in 1 MiB chunks and cuts it into games at tag lines. Each game's raw bytes go to a
 * callback together with the count of bytes read so far. Splitter keeps a buffer that begins at
 * the current game: Feed appends a chunk and runs each complete line through Line, which decides
 * whether a tag line opens a new game. Finish must be called once after the last Feed; it handles
 * a last line that has no line feed and passes on the game still in the buffer. A false from the
 * callback stops both.
 */
#include "library/game_file_split.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t READ_CHUNK = 1 << 20;

// Gathers the lines fed to it into games and hands each complete game to `game`.
class Splitter {
 public:
  explicit Splitter(const std::function<bool(std::string_view, uint64_t)>& game) : game_(game) {}

  // Feeds more bytes; false when the callback asked to stop.
  bool Feed(std::string_view bytes, uint64_t bytes_read) {
    buffer_.append(bytes);
    // Scanning resumes at the first line not yet looked at, so a line split across two chunks is
    // read whole once its line feed arrives.
    size_t line = scan_;
    for (;;) {
      const size_t end = buffer_.find('\n', line);
      if (end == std::string::npos) {
        break;
      }
      if (!Line(line, end, bytes_read)) {
        return false;
      }
      line = end + 1;
    }
    // A game that grows past MAX_GAME_BYTES without a new tag line is handed on as it stands,
    // unfinished last line included. The rest of it is then treated as move text, so its next tag
    // line starts a game.
    if (buffer_.size() - game_start_ > MAX_GAME_BYTES) {
      const std::string_view piece = std::string_view(buffer_).substr(game_start_);
      if (!game_(piece, bytes_read)) {
        return false;
      }
      game_start_ = line = buffer_.size();
      in_moves_ = true;
    }
    // Keep the unfinished game and the unfinished line.
    buffer_.erase(0, game_start_);
    // After the erase the buffer begins at the current game, so scan_ is kept relative to that
    // start.
    scan_ = line - game_start_;
    game_start_ = 0;
    return true;
  }

  bool Finish(uint64_t bytes_read) {
    if (!Line(scan_, buffer_.size(), bytes_read)) {
      return false;
    }
    const std::string_view rest = std::string_view(buffer_).substr(game_start_);
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      return game_(rest, bytes_read);
    }
    return true;
  }

 private:
  bool Line(size_t start, size_t end, uint64_t bytes_read) {
    size_t first = start;
    while (first < end && (buffer_[first] == ' ' || buffer_[first] == '\t')) {
      ++first;
    }
    // A line holding only spaces, tabs or a carriage return neither starts the moves nor ends the
    // tags.
    if (first == end || buffer_[first] == '\r') {
      return true;  // blank
    }
    if (buffer_[first] != '[') {
      in_moves_ = true;
      return true;
    }
    // The tag's name runs from after '[' to the first space, tab, quote, ']' or carriage return,
    // so [Event "x"] gives Event.
    const size_t name_end = buffer_.find_first_of(" \t\"]\r", first + 1);
    std::string name = buffer_.substr(first + 1, std::min(name_end, end) - first - 1);
    const bool repeated = std::find(names_.begin(), names_.end(), name) != names_.end();
    // Tags that come before any move text join the current game unless their name is already among
    // its tags; a repeated name means a game without moves has ended.
    if (!in_moves_ && !repeated) {
      names_.push_back(std::move(name));
      return true;
    }
    in_moves_ = false;
    names_.assign(1, std::move(name));
    // The finished game runs from game_start_ up to the start of this tag line, which becomes the
    // first line of the next game.
    const std::string_view text =
        std::string_view(buffer_).substr(game_start_, start - game_start_);
    game_start_ = start;
    return game_(text, bytes_read);
  }

  const std::function<bool(std::string_view, uint64_t)>& game_;
  std::string buffer_;
  size_t scan_ = 0;                 // the first line not yet looked at
  size_t game_start_ = 0;           // where the current game begins
  bool in_moves_ = false;           // the current game's move text has begun
  std::vector<std::string> names_;  // the names of the current game's tags
};

}  // namespace

bool for_each_game_in_file(const std::string& path,
                           const std::function<bool(std::string_view, uint64_t)>& game,
                           std::string* error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) {
    *error = "无法打开 " + path + "（" + std::strerror(errno) + "）";
    return false;
  }
  Splitter splitter(game);
  std::unique_ptr<char[]> chunk(new char[READ_CHUNK]);
  uint64_t read = 0;
  size_t count;
  while ((count = std::fread(chunk.get(), 1, READ_CHUNK, file.get())) > 0) {
    read += count;
    if (!splitter.Feed(std::string_view(chunk.get(), count), read)) {
      // Stopping because the callback asked to is not an error.
      return true;
    }
  }
  if (std::ferror(file.get()) != 0) {
    *error = "无法读取 " + path + "（" + std::strerror(errno) + "）";
    return false;
  }
  splitter.Finish(read);
  return true;
}
