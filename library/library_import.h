#pragma once
// Importing game files into a library: every game of every file is read with the game-file
// reader (any encoding and notation it takes), a collection of many games as well as a single
// game. A game that cannot be read is skipped with its number and the reason; a duplicate (the
// same players and moves) is skipped too; the rest goes in, a transaction of whole games at a
// time, so that a cancel or a crash leaves the library with whole games only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameLibrary;

struct ImportProgress {
  int file = 0;  // the file being read, from 0
  int files = 0;
  uint64_t bytes_done = 0;  // of all files
  uint64_t bytes_total = 0;
  int games_read = 0;
  int added = 0;
  int duplicates = 0;
  int skipped = 0;
};

struct SkippedGame {
  std::string file;
  int number = 0;  // the game's place in its file, from 1; 0 when the whole file was skipped
  std::string reason;
};

struct ImportReport {
  ImportProgress counts;  // the last progress
  std::vector<SkippedGame> skipped;
  bool cancelled = false;
  std::string error;  // why the import stopped early; "" when it ran to the end
};

struct ImportOptions {
  // Called on the calling thread every few hundred games and at the end.
  std::function<void(const ImportProgress&)> progress;
  // Set from any thread to stop after the game being read; the games read so far are kept.
  const std::atomic<bool>* cancel = nullptr;
  int games_per_transaction = 5000;
};

// The board tables must be ready (initialize_engine_tables). The library must be open for writing.
ImportReport import_game_files(GameLibrary& library, const std::vector<std::string>& paths,
                               const ImportOptions& options = {});

// One line for the user: added, duplicates, skipped, and whether it was cancelled or failed.
std::string import_summary(const ImportReport& report);
