// A game library file with any bytes: opening it gives a library or a message, never a crash;
// an opened one answers every query (or says why it cannot) and takes a game or refuses it.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "library/game_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::engine();  // the board tables, filled once
  const std::string path = fuzz::work_directory() + "/library.db";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::remove((path + suffix).c_str());
  }
  fuzz::write_file(path, std::string_view(reinterpret_cast<const char*>(data), size));
  GameLibrary library;
  std::string error;
  if (!library.Open(path, GameLibrary::Access::READ_WRITE, &error)) {
    if (error.empty()) fuzz::fail("a library that does not open says nothing");
    return 0;
  }
  library.GameCount(&error);
  LibraryPosition position;
  std::memcpy(position.board.squares, initial_position, BOARD_SQUARES);
  ExplorerReport report;
  library.Explore(position, 5, &report, &error);
  for (const ExplorerMove& move : report.moves) {
    if (move.from < 0 || move.from >= BOARD_SQUARES || move.to < 0 || move.to >= BOARD_SQUARES)
      fuzz::fail("the explorer gave a move off the board");
  }
  GameFilter filter;
  filter.player = "吕钦";
  filter.has_position = true;
  filter.position = position;
  std::vector<GameRow> rows;
  library.Find(filter, &rows, &error);
  for (int64_t id = 1; id <= 3; ++id) {
    std::string text;
    library.GameText(id, &text, &error);
  }
  if (library.BeginImport(&error)) {
    LibraryGame game;
    game.tags = {{"Red", "甲"}, {"Black", "乙"}, {"Result", "1-0"}};
    game.start = position.board;
    game.moves = {GuiMove{CANNON, 0, 72, 42}};
    library.AddGame(game, &error);
    library.CommitImport(&error);
  }
  return 0;
}
