#pragma once
// Shared by the game-library tests: the engine's tables set up once, a fresh folder per test,
// small game files written into it, and a library imported from them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "file_bytes.h"
#include "library/game_library.h"
#include "library/library_import.h"

class LibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("hanborel-library-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code code;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, code);
    std::filesystem::remove_all(folder_, code);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  static std::string Read(const std::string& path) { return file_bytes(path); }

  // A new library at `name` with the games of `files` in it.
  ImportReport Import(GameLibrary& library, const std::string& name,
                      const std::vector<std::string>& files, const ImportOptions& options = {}) {
    std::string error;
    EXPECT_TRUE(library.Open(Path(name), GameLibrary::Access::CREATE, &error)) << error;
    return import_game_files(library, files, options);
  }

  std::filesystem::path folder_;
};

// A game file's text: the tags, then the moves as written.
inline std::string game_text(const std::string& red, const std::string& black,
                             const std::string& result, const std::string& moves,
                             const std::string& more_tags = "",
                             const std::string& date = "1996.04.17") {
  return "[Event \"测试赛\"]\n[Date \"" + date + "\"]\n[Red \"" + red + "\"]\n[Black \"" + black +
         "\"]\n[Result \"" + result + "\"]\n" + more_tags + "\n" + moves + "\n" + result + "\n\n";
}

inline std::string testdata(const std::string& name) {
  return std::string(HANBOREL_TESTDATA) + "/" + name;
}
