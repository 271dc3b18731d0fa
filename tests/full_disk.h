#pragma once
// A folder whose disk can be made to run full, for tests of writes that replace a user's file.
// When the process may mount (root with the right to), the folder is a small tmpfs of its own
// and a filler file takes up its room; elsewhere the process's file-size limit stands in for
// the full disk. Either way a write that goes beyond the room left fails as on a full disk, in
// the write or in the close that flushes it.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

class FullDisk {
 public:
  FullDisk() {
    char pattern[] = "/tmp/hanborel-full-disk-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    mounted_ = !dir_.empty() &&
               mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0;
  }
  ~FullDisk() {
    make_room();
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool ready() const { return !dir_.empty(); }
  const std::filesystem::path& dir() const { return dir_; }
  // For messages: how the disk runs full here.
  std::string way() const { return mounted_ ? "a full tmpfs" : "the file-size limit"; }
  // The files of the folder, without the filler.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().filename() != FILLER) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Leaves about `bytes` of room (to the page): no file can grow beyond that from now on.
  bool fill(size_t bytes) {
    if (!mounted_) {
      if (!limited_) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        getrlimit(RLIMIT_FSIZE, &old_limit_);
      }
      rlimit limit = old_limit_;
      limit.rlim_cur = bytes;
      limited_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
      return limited_;
    }
    struct statvfs info;
    if (statvfs(dir_.c_str(), &info) != 0) return false;
    const size_t room = static_cast<size_t>(info.f_bavail) * info.f_frsize;
    if (room <= bytes) return true;
    const int fd = ::open((dir_ / FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return false;
    std::vector<char> block(4096, 'x');
    size_t left = room - bytes;
    bool ok = true;
    while (left > 0 && ok) {
      const ssize_t wrote = ::write(fd, block.data(), std::min(left, block.size()));
      ok = wrote > 0;
      if (ok) left -= static_cast<size_t>(wrote);
    }
    return ::close(fd) == 0 && ok;
  }

  // Gives the room back.
  void make_room() {
    if (limited_) {
      setrlimit(RLIMIT_FSIZE, &old_limit_);
      signal(SIGXFSZ, old_handler_);
      limited_ = false;
    }
    if (mounted_) unlink((dir_ / FILLER).c_str());
  }

 private:
  static constexpr const char* FILLER = "filler";
  std::filesystem::path dir_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit old_limit_{};
  sighandler_t old_handler_ = SIG_DFL;
};
