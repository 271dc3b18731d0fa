#pragma once
// A command test with a folder of its own in the system's temporary folder, gone after the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ScratchFolderTest : public testing::Test {
 protected:
  // `prefix` names the command, so a folder left by a crash says whose it is.
  explicit ScratchFolderTest(const std::string& prefix)
      : folder(std::filesystem::temp_directory_path() /
               (prefix + std::to_string(std::random_device()()))) {}
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Writes `text` byte for byte to the file `name` in the folder; returns its path.
  std::string write(const char* name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path folder;
};
