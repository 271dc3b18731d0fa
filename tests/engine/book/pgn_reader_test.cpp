#include "engine/book/pgn_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "book_test_util.h"

namespace {

struct Stored {
  std::vector<PgnBookMove> moves;
  static void sink(void* context, const PgnBookMove& move) {
    static_cast<Stored*>(context)->moves.push_back(move);
  }
  std::vector<uint64_t> keys() const {
    std::vector<uint64_t> out;
    for (const PgnBookMove& m : moves) out.push_back(m.key);
    return out;
  }
};

// Reads `text` as a collection; the reader's log goes to `log`.
Stored read_collection(const std::string& text, PgnReader* reader, int pass = 0,
                       std::string* log = nullptr) {
  Stored stored;
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(file, nullptr);
  pgn_reset(reader, nullptr);
  reader->pass = pass;
  reader->sink = &Stored::sink;
  reader->sink_context = &stored;
  testing::internal::CaptureStdout();
  pgn_read_games(reader, file);
  const std::string out = testing::internal::GetCapturedStdout();
  if (log) *log = out;
  std::fclose(file);
  return stored;
}

class PgnReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }
  PgnReader reader;

  // The ICCS text of the move `text` names for `side` in `fen`, "" when it names none.
  std::string parse(const std::string& fen, const std::string& text) {
    const FenPosition position = fen_position(fen);
    pgn_set_up(&reader, position.board);
    reader.report_errors = false;
    const Move move = pgn_parse_move(&reader, text, 1, position.side);
    return move == NO_MOVE ? "" : move_to_iccs(move);
  }
};

const std::string HEADER = "[Site \"here\"]\n[Result \"1-0\"]\n";

TEST_F(PgnReaderTest, ChineseAndCoordinateMoves) {
  const std::string two_rooks = "3k5/9/9/9/4R4/9/9/4R4/9/5K3 w";           // Red rooks e2, e5
  const std::string black_rooks = "4k4/9/4r4/9/9/4r4/9/9/9/3K5 b";         // Black rooks e7, e4
  const std::string two_pawns = "3k5/9/9/2P6/2P6/9/9/9/9/4K4 w";           // Red pawns c5, c6
  const std::string two_elephants = "3k5/9/9/9/9/2B6/9/9/9/2B1K4 w";       // Red elephants c0, c4
  const std::string three_pawns = "3k5/9/2P6/2P6/2P6/9/9/9/9/4K4 w";       // c5, c6, c7
  const std::string two_pawn_files = "3k5/9/9/2P3P2/2P3P2/9/9/9/9/4K4 w";  // c5 c6, g5 g6
  struct Case {
    const std::string& fen;
    const char* text;
    const char* iccs;
  };
  const std::string start = START_FEN;
  const std::string start_black = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b";
  const Case cases[] = {
      {start, "炮二平五", "h2e2"},
      {start, "炮2平5", "h2e2"},    // ASCII digits
      {start, "炮８平５", "b2e2"},  // full-width digits, read for Red too
      {start, "砲二平五", "h2e2"},  // a traditional glyph
      {start, "马二进三", "h0g2"},
      {start, "馬二進三", "h0g2"},
      {start, "相三进五", "g0e2"},
      {start, "仕四进五", "f0e1"},
      {start, "兵七进一", "c3c4"},
      {start, "车一进二", "i0i2"},
      {start, "帅五进一", "e0e1"},
      {start_black, "马８进７", "h9g7"},
      {start_black, "炮８平５", "h7e7"},
      {start_black, "炮八平五", "h7e7"},  // Chinese numerals for Black
      {start_black, "卒７进１", "g6g5"},
      {start_black, "将５退１", ""},  // off the board
      {two_rooks, "前车进一", "e5e6"},
      {two_rooks, "后车平六", "e2d2"},
      {black_rooks, "前车退一", "e4e5"},
      {black_rooks, "后车进一", "e7e6"},
      {two_pawns, "前兵进一", "c6c7"},
      {two_pawns, "后兵平八", "c5b5"},
      {two_elephants, "相七进五", "c0e2"},  // forward: the rear elephant
      {two_elephants, "相七退五", "c4e2"},  // back: the front one
      // The forms our own game files write for like pieces on one file.
      {three_pawns, "一兵进一", "c7c8"},
      {three_pawns, "中兵平六", "c6d6"},
      {three_pawns, "三兵平八", "c5b5"},
      {two_pawn_files, "前七进一", "c6c7"},
      {two_pawn_files, "后三平四", "g5f5"},
      {start, "H2-E2", "h2e2"},
      {start, "h2e2", "h2e2"},
      {start, "B0-C2", "b0c2"},
      {start, "马二进四", ""},  // the knight's leg is blocked
      {start, "车一平二", ""},  // onto its own knight
      {start, "炮二平", ""},
      {start, "炮二走五", ""},
      {start, "炮十平五", ""},
      {start, "马二平三", ""},  // a knight does not traverse
      {start, "I0-I9", ""},
      {start, "Z2-E2", ""},
      // WXF.
      {start, "C2.5", "h2e2"},
      {start, "C2=5", "h2e2"},
      {start, "H2+3", "h0g2"},
      {start_black, "H8+7", "h9g7"},
      {two_rooks, "+R+1", "e5e6"},
      {two_rooks, "R-.6", "e2d2"},
      {three_pawns, "2P.6", "c6d6"},
      {two_pawn_files, "-3.4", "g5f5"},
      {start, "H2+4", ""},  // the knight's leg is blocked
      {start, "C2.55", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.fen, c.text), c.iccs) << c.text;
}

TEST_F(PgnReaderTest, MirroredPassMovesTheMirrorImage) {
  pgn_set_up(&reader, initial_position);
  reader.pass = 1;
  // Red's 炮二平五 is the cannon h2-e2 (72 to 42); its mirror image is b2-e2 (12 to 42).
  const Move move = pgn_parse_move(&reader, "炮二平五", 1, SIDE_RED);
  EXPECT_EQ(move_to_iccs(move), "b2e2");
  EXPECT_EQ(move_piece(move), CANNON);
  EXPECT_EQ(move_from(move), 12);
  EXPECT_EQ(move_to(move), 42);
  // The mirrored key is the key of the mirrored game.
  const Move reply = pgn_parse_move(&reader, "马８进７", 1, SIDE_BLACK);
  EXPECT_EQ(move_to_iccs(reply), "b9c7");
  auto tree = std::make_unique<Position>();
  set_up_position(tree.get(), initial_position);
  make_move(tree.get(), 0, find_move(tree.get(), SIDE_RED, "b2e2"), SIDE_RED);
  make_move(tree.get(), 0, find_move(tree.get(), SIDE_BLACK, "b9c7"), SIDE_BLACK);
  EXPECT_EQ(reader.mirrored_key, tree->hash_key);
}

TEST_F(PgnReaderTest, WrittenFormsOfTheSameGameReadAlike) {
  const std::vector<uint64_t> expected = line_keys(START_FEN, {"h2e2", "h9g7", "h0g2"});
  const char* forms[] = {
      "1.炮二平五 马８进７ 2.马二进三\n1-0\n",
      "1. 炮二平五 马８进７\n2. 马二进三 1-0\n",
      "1. 炮二平五 {good} 马８进７ (1... 炮８平５ 2. 马二进三) 2. 马二进三\n",
      "1. 炮二平五 { a comment\nover two lines (with a bracket } 马８进７ $1 2. 马二进三 *\n",
      "1.炮二平五马８进７ 2.马二进三\r\n",
      "1. H2-E2 H9-G7 2. H0-G2\n",
      "1. 炮二平五 ... 马８进７ 2. 马二进三\n",
      "[Format \"WXF\"]\n1. C2.5 H8+7 2. H2+3\n",
      "1.C2=5! h8+7?! 2.H2+3 1-0\n",  // "=" of a traverse, annotations after WXF moves
      "1. h2e2 H8+7 2. 马二进三\n",   // notations mixed
      "1. 炮二平五$1 马８进７ $14 2. 马二进三 !?\n",  // NAGs against the move, symbols apart
      "1. 炮二平五 !! 马８进７ ？ 2. H2+3 $6 *\n",
  };
  for (const char* form : forms) {
    const Stored stored = read_collection(HEADER + form, &reader);
    EXPECT_EQ(stored.keys(), expected) << form;
    EXPECT_EQ(reader.games, 1) << form;
    EXPECT_EQ(reader.errors, 0) << form;
  }
}

TEST_F(PgnReaderTest, AnnotationsResultsAndPercentages) {
  const std::string text =
      "[Result \"0-1\"]\n"
      "1. 炮二平五! {play 30} 马８进７?? 2. 马二进三!? {no percentage here} 车９平８ {play 5}\n"
      "3. 车一平二= 马２进３!!\n";
  const Stored stored = read_collection(text, &reader);
  ASSERT_EQ(stored.moves.size(), 6u);
  const int flags[] = {BOOK_GOOD, BOOK_BLUNDER, BOOK_GOOD | BOOK_MISTAKE,
                       0,         BOOK_EVEN,    BOOK_EXCELLENT};
  const int percentages[] = {30, 0, 0, 5, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(stored.moves[i].flags, flags[i] | BOOK_BLACK_WON) << i;
    EXPECT_EQ(stored.moves[i].percentage, percentages[i]) << i;
    EXPECT_EQ(stored.moves[i].side, i % 2 == 0 ? SIDE_RED : SIDE_BLACK) << i;
  }
  const Stored draws = read_collection("[Result \"1/2-1/2\"]\n1. 炮二平五?= 马８进７\n", &reader);
  ASSERT_EQ(draws.moves.size(), 2u);
  EXPECT_EQ(draws.moves[0].flags, BOOK_MISTAKE | BOOK_EVEN | BOOK_DRAWN);
  EXPECT_EQ(draws.moves[1].flags, BOOK_DRAWN);
  const Stored unknown = read_collection("[Result \"*\"]\n1. 炮二平五\n", &reader);
  ASSERT_EQ(unknown.moves.size(), 1u);
  EXPECT_EQ(unknown.moves[0].flags, 0);
}

TEST_F(PgnReaderTest, StoresAtMostMaxPliesPerGame) {
  const std::string game = "[Site \"a\"]\n1. 炮二平五 马８进７ 2. 马二进三 车９平８ 3. 车一平二\n";
  reader.max_plies = 3;
  const Stored stored = read_collection(game + game, &reader);
  EXPECT_EQ(stored.moves.size(), 6u);
  EXPECT_EQ(reader.deepest_line, 3);
  EXPECT_EQ(reader.games, 2);
}

TEST_F(PgnReaderTest, GamesFromAFenPosition) {
  // Black to move in a middle game; the first stored move is Black's.
  const std::string fen = "4k4/9/9/9/9/9/9/9/4r4/3K5 b";
  const std::string text = "[FEN \"" + fen + "\"]\n1. ... 车５平４ 2. 帅六进一\n";
  const Stored stored = read_collection(text, &reader);
  EXPECT_EQ(stored.keys(), line_keys(fen, {"e1d1", "d0d1"}));
  EXPECT_EQ(stored.moves[0].side, SIDE_BLACK);
  // A refused FEN is an error and the game is skipped; the next game is read.
  std::string log;
  const Stored after = read_collection(
      "[FEN \"9/9/9 w\"]\n1. 炮二平五\n" + HEADER + "1. 炮二平五\n", &reader, 0, &log);
  EXPECT_EQ(after.keys(), line_keys(START_FEN, {"h2e2"}));
  EXPECT_EQ(reader.errors, 1);
  EXPECT_NE(log.find("FEN"), std::string::npos) << log;
}

// A WXF move of the rear pawn of a named file is made of signs that also write numbers.
TEST_F(PgnReaderTest, WxfMovesThatLookLikeNumbersAreMoves) {
  const std::string fen = "3k5/9/9/2P3P2/2P3P2/9/9/9/9/4K4 w";  // Red pawns c5 c6, g5 g6
  const Stored stored =
      read_collection("[FEN \"" + fen + "\"]\n1. -3.4 K4+1 2. +7+1 1-0\n", &reader);
  EXPECT_EQ(stored.keys(), line_keys(fen, {"g5f5", "d9d8", "c6c7"}));
  EXPECT_EQ(reader.errors, 0);
}

TEST_F(PgnReaderTest, BadInputIsReportedAndReadingGoesOn) {
  std::string log;
  const std::string text =
      HEADER + "1. 炮二平五 马８进７ 2. 车一平二 车９平８\n"  // illegal: 车一平二
      + HEADER + "\x01\x02 garbage \xff\xfe line\n" + HEADER +
      "1. 兵七进一 卒７进１ 2. 炮二平五 resigns 马８进７\n" + HEADER + "1. 马二进三\n";
  const Stored stored = read_collection(text, &reader, 0, &log);
  EXPECT_EQ(reader.games, 4);
  EXPECT_EQ(reader.errors, 1);
  EXPECT_NE(log.find("ERROR!  move 2: 车一平二 is illegal \n"), std::string::npos) << log;
  EXPECT_NE(log.find("end-of-file reached"), std::string::npos);
  // The moves before the illegal one, the game after the garbage line up to the word that ends
  // its move text, and the last game.
  std::vector<uint64_t> expected = line_keys(START_FEN, {"h2e2", "h9g7"});
  for (uint64_t key : line_keys(START_FEN, {"c3c4", "g6g5", "h2e2"})) expected.push_back(key);
  expected.push_back(line_keys(START_FEN, {"h0g2"})[0]);
  EXPECT_EQ(stored.keys(), expected);
}

TEST_F(PgnReaderTest, RunawayCommentIsReportedAndReadingGoesOn) {
  std::string text = HEADER + "1. 炮二平五 { this comment never ends\n";
  for (int i = 0; i < 150; ++i) text += "more comment\n";
  text += HEADER + "1. 马二进三\n";
  std::string log;
  const Stored stored = read_collection(text, &reader, 0, &log);
  EXPECT_NE(log.find("ERROR.  comment spans over 100 lines, starting at line 3\n"),
            std::string::npos)
      << log;
  std::vector<uint64_t> expected = line_keys(START_FEN, {"h2e2"});
  expected.push_back(line_keys(START_FEN, {"h0g2"})[0]);
  EXPECT_EQ(stored.keys(), expected);
}

TEST_F(PgnReaderTest, TokenizerReportsTagsTokensAndLines) {
  const std::string text = "[Event \"Cup\"]\n[FEN \"" + std::string(START_FEN) +
                           "\"]\n1.炮二平五 {play 40} (1. 兵七进一) 马８进７\n";
  FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  pgn_reset(&reader, file);
  EXPECT_EQ(pgn_next_token(&reader, 0), 1);
  EXPECT_EQ(reader.info.event, "Cup");
  EXPECT_EQ(pgn_next_token(&reader, 0), 1);
  EXPECT_EQ(reader.fen, START_FEN);
  EXPECT_EQ(pgn_next_token(&reader, 0), 0);
  EXPECT_EQ(reader.token, "炮二平五");
  EXPECT_EQ(reader.percentage, 40);
  EXPECT_EQ(pgn_next_token(&reader, 0), 0);
  EXPECT_EQ(reader.token, "马８进７");
  EXPECT_EQ(reader.percentage, 0);
  EXPECT_EQ(pgn_next_token(&reader, -2), 3);
  EXPECT_EQ(pgn_next_token(&reader, 0), -1);
  std::fclose(file);
}

}  // namespace
