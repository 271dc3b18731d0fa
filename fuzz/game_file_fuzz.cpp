// The game-file loader on any bytes: it must not crash, and a game it loads must come back the
// same, with its variations, comments, symbols, tags and result, when it is saved and loaded
// again (the file is written as the desktop program writes it).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "game/game_record.h"
#include "game/pgn_file.h"

namespace {

// LoadGameText sets the engine's position itself when it loads a game.
void fresh_game(GameRecord& record) {
  record.GameEngine().set_game_start_position(initial_position);
  record.NewGame(SIDE_RED);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = fuzz::engine();
  GameRecord record(&engine);
  fresh_game(record);
  const LoadResult result =
      LoadGameText(record, std::string_view(reinterpret_cast<const char*>(data), size));
  (void)load_message(result);
  if (!result.loaded) return 0;
  if (result.moves_read != record.MoveCount()) fuzz::fail("moves_read differs from the record");

  const GuiBoard start = record.Moves().start();
  const int first_side = record.FirstSide();
  const std::string saved = GameFileBytes(record, "2024.5.6");

  GameRecord again(&engine);
  fresh_game(again);
  const LoadResult back = LoadGameText(again, saved);
  if (!back.loaded) fuzz::fail("a saved game does not load");
  if (back.stop != LoadStop::NONE) fuzz::fail("a saved game stops loading early");
  if (again.FirstSide() != first_side) fuzz::fail("a saved game changes its first side");
  if (std::memcmp(again.Moves().start().squares, start.squares, BOARD_SQUARES) != 0)
    fuzz::fail("a saved game changes its start position");
  const MoveNode* a = record.FirstNode();
  const MoveNode* b = again.FirstNode();
  for (; a && b; a = a->next, b = b->next) {
    if (a->from != b->from || a->to != b->to || a->piece != b->piece)
      fuzz::fail("a saved game reads back other moves");
  }
  if (a || b) fuzz::fail("a saved game reads back another number of moves");
  if (!(again.Outcome() == record.Outcome())) fuzz::fail("a saved game reads back another result");
  // Variations, comments and tags too: saved once more, the file is the same.
  if (GameFileBytes(again, "2024.5.6") != saved) {
    fuzz::fail("a saved game reads back other variations, comments or tags");
  }
  return 0;
}
