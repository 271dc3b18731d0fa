/*
 * Checks the move-text writer and reader against hand-worked positions. MoveText turns a GuiMove
 * on a board into Chinese, WXF or ICCS text that ends in a space. BriefMoveText does the same from
 * the move alone, and ParseMoveText goes from text and a side back to the move on the board.
 * Squares are numbered file × 10 + rank, and piece codes are positive for Red and negative for
 * Black. The last test writes every shaped move on crowded boards in each notation and reads it
 * back.
 */
#include "game/notation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/engine.h"

namespace {

// Copies the engine's start position into a GuiBoard, so the texts below are worked out on the
// usual opening layout.
GuiBoard initial_board() {
  GuiBoard board;
  std::memcpy(board.squares, initial_position, BOARD_SQUARES);
  return board;
}

// Kings on their home points plus the given (square, piece) pairs.
GuiBoard board_with(std::initializer_list<std::pair<int, int>> pieces) {
  // Value-initialised, so every square not listed below stays empty (0).
  GuiBoard board{};
  board.squares[40] = 1;
  board.squares[49] = -1;
  for (auto [square, piece] : pieces) {
    board.squares[square] = static_cast<int8_t>(piece);
  }
  return board;
}

GuiMove move_on(const GuiBoard& board, int from, int to) {
  // The piece and the captured piece are read off the board, so the expected move always matches
  // the given squares. The fields go piece, captured, from, to.
  return GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                 static_cast<int8_t>(to)};
}

bool same_move(GuiMove a, GuiMove b) {
  // Compares the four fields one by one, including the captured piece.
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

TEST(MoveText, WritesFileDirectionAndTargetForEachSide) {
  const GuiBoard board = initial_board();
  struct Case {
    int from, to;
    const char* text;
  };
  // Red's file number is 9 − file and is written in Chinese numerals; Black's is file + 1 and is
  // written in full-width digits. For example, square 72 is file 7, which Red calls 二, and 79 is
  // file 7, which Black calls ８.
  const Case cases[] = {
      {12, 42, "炮八平五 "}, {79, 67, "马８进７ "}, {0, 2, "车九进二 "},   {89, 87, "车９进２ "},
      {72, 79, "炮二进七 "}, {30, 41, "仕六进五 "}, {59, 48, "士６进５ "}, {20, 42, "相七进五 "},
      {63, 64, "兵三进一 "}, {26, 25, "卒３进１ "}, {40, 41, "帅五进一 "}, {49, 48, "将５进１ "},
      {17, 37, "炮２平４ "}, {10, 22, "马八进七 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveText(board, move_on(board, c.from, c.to)), c.text);
  }
  // An empty move gives empty text, not a text for square 0.
  EXPECT_EQ(MoveText(board, GuiMove{}), "");
}

TEST(MoveText, KnightAdvisorElephantRetreatNamesTheTargetFile) {
  const GuiBoard board = board_with({{42, 3}, {41, 5}, {24, 6}, {47, -3}});
  // Knight 42 → 21 goes from file 4 to file 2, so the text names 七 (9 − 2); the rank falls from 2
  // to 1, so it is a retreat.
  EXPECT_EQ(MoveText(board, move_on(board, 42, 21)), "马五退七 ");
  EXPECT_EQ(MoveText(board, move_on(board, 41, 50)), "仕五退四 ");
  EXPECT_EQ(MoveText(board, move_on(board, 24, 2)), "相七退九 ");
  EXPECT_EQ(MoveText(board, move_on(board, 47, 68)), "马５退７ ");
}

TEST(MoveText, MarksLikePiecesOnOneFile) {
  // Red rooks on file 4 at ranks 2 and 5; Black rooks on file 0 at ranks 3 and 8.
  const GuiBoard rooks = board_with({{42, 2}, {45, 2}, {3, -2}, {8, -2}, {30, 5}});
  // Red advances toward higher ranks, so its rook on rank 5 (square 45) is 前. Black advances
  // toward lower ranks, so its rook on rank 3 (square 3) is 前.
  EXPECT_EQ(MoveText(rooks, move_on(rooks, 45, 46)), "前车进一 ");
  EXPECT_EQ(MoveText(rooks, move_on(rooks, 42, 32)), "后车平六 ");
  EXPECT_EQ(MoveText(rooks, move_on(rooks, 3, 13)), "前车平２ ");
  EXPECT_EQ(MoveText(rooks, move_on(rooks, 8, 7)), "后车进１ ");
  // Three Red pawns on file 2, three Black pawns on file 6: counted from the most advanced.
  const GuiBoard pawns = board_with({{25, 7}, {26, 7}, {27, 7}, {62, -7}, {63, -7}, {64, -7}});
  // Red's most advanced pawn is on rank 7 (square 27) and is named 一; Black's is on rank 2 (square
  // 62).
  EXPECT_EQ(MoveText(pawns, move_on(pawns, 27, 28)), "一兵进一 ");
  EXPECT_EQ(MoveText(pawns, move_on(pawns, 26, 16)), "二兵平八 ");
  EXPECT_EQ(MoveText(pawns, move_on(pawns, 25, 35)), "三兵平六 ");
  EXPECT_EQ(MoveText(pawns, move_on(pawns, 62, 61)), "一卒进１ ");
  EXPECT_EQ(MoveText(pawns, move_on(pawns, 64, 74)), "三卒平８ ");
}

TEST(MoveText, TwoPairsOfPawnsNameTheFile) {
  const GuiBoard board = board_with({{25, 7}, {26, 7}, {65, 7}, {66, 7}});
  // When two files each hold a pair, the file number takes the piece's place. Square 26 is the
  // front pawn of file 2, so it is written 前七.
  EXPECT_EQ(MoveText(board, move_on(board, 26, 27)), "前七进一 ");
  EXPECT_EQ(MoveText(board, move_on(board, 65, 75)), "后三平二 ");
}

// The same moves in WXF: letters, digits for both sides, + - . and the marks of pairs and rows;
// and in ICCS.
TEST(MoveText, WxfAndIccs) {
  const GuiBoard board = initial_board();
  const GuiBoard rooks = board_with({{42, 2}, {45, 2}, {3, -2}, {8, -2}, {30, 5}});
  const GuiBoard pawns = board_with({{25, 7}, {26, 7}, {27, 7}, {62, -7}, {63, -7}, {64, -7}});
  const GuiBoard two_pairs = board_with({{25, 7}, {26, 7}, {65, 7}, {66, 7}});
  struct Case {
    const GuiBoard& board;
    int from, to;
    const char* wxf;
  };
  // WXF uses digits for both sides with the same file counting; + and − stand for 前 and 后, and 1,
  // 2, 3 for the ordinals. So H8+7 fits both Red's 10 → 22 and Black's 79 → 67.
  const Case cases[] = {
      {board, 12, 42, "C8.5 "},     {board, 79, 67, "H8+7 "}, {board, 0, 2, "R9+2 "},
      {board, 89, 87, "R9+2 "},     {board, 72, 79, "C2+7 "}, {board, 30, 41, "A6+5 "},
      {board, 59, 48, "A6+5 "},     {board, 20, 42, "E7+5 "}, {board, 63, 64, "P3+1 "},
      {board, 26, 25, "P3+1 "},     {board, 40, 41, "K5+1 "}, {board, 49, 48, "K5+1 "},
      {board, 17, 37, "C2.4 "},     {board, 10, 22, "H8+7 "}, {rooks, 45, 46, "+R+1 "},
      {rooks, 42, 32, "-R.6 "},     {rooks, 3, 13, "+R.2 "},  {rooks, 8, 7, "-R+1 "},
      {pawns, 27, 28, "1P+1 "},     {pawns, 26, 16, "2P.8 "}, {pawns, 25, 35, "3P.6 "},
      {pawns, 62, 61, "1P+1 "},     {pawns, 64, 74, "3P.8 "}, {two_pairs, 26, 27, "+7+1 "},
      {two_pairs, 65, 75, "-3.2 "},
  };
  for (const Case& c : cases) {
    const GuiMove move = move_on(c.board, c.from, c.to);
    EXPECT_EQ(MoveText(c.board, move, Notation::WXF), c.wxf) << c.from << "-" << c.to;
  }
  // ICCS names a square by file letter a–i and rank digit, the same for both sides: 72 is H2 and
  // 42 is E2.
  EXPECT_EQ(MoveText(board, move_on(board, 72, 42), Notation::ICCS), "H2-E2 ");
  EXPECT_EQ(MoveText(board, move_on(board, 89, 88), Notation::ICCS), "I9-I8 ");
  for (Notation notation : {Notation::WXF, Notation::ICCS}) {
    EXPECT_EQ(MoveText(board, GuiMove{}, notation), "");
  }
}

TEST(BriefMoveText, NeedsNoBoard) {
  // Without a board no second rook on the file can be seen, so rook 45 → 46 is 车五进一 rather than
  // the 前车进一 that MoveText writes on the rooks board.
  EXPECT_EQ(BriefMoveText(GuiMove{2, 0, 45, 46}), "车五进一 ");
  EXPECT_EQ(BriefMoveText(GuiMove{-3, 0, 79, 67}), "马８进７ ");
  EXPECT_EQ(BriefMoveText(GuiMove{-7, 0, 26, 16}), "卒３平２ ");
  EXPECT_EQ(BriefMoveText(GuiMove{}), "");
  EXPECT_EQ(BriefMoveText(GuiMove{2, 0, 45, 46}, Notation::WXF), "R5+1 ");
  EXPECT_EQ(BriefMoveText(GuiMove{-3, 0, 79, 67}, Notation::WXF), "H8+7 ");
  EXPECT_EQ(BriefMoveText(GuiMove{-7, 0, 26, 16}, Notation::WXF), "P3.2 ");
  // Square 26 is file 2, rank 6, so C6; square 16 is file 1, so B6.
  EXPECT_EQ(BriefMoveText(GuiMove{-7, 0, 26, 16}, Notation::ICCS), "C6-B6 ");
}

TEST(Notation, NamesOfTheNotations) {
  for (Notation notation : {Notation::CHINESE, Notation::WXF, Notation::ICCS}) {
    EXPECT_EQ(notation_of_name(notation_name(notation)), notation);
  }
  EXPECT_EQ(notation_name(Notation::CHINESE), std::string("Chinese"));
  EXPECT_EQ(notation_of_name("wxf"), Notation::WXF);
  // Name lookup ignores case; an unknown or empty name gives no value.
  EXPECT_EQ(notation_of_name("iCcS"), Notation::ICCS);
  EXPECT_EQ(notation_of_name("chinese"), Notation::CHINESE);
  EXPECT_FALSE(notation_of_name("digit").has_value());
  EXPECT_FALSE(notation_of_name("").has_value());
}

TEST(ParseMoveText, ReadsTheFormsPlayersWrite) {
  const GuiBoard board = initial_board();
  struct Case {
    const char* text;
    int side, from, to;
  };
  // Traditional and variant piece characters are accepted, as are Arabic digits and trailing
  // spaces. The side argument, not the digit style, picks whose piece moves, so 炮二平五 for Black is
  // 17 → 47.
  const Case cases[] = {
      {"炮二平五", SIDE_RED, 72, 42},   {"炮２平５", SIDE_BLACK, 17, 47},
      {"炮二平五 ", SIDE_RED, 72, 42},  {"炮二平五", SIDE_BLACK, 17, 47},  // Chinese numerals
      {"砲二平五", SIDE_RED, 72, 42},   {"包２平５", SIDE_BLACK, 17, 47},
      {"炮2平5", SIDE_RED, 72, 42},     {"馬８進７", SIDE_BLACK, 79, 67},
      {"傌二進三", SIDE_RED, 70, 62},   {"俥九進一", SIDE_RED, 0, 1},
      {"車１進１", SIDE_BLACK, 9, 8},   {"相三進五", SIDE_RED, 60, 42},
      {"象７進５", SIDE_BLACK, 69, 47}, {"仕四進五", SIDE_RED, 50, 41},
      {"士４進５", SIDE_BLACK, 39, 48}, {"帥五進一", SIDE_RED, 40, 41},
      {"將５進１", SIDE_BLACK, 49, 48}, {"兵七進一", SIDE_RED, 23, 24},
      {"卒３進１", SIDE_BLACK, 26, 25}, {"马八进九", SIDE_RED, 10, 2},
  };
  for (const Case& c : cases) {
    const std::optional<GuiMove> move = ParseMoveText(board, c.text, c.side);
    ASSERT_TRUE(move.has_value()) << c.text;
    EXPECT_TRUE(same_move(*move, move_on(board, c.from, c.to))) << c.text;
  }
}

TEST(ParseMoveText, ReadsWxfAndIccsAsPlayersWriteThem) {
  const GuiBoard board = initial_board();
  struct Case {
    const char* text;
    int side, from, to;
  };
  // '=' is read like '.', and N and B are read as the knight and elephant letters. ICCS is read
  // with or without the dash and in either case.
  const Case cases[] = {
      {"C2.5", SIDE_RED, 72, 42},   {"c2=5", SIDE_RED, 72, 42},   {"C2.5 ", SIDE_RED, 72, 42},
      {"C2.5", SIDE_BLACK, 17, 47}, {"H8+7", SIDE_BLACK, 79, 67}, {"N8+7", SIDE_BLACK, 79, 67},
      {"H2+3", SIDE_RED, 70, 62},   {"R9+1", SIDE_RED, 0, 1},     {"B3+5", SIDE_RED, 60, 42},
      {"E3+5", SIDE_RED, 60, 42},   {"E7+5", SIDE_BLACK, 69, 47}, {"A4+5", SIDE_RED, 50, 41},
      {"K5+1", SIDE_RED, 40, 41},   {"P7+1", SIDE_RED, 23, 24},   {"P3+1", SIDE_BLACK, 26, 25},
      {"h2e2", SIDE_RED, 72, 42},   {"H2-E2", SIDE_RED, 72, 42},  {"h7-e7", SIDE_BLACK, 77, 47},
      {"I9I8", SIDE_BLACK, 89, 88},
  };
  for (const Case& c : cases) {
    const std::optional<GuiMove> move = ParseMoveText(board, c.text, c.side);
    ASSERT_TRUE(move.has_value()) << c.text;
    EXPECT_TRUE(same_move(*move, move_on(board, c.from, c.to))) << c.text;
  }
  // Each of these is rejected. The reasons include no matching piece, a traverse to the piece's
  // own file, an unknown letter, a file outside a–i, trailing text, and a step the piece's shape
  // does not allow, such as h2g4 for a cannon.
  for (const char* text : {"C1.5", "C2.2", "X2.5", "C2.", "C2.0", "+R+1", "h7e7", "a0a0", "j2e2",
                           "h2-e2-", "h2g4", "仕六进三", "A4+9", "相三进九", "b0c1", "c0d1"}) {
    EXPECT_FALSE(ParseMoveText(board, text, SIDE_RED).has_value()) << text;
  }
  // notation_of_text tells the three notations apart from the text alone.
  EXPECT_EQ(notation_of_text("H2-E2"), Notation::ICCS);
  EXPECT_EQ(notation_of_text("C2.5"), Notation::WXF);
  EXPECT_EQ(notation_of_text("炮二平五"), Notation::CHINESE);
}

TEST(ParseMoveText, ReadsMarksOrdinalsAndTheMiddleOfThree) {
  // A Red row of three pawns on file 2 and a Red rook pair on file 4; a Black row of three pawns
  // on file 6 and a Black rook pair on file 0.
  const GuiBoard board = board_with({{25, 7},
                                     {26, 7},
                                     {27, 7},
                                     {42, 2},
                                     {45, 2},
                                     {62, -7},
                                     {63, -7},
                                     {64, -7},
                                     {3, -2},
                                     {8, -2}});
  struct Case {
    const char* text;
    int side, from, to;
  };
  // With three pawns on a file, 中 picks the middle one and 前 and 后 the two ends, alongside the
  // ordinals that MoveText writes. 後 and 車 are the traditional forms.
  const Case cases[] = {
      {"前车进一", SIDE_RED, 45, 46},   {"后车平六", SIDE_RED, 42, 32},
      {"後車退一", SIDE_RED, 42, 41},   {"前车平２", SIDE_BLACK, 3, 13},
      {"后车进１", SIDE_BLACK, 8, 7},   {"一兵进一", SIDE_RED, 27, 28},
      {"二兵平八", SIDE_RED, 26, 16},   {"三兵平六", SIDE_RED, 25, 35},
      {"中兵平八", SIDE_RED, 26, 16},   {"前兵进一", SIDE_RED, 27, 28},
      {"后兵平六", SIDE_RED, 25, 35},   {"一卒进１", SIDE_BLACK, 62, 61},
      {"三卒平８", SIDE_BLACK, 64, 74}, {"二卒平８", SIDE_BLACK, 63, 73},
  };
  for (const Case& c : cases) {
    const std::optional<GuiMove> move = ParseMoveText(board, c.text, c.side);
    ASSERT_TRUE(move.has_value()) << c.text;
    EXPECT_TRUE(same_move(*move, move_on(board, c.from, c.to))) << c.text;
  }
}

TEST(ParseMoveText, FailsOnTextThatNamesNoMove) {
  const GuiBoard board = initial_board();
  const char* red_failures[] = {
      "前车进一",  // no file holds two Red rooks
      "一兵进一",  // nor three pawns
      "炮一平五",  // no cannon on that file
      "炮二走五", "炮二平十", "炮二平",           "炮二平五五",
      "车九退一",  // the last one leaves the board
      "炮二平二",  // a traverse to its own file is no move
      "兵",       "",         "\xFF\xFE\xFD\xFC", "1. 炮二",
  };
  // Every text in the list is read for Red.
  for (const char* text : red_failures) {
    EXPECT_FALSE(ParseMoveText(board, text, SIDE_RED).has_value()) << text;
  }
  // Black's rook on square 9 stands on rank 9, its back rank, so a retreat of one leaves the
  // board.
  EXPECT_FALSE(ParseMoveText(board, "车１退１", SIDE_BLACK).has_value());
  EXPECT_FALSE(ParseMoveText(board, "炮二平二", SIDE_BLACK).has_value());
}

// Every move of every crowded pawn and piece must read back as itself from the text written
// for it, in each notation.
TEST(Notation, EveryWrittenMoveReadsBack) {
  // Crowded files: rows of three and four pawns, pawn pairs on two files at once, and pairs of
  // rooks, cannons, advisors, elephants and knights on either side.
  const GuiBoard boards[] = {
      board_with({{25, 7},
                  {26, 7},
                  {27, 7},
                  {65, 7},
                  {66, 7},
                  {62, -7},
                  {63, -7},
                  {64, -7},
                  {13, -7},
                  {14, -7}}),
      board_with({{25, 7},
                  {26, 7},
                  {65, 7},
                  {66, 7},
                  {85, 7},
                  {42, 2},
                  {45, 2},
                  {31, 5},
                  {30, 5},
                  {72, -2},
                  {77, -2},
                  {21, 4},
                  {29, -4}}),
      board_with({{24, 6},
                  {20, 6},
                  {35, 7},
                  {36, 7},
                  {37, 7},
                  {38, 7},
                  {32, 3},
                  {34, 3},
                  {61, -7},
                  {62, -7},
                  {23, -7},
                  {22, -7},
                  {66, -3},
                  {68, -3}}),
  };
  for (const GuiBoard& board : boards) {
    // Every occupied square is tried as the origin against every square as the target. Only the
    // shape of the move is filtered; blocking pieces are not checked.
    for (int from = 0; from < BOARD_SQUARES; ++from) {
      const int piece = board.squares[from];
      if (piece == 0) {
        continue;
      }
      for (int to = 0; to < BOARD_SQUARES; ++to) {
        // Square / 10 is the file and square % 10 the rank, so 42 → 21 has df 2 and dr 1.
        const int df = std::abs(to / 10 - from / 10);
        const int dr = std::abs(to % 10 - from % 10);
        const int kind = std::abs(piece);
        // Only moves whose text can name them: straight lines, and the knight, advisor and
        // elephant steps.
        const bool shaped = kind == KNIGHT     ? df * dr == 2
                            : kind == ADVISOR  ? df == 1 && dr == 1
                            : kind == ELEPHANT ? df == 2 && dr == 2
                                               : (df == 0) != (dr == 0);
        // df * dr == 2 leaves only the 1×2 and 2×1 knight steps. The straight-line test needs
        // exactly one of df and dr to be zero, so to == from is dropped. Targets holding a piece
        // of the mover's own colour are skipped.
        if (!shaped || (board.squares[to] != 0 && (board.squares[to] > 0) == (piece > 0))) {
          continue;
        }
        const GuiMove move = move_on(board, from, to);
        for (Notation notation : {Notation::CHINESE, Notation::WXF, Notation::ICCS}) {
          const std::string text = MoveText(board, move, notation);
          // The text is read back for the side given by the sign of the moving piece.
          const std::optional<GuiMove> back =
              ParseMoveText(board, text, piece > 0 ? SIDE_RED : SIDE_BLACK);
          ASSERT_TRUE(back.has_value()) << text << " " << from << "-" << to;
          EXPECT_TRUE(same_move(*back, move)) << text << " " << from << "-" << to;
        }
      }
    }
  }
}

}  // namespace
