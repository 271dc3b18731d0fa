// The WXF reader on crowded boards: the + and - marks of pairs, numbered pawns, the file of a
// pawn pair when two files hold one, the variants players write, and texts that mean no move.

#include "engine/text/wxf_notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation_boards.h"

namespace {

using namespace notation_boards;

std::vector<std::string> readings(const Board& board, const char* text, int side) {
  return move_words(read_wxf_move(board.squares, text, side), text);
}

TEST(WxfNotation, MarksTellPairsAndNumbersTellRows) {
  const Case cases[] = {
      {"+P+1", SIDE_RED, {"66-67"}},  // the pair, not the front of the row
      {"-P.4", SIDE_RED, {"65-55"}},   {"1P+1", SIDE_RED, {"27-28"}},
      {"2P.6", SIDE_RED, {"26-36"}},   {"3P.8", SIDE_RED, {"25-15"}},
      {"+7+1", SIDE_RED, {"27-28"}},  // a named file: its own pawns
      {"-P+1", SIDE_BLACK, {"16-15"}}, {"+P.3", SIDE_BLACK, {"15-25"}},
      {"p-+1", SIDE_BLACK, {"16-15"}},  // lower case, the mark after the letter
  };
  for (const Case& c : cases) EXPECT_EQ(readings(ROW_AND_PAIR, c.text, c.side), c.moves) << c.text;
}

TEST(WxfNotation, UnclearTextsGiveEveryReadingTheLikeliestFirst) {
  const Case cases[] = {
      {"+7+1", SIDE_RED, {"26-27"}},          {"-3.2", SIDE_RED, {"65-75"}},
      {"+P+1", SIDE_RED, {"26-27", "66-67"}}, {"2P.6", SIDE_RED, {"25-35", "65-35"}},
      {"C2+1", SIDE_RED, {"75-76", "72-73"}}, {"+C-1", SIDE_RED, {"75-74"}},
      {"C-=5", SIDE_RED, {"72-42"}},          {"A6+5", SIDE_RED, {"30-41", "32-43"}},
  };
  for (const Case& c : cases) EXPECT_EQ(readings(TWO_PAIRS, c.text, c.side), c.moves) << c.text;
}

TEST(WxfNotation, TextsThatMeanNoMoveSayWhy) {
  const char* failures[] = {
      "C2.55", "C2",   "",      // not four signs
      "+.25",  "PP+1", "X2.5",  // no piece named
      "C2*5",  "C2.0", "C2.C",
      "C9+1",                   // no cannon on that file
      "+R+1",                   // one rook only: nothing to tell apart
      "R9-1",                   // off the board
      "C2.2",                   // a traverse to its own file
      "H2.3",  "H2+2", "H2+6",  // no knight's step
  };
  for (const char* text : failures) {
    const NotationReading reading = read_wxf_move(FEW_PIECES.squares, text, SIDE_RED);
    EXPECT_EQ(reading.count, 0) << text;
    EXPECT_NE(reading.failure, nullptr) << text;
  }
}

TEST(WxfNotation, TheFormOfAMoveWithoutABoard) {
  for (const char* text : {"C2.5", "H8+7", "+R.1", "R+.1", "2P+1", "+7.6", "e3-5", "C2=5"})
    EXPECT_TRUE(is_wxf_move_text(text)) << text;
  for (const char* text : {"C2.55", "1-0", "h2e2", "12.5", "P2+0", "+-+1", "", "炮二平五"})
    EXPECT_FALSE(is_wxf_move_text(text)) << text;
}

}  // namespace
