/*
 * Runs the pgn command: it reads FILE and an optional --save OUT from argv, builds an Engine and a
 * GameRecord, loads the game, and prints its tags, a numbered move list and the final FEN. It
 * saves only when the load read every move. print_moves keeps its own copy of the start board and
 * updates it after each move, because the notation of a move needs the board as it stood before
 * that move.
 */
#include "cli/pgn_cmd.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/load_stop_text.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "game/game_record.h"
#include "game/notation.h"
#include "game/pgn_file.h"

namespace {

int usage() {
  std::fputs("usage: tervalo pgn FILE [--save OUT]\n", stderr);
  return 2;
}

// The text and the coordinates of one move, the board standing before it.
std::string move_line_part(const GuiBoard& board, GuiMove move) {
  std::string text = MoveText(board, move);
  // The space is dropped so that the ICCS coordinates follow after exactly one space.
  text.pop_back();  // the notation's trailing space
  return text + " " + move_to_iccs(engine_move_of(move));
}

void print_moves(const GameRecord& record) {
  GuiBoard board = record.Moves().start();
  // ply counts half-moves as if red had moved first, so a game that starts with black begins at 1.
  // Ply 1 then prints "1. ... X", and ply 2 opens "2. ".
  int ply = record.FirstSide() == SIDE_BLACK ? 1 : 0;
  for (const MoveNode* node = record.FirstNode(); node != nullptr; node = node->next, ++ply) {
    const GuiMove move = gui_move_of(*node);
    const std::string part = move_line_part(board, move);
    if (ply % 2 == 0) {
      std::printf("%d. %s", ply / 2 + 1, part.c_str());
    } else if (node == record.FirstNode()) {
      std::printf("1. ... %s\n", part.c_str());
    } else {
      std::printf("   %s\n", part.c_str());
    }
    // Only the from and to squares change: a capture simply overwrites the taken piece, and that
    // is enough for the next move's notation.
    board.squares[move.from] = 0;
    board.squares[move.to] = move.piece;
  }
  // After the increment, an odd ply means a red move left its line open, so the line is closed
  // here.
  if (ply % 2 == 1) {
    std::printf("\n");
  }
}

}  // namespace

int run_pgn(int argc, char** argv) {
  // argv[0] is "pgn".
  const char* path = nullptr;
  const char* save_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      save_path = argv[++i];
    } else if (path == nullptr && argv[i][0] != '-') {
      path = argv[i];
    } else {
      return usage();
    }
  }
  if (path == nullptr) {
    return usage();
  }
  Engine engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "tervalo pgn: not enough memory for the engine's tables\n");
    return 1;
  }

  GameRecord record(&engine);
  const LoadResult result = LoadGame(record, path);
  if (!result.loaded) {
    std::fprintf(stderr, "tervalo pgn: %s: %s\n", path, result.error.c_str());
    return 2;
  }
  for (const GameFileTag& tag : result.tags) {
    std::printf("[%s \"%s\"]\n", tag.name.c_str(), tag.value.c_str());
  }
  std::printf("\n");
  print_moves(record);
  std::printf("\nFEN %s\n", format_fen(record.Board().squares, record.SideToMove()).c_str());

  // The moves that were read and the FEN are printed even when reading stopped early. The save is
  // skipped then, so only a game read to its end is written.
  if (result.stop != LoadStop::NONE) {
    std::fprintf(stderr, "tervalo pgn: %s: %s; %d moves read%s\n", path, stop_text(result).c_str(),
                 result.moves_read, save_path != nullptr ? "; not saved" : "");
    return 1;
  }
  if (save_path != nullptr) {
    std::string error;
    if (!SaveGame(record, save_path, &error)) {
      std::fprintf(stderr, "tervalo pgn: cannot save %s: %s\n", save_path, error.c_str());
      return 1;
    }
  }
  return 0;
}
