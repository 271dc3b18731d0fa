// 让子 presets: the giving side loses exactly the preset's pieces, the position is one the
// engine plays, and a game from it is saved with a FEN tag that reads back to the same start.

#include "game/handicap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/board/start_position.h"
#include "game/pgn_file.h"
#include "game_fixture.h"

class HandicapTest : public GameTest {};

TEST_F(HandicapTest, EachPresetTakesItsPiecesFromTheGivingSideAndIsSavedWithItsStart) {
  for (size_t i = 0; i < HANDICAP_PRESET_COUNT; ++i) {
    const HandicapPreset& preset = HANDICAP_PRESETS[i];
    for (int side : {SIDE_RED, SIDE_BLACK}) {
      SCOPED_TRACE(std::string(preset.name) + (side == SIDE_RED ? " by Red" : " by Black"));
      const GuiBoard board = handicap_board(preset, side);
      int removed[2] = {0, 0};
      for (int square = 0; square < BOARD_SQUARES; ++square) {
        const int before = initial_position[square];
        if (before == board.squares[square]) continue;
        ASSERT_EQ(board.squares[square], 0);
        ASSERT_NE(before, KING);
        ++removed[before > 0 ? SIDE_RED : SIDE_BLACK];
      }
      EXPECT_EQ(removed[side], preset.count);
      EXPECT_EQ(removed[side ^ 1], 0);
      EXPECT_EQ(position_refusal(board.squares, SIDE_RED), nullptr);

      engine().set_game_start_position(board.squares);
      record.NewGame(SIDE_RED);
      engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
      const std::string text = GameFileText(record, "2026.1.1");
      EXPECT_NE(text.find("[FEN \""), std::string::npos) << text;
      engine().set_game_start_position(initial_position);
      GameRecord again(&engine());
      ASSERT_TRUE(LoadGameText(again, text).loaded) << text;
      EXPECT_EQ(std::memcmp(again.Moves().start().squares, board.squares, BOARD_SQUARES), 0);
    }
  }
  // The left knight as each side sees the board: Red's on b0, Black's on h9.
  EXPECT_EQ(handicap_board(HANDICAP_PRESETS[0], SIDE_RED).squares[10], 0);
  EXPECT_EQ(handicap_board(HANDICAP_PRESETS[0], SIDE_BLACK).squares[79], 0);
}
