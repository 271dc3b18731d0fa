/*
 * Reads a file whole, refusing one larger than a given limit, and replaces a file by writing a
 * temporary beside it, syncing it to the disk and renaming it over the target. Each function
 * reports its failure as a message for the user and leaves no temporary file behind.
 */
#include "game/file_bytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

// Reads 64 KiB at a time and stops once more than `limit` bytes are held, so an oversized file is
// never read to its end. A file of exactly `limit` bytes passes: with limit 100, a 100-byte file
// ends at size 100, while a 101-byte file reaches 101 and fails.
bool read_file_bytes(const std::string& path, size_t limit, std::string* bytes,
                     std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "无法打开 " + path + "（" + std::strerror(errno) + "）";
    return false;
  }
  bytes->clear();
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes->size() <= limit) {
    bytes->append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  // errno is kept before fclose, which may change it.
  const int failure = errno;
  std::fclose(file);
  if (failed) {
    *error = "无法读取 " + path + "（" + std::strerror(failure) + "）";
    return false;
  }
  if (bytes->size() > limit) {
    *error = path + " 太大，不是棋谱";
    return false;
  }
  return true;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error) {
  namespace fs = std::filesystem;
  std::random_device random;
  std::string temporary;
  std::FILE* file = nullptr;
  // "wbx" creates the file only if the name is free. A taken name (EEXIST) tries another random
  // suffix below 1000000, up to 100 times; any other error stops at once.
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    temporary = path + ".tmp" + std::to_string(random() % 1000000);
    file = std::fopen(temporary.c_str(), "wbx");
    if (file == nullptr && errno != EEXIST) {
      break;
    }
  }
  if (file == nullptr) {
    *error = "无法在 " + path + " 旁创建文件（" + std::strerror(errno) + "）";
    return false;
  }
  // On the disk before it takes the old file's name: a crash just after the rename must not
  // leave an empty file where the old game was.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  std::error_code code;
  if (written && closed) {
    // An existing file keeps its permissions.
    const fs::file_status status = fs::status(path, code);
    // A missing target sets `code` and copies nothing; then the temporary keeps the mode it was
    // created with.
    if (!code && fs::is_regular_file(status)) {
      fs::permissions(temporary, status.permissions(), code);
    }
    // The status call may have left an error that would otherwise read as a failed rename.
    code.clear();
    fs::rename(temporary, path, code);
    if (!code) {
      return true;
    }
    *error = "无法替换 " + path + "（" + code.message() + "）";
  } else {
    *error = "无法写入 " + temporary + "（" + std::strerror(errno) + "）";
  }
  // Reached on every failure after the temporary exists, so no temporary is left behind.
  fs::remove(temporary, code);
  return false;
}
