// The XQF reader on any bytes: it must not crash, a loaded game's moves must be counted right,
// and a game it loads must come back the same from our own files: as XQF 1.0 (the main line
// and start), and as PGN in WXF notation (the whole tree), each written again unchanged.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/search/tt.h"
#include "fuzz_common.h"
#include "game/game_record.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"

namespace {

// The same moves in the same places, variations included.
bool same_tree(const TreeNode* a, const TreeNode* b, bool main_line_only) {
  std::vector<std::pair<const TreeNode*, const TreeNode*>> pending{{a, b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->move.from != y->move.from || x->move.to != y->move.to) return false;
    const size_t count =
        main_line_only ? std::min<size_t>(x->children.size(), 1) : x->children.size();
    if (count != (main_line_only ? std::min<size_t>(y->children.size(), 1) : y->children.size()))
      return false;
    for (size_t i = 0; i < count; ++i)
      pending.push_back({x->children[i].get(), y->children[i].get()});
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_engine();
  static const bool small_table = tt_resize(TT_MIN_MB) > 0;  // every load clears it
  (void)small_table;
  GameRecord record;
  const LoadResult result =
      LoadXqfGame(record, std::string_view(reinterpret_cast<const char*>(data), size));
  (void)load_message(result);
  if (!result.loaded) return 0;
  if (result.moves_read != record.MoveCount()) fuzz::fail("moves_read differs from the record");

  std::string bytes, error;
  if (!XqfFileBytes(record, &bytes, &error)) fuzz::fail("a loaded game cannot be written as XQF");
  GameRecord again;
  const LoadResult back = LoadXqfGame(again, bytes);
  if (!back.loaded || back.stop != LoadStop::NONE || !back.notes.empty())
    fuzz::fail("our XQF file does not read back whole");
  if (std::memcmp(again.Moves().start().squares, record.Moves().start().squares, BOARD_SQUARES))
    fuzz::fail("our XQF file changes the start position");
  if (record.MoveCount() > 0 && again.FirstSide() != record.FirstSide())
    fuzz::fail("our XQF file changes the first side");
  if (!same_tree(record.Tree().root(), again.Tree().root(), true))
    fuzz::fail("our XQF file reads back another main line");
  std::string twice;
  if (!XqfFileBytes(again, &twice, &error) || twice != bytes)
    fuzz::fail("our XQF file written again differs");

  const std::string pgn = utf8_to_gbk(GameFileText(record, "2024.5.6", Notation::WXF));
  GameRecord from_pgn;
  const LoadResult pgn_back = LoadGameText(from_pgn, pgn);
  if (!pgn_back.loaded || pgn_back.stop != LoadStop::NONE)
    fuzz::fail("the game written as PGN in WXF does not read back whole");
  if (!same_tree(record.Tree().root(), from_pgn.Tree().root(), false))
    fuzz::fail("the game written as PGN in WXF reads back another tree");
  const std::string pgn_twice = utf8_to_gbk(GameFileText(from_pgn, "2024.5.6", Notation::WXF));
  GameRecord third;
  LoadGameText(third, pgn_twice);
  if (utf8_to_gbk(GameFileText(third, "2024.5.6", Notation::WXF)) != pgn_twice)
    fuzz::fail("the game written as PGN in WXF changes when written again");
  return 0;
}
