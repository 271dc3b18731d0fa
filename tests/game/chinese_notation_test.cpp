// The notation reader on crowded boards: the marks and ordinals that tell like pieces apart,
// texts that may mean more than one move, and texts that mean none.

#include "engine/text/chinese_notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/text_encoding.h"
#include "notation_boards.h"

namespace {

using namespace notation_boards;

std::vector<std::string> readings(const Board& board, const char* text, int side) {
  return move_words(read_chinese_move(board.squares, utf8_to_code_points(text), side), text);
}

TEST(ChineseNotation, MarksTellPairsAndOrdinalsTellRows) {
  const Case cases[] = {
      {"前兵进一", SIDE_RED, {"66-67"}},  // the pair, not the front of the row
      {"后兵平四", SIDE_RED, {"65-55"}},   {"一兵进一", SIDE_RED, {"27-28"}},
      {"中兵平六", SIDE_RED, {"26-36"}},   {"三兵平八", SIDE_RED, {"25-15"}},
      {"前七进一", SIDE_RED, {"27-28"}},  // a named file: its own pawns
      {"后卒进１", SIDE_BLACK, {"16-15"}}, {"前卒平３", SIDE_BLACK, {"15-25"}},
      {"後卒進1", SIDE_BLACK, {"16-15"}},  // traditional glyphs, an ASCII digit
  };
  for (const Case& c : cases) EXPECT_EQ(readings(ROW_AND_PAIR, c.text, c.side), c.moves) << c.text;
}

TEST(ChineseNotation, UnclearTextsGiveEveryReadingTheLikeliestFirst) {
  const Case cases[] = {
      {"前七进一", SIDE_RED, {"26-27"}},
      {"后三平二", SIDE_RED, {"65-75"}},
      // Without the file both pairs fit, the mover's left hand first.
      {"前兵进一", SIDE_RED, {"26-27", "66-67"}},
      {"二兵平六", SIDE_RED, {"25-35", "65-35"}},
      // An unmarked file: the most advanced first, the others in case it cannot move so.
      {"炮二进一", SIDE_RED, {"75-76", "72-73"}},
      {"前炮退一", SIDE_RED, {"75-74"}},
      {"后炮平五", SIDE_RED, {"72-42"}},
      // An advisor going forward can only be the rear one.
      {"仕六进五", SIDE_RED, {"30-41", "32-43"}},
  };
  for (const Case& c : cases) EXPECT_EQ(readings(TWO_PAIRS, c.text, c.side), c.moves) << c.text;
}

TEST(ChineseNotation, TextsThatMeanNoMoveSayWhy) {
  const char* failures[] = {
      "炮二平五五", "炮二",     "",  // not four characters
      "进二平五",   "兵兵进一",      // no piece named
      "炮二走五",   "炮二平十", "炮二平炮",
      "炮一进一",                            // no cannon on that file
      "中炮进一",                            // no row of three
      "前车进一",                            // one rook only: nothing to tell apart
      "车九退一",                            // off the board
      "炮二平二",                            // a traverse to its own file
      "马二平三",   "马二进二", "马二进六",  // no knight's step
  };
  for (const char* text : failures) {
    const NotationReading reading =
        read_chinese_move(FEW_PIECES.squares, utf8_to_code_points(text), SIDE_RED);
    EXPECT_EQ(reading.count, 0) << text;
    EXPECT_NE(reading.failure, nullptr) << text;
  }
}

}  // namespace
