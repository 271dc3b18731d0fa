// The paste command's reader on any bytes: it must not crash, text it refuses must leave the
// game as it was, and a game it takes must come back the same when it is copied (the text of
// its game file) and pasted again.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "game/game_record.h"
#include "game/pasted_text.h"
#include "game/pgn_file.h"

namespace {

void fresh_game(GameRecord& record) {
  Engine& engine = record.GameEngine();
  engine.set_game_start_position(initial_position);
  record.NewGame(SIDE_RED);
  engine.set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = fuzz::engine();
  GameRecord record(&engine);
  fresh_game(record);
  const LoadResult result =
      LoadPastedText(record, std::string_view(reinterpret_cast<const char*>(data), size));
  (void)load_message(result);
  if (!result.loaded) {
    if (record.MoveCount() != 0 || record.FirstSide() != SIDE_RED ||
        std::memcmp(engine.settings().game_start_position, initial_position, BOARD_SQUARES) != 0) {
      fuzz::fail("refused text changed the game");
    }
    return 0;
  }
  if (result.moves_read != record.MoveCount()) fuzz::fail("moves_read differs from the record");

  const std::string copied = GameFileText(record, "2024.5.6");
  GameRecord again(&engine);
  fresh_game(again);
  const LoadResult back = LoadPastedText(again, copied);
  if (!back.loaded || back.stop != LoadStop::NONE) fuzz::fail("a copied game does not paste");
  if (again.FirstSide() != record.FirstSide()) fuzz::fail("a copied game changes its first side");
  if (std::memcmp(again.Moves().start().squares, record.Moves().start().squares, BOARD_SQUARES) !=
      0) {
    fuzz::fail("a copied game changes its start position");
  }
  if (GameFileText(again, "2024.5.6") != copied) fuzz::fail("a copied game pastes back otherwise");
  return 0;
}
