#pragma once
// Shared by the fuzz targets: each runs in a fresh directory of its own (no book or config.ini
// of the user's can change what it does), with the engine started once and its log dropped.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace fuzz {

// Moves into a new private directory and returns its path; called once per process.
inline const std::string& work_directory() {
  static const std::string directory = [] {
    char pattern[] = "/tmp/hanborel-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
      std::perror("hanborel fuzz: work directory");
      std::abort();
    }
    return std::string(pattern);
  }();
  return directory;
}

// The fuzz run's engine, started once in a directory without books, quiet; aborts when it
// cannot start.
inline Engine& engine() {
  static Engine* const started = [] {
    work_directory();
    auto* engine = new Engine;
    if (!engine->ready()) {
      std::fprintf(stderr, "hanborel fuzz: the engine could not start\n");
      std::abort();
    }
    engine->set_log_sink([](const char*) {});
    return engine;
  }();
  return *started;
}

// Writes `bytes` to `path` whole; aborts when that fails (the fuzz run itself is broken then).
inline void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

// A property of the code under test does not hold: report it as a crash with its reason.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "hanborel fuzz: %s\n", what);
  std::abort();
}

}  // namespace fuzz
