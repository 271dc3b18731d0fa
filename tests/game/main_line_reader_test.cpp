// The reader of main lines (for the game library's imports) reads what the game-file reader
// reads into the main line, stops where it stops, and never touches the engine's game.
#include <filesystem>

#include "file_bytes.h"
#include "game/pgn_file.h"
#include "game_fixture.h"

TEST_F(GameTest, MainLineReaderAgreesWithTheGameFileReader) {
  std::vector<std::string> texts;
  for (const char* folder : {"ccpd/games", "ccpd/positions"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(HANBOREL_TESTDATA) + "/" + folder)) {
      texts.push_back(file_bytes(entry.path()));
    }
  }
  // Variations, comments and the ways reading stops.
  const std::string annotated =
      "[Red \"甲\"]\n1. 炮二平五 {中炮} 马８进７ (1... 炮８平５ 2. 马二进三 (2. 兵七进一)) 2. "
      "马二进三 车９平８\n";
  texts.push_back(annotated);
  texts.push_back("1. 炮二平五 马８进７ 2. 车一进三\n");              // illegal
  texts.push_back("1. 炮二平五 马８进７ 2. 马二进三 3. 车一平二\n");  // Black's move missing
  texts.push_back("1. 炮二平五 马８进７ 2. 天地玄黄\n");              // unreadable
  texts.push_back("(1. 兵七进一) 1. 炮二平五\n");                     // a variation before any move
  texts.push_back("[FEN \"4k4/9/9/9/9/9/9/9/9/4K4 r\"]\n");           // refused: kings facing
  texts.push_back("no game here\n");
  // Black's move numbered again after a comment, as other programs lay it out.
  texts.push_back("1. 炮二平五 {中炮}\n1.          马８进７ 2. 马二进三\n");

  MainLineReader reader;
  EXPECT_TRUE(reader.Read(annotated).annotated);
  EXPECT_FALSE(reader.Read(decode_game_file(texts[0])).annotated);
  for (const std::string& bytes : texts) {
    SCOPED_TRACE(decode_game_file(bytes).substr(0, 200));
    const GameMainLine line = reader.Read(decode_game_file(bytes));
    const LoadResult loaded = LoadGameText(record, bytes);
    ASSERT_EQ(line.error.empty(), loaded.loaded) << line.error;
    if (!loaded.loaded) {
      EXPECT_EQ(line.error, loaded.error);
      continue;
    }
    EXPECT_EQ(line.moves, moves_of(record));
    EXPECT_EQ(line.start, record.Moves().start());
    EXPECT_EQ(line.first_side, record.FirstSide());
    EXPECT_EQ(line.stop, loaded.stop);
    EXPECT_EQ(line.stop_token, loaded.stop_token);
    EXPECT_EQ(line.stop_move_number, loaded.stop_move_number);
    EXPECT_EQ(line.stop_side, loaded.stop_side);
    EXPECT_EQ(line.tags.size(), loaded.tags.size());
  }
}

TEST_F(GameTest, MainLineReaderLeavesTheEnginesGameAlone) {
  play(72, 42);  // 炮二平五
  const GuiBoard before = record.Board();
  MainLineReader reader;
  const GameMainLine line = reader.Read("1. 兵七进一 卒７进１ 2. 兵七进一\n");
  EXPECT_EQ(line.moves.size(), 3u);
  // The engine still holds the game on the board: its cannon stands on e2 and may step back.
  EXPECT_NE(engine().check_human_move(SIDE_RED, make_move_word(42, 41, CANNON, 0)),
            MoveVerdict::ILLEGAL);
  EXPECT_EQ(record.Board(), before);
}
