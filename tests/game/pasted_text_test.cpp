/*
 * Tests that LoadPastedText reads pasted text in several forms into the game held by the GameTest
 * fixture's record and engine: FEN with or without side and counters, protocol position lines,
 * ICCS move lists, and Chinese game text in UTF-8 or Big5. Each load replaces the record's game,
 * and the tests check that the record's start, the engine's stored start position and the
 * listener's events agree. A stop at an illegal move keeps the moves before it, while refused or
 * unreadable text must leave SetUp's two-move game untouched. A last test builds boards directly
 * and checks that each refusal produced by position_refusal has its own Chinese text.
 */
#include "game/pasted_text.h"

#include <set>

#include "engine/board/fen.h"
#include "engine/text/text_encoding.h"
#include "game/refusal_text.h"
#include "game_fixture.h"

namespace {

const std::string START_PLACEMENT = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";
const std::string ENDING = "4k4/9/9/9/9/9/9/9/4A4/3AK4";

// Turns a FEN into the board the record compares against; parse_fen answers nullptr on success, so
// a FEN it refuses fails the calling test with that FEN shown.
GuiBoard board_of(const std::string& fen) {
  FenPosition position;
  EXPECT_EQ(parse_fen(fen, &position), nullptr) << fen;
  GuiBoard board;
  std::memcpy(board.squares, position.board, BOARD_SQUARES);
  return board;
}

class PastedTextTest : public GameTest {
 protected:
  // Whatever the pasted text replaces: a game of two moves.
  void SetUp() override {
    GameTest::SetUp();
    // Squares are file times ten plus rank, counted from file a and Red's back rank: 72 is h2 and
    // 42 is e2, so this move is h2e2.
    play(72, 42);  // 炮二平五
    play(79, 67);  // 马８进７
    // Clears the events of these two moves, so a test sees only what the load itself sends.
    listener.events.clear();
  }

  void expect_untouched() {
    // After two moves Red is to move again; a failed load must leave the count, the first move,
    // the engine's start and the side as SetUp left them, and must send no event.
    ASSERT_EQ(record.MoveCount(), 2);
    EXPECT_EQ(record.Moves().first()->from, 72);
    EXPECT_EQ(std::memcmp(engine().settings().game_start_position, initial_position, BOARD_SQUARES),
              0);
    EXPECT_EQ(record.SideToMove(), SIDE_RED);
    EXPECT_TRUE(listener.events.empty());
    // The engine still holds the game: Red's next move is legal there.
    EXPECT_NE(engine().check_human_move(SIDE_RED, make_move_word(70, 62, KNIGHT, EMPTY)),
              MoveVerdict::ILLEGAL);
  }
};

TEST_F(PastedTextTest, ReadsEachFormOfPositionAndMoves) {
  struct Case {
    const char* name;
    std::string text;
    std::string start_fen;
    int first_side;
    int moves;
  };
  // Expected starts are written as placement plus side only; the cases' texts add counters, use r
  // for Red or give no side at all, and every one must come out as the same board.
  const std::string start = START_PLACEMENT + " w";
  const Case cases[] = {
      {"FEN as copied", START_PLACEMENT + " w - - 0 1", start, SIDE_RED, 0},
      {"FEN with Black to move", ENDING + " b", ENDING + " b", SIDE_BLACK, 0},
      {"placement alone: Red moves", ENDING, ENDING + " w", SIDE_RED, 0},
      {"FEN and moves", "  fen " + START_PLACEMENT + " r - - 0 1 moves h2e2 h9g7\n", start,
       SIDE_RED, 2},
      {"protocol startpos", "position startpos moves h2e2 h9g7 h0g2", start, SIDE_RED, 3},
      {"protocol FEN", "position fen " + ENDING + " b moves e9d9", ENDING + " b", SIDE_BLACK, 1},
      {"ICCS line", "h2e2 h9g7 h0g2 i9h9\n", start, SIDE_RED, 4},
      {"ICCS with numbers and dashes", "1. h2-e2 h9-g7\r\n2. H0G2", start, SIDE_RED, 3},
      {"game text", "1. 炮二平五 馬８進７", start, SIDE_RED, 2},
      {"game text in Big5 with a FEN tag",  // 將５平４
       "[FEN \"" + ENDING + " b\"]\n1... \xb1\x4e\xa2\xb4\xa5\xad\xa2\xb3", ENDING + " b",
       SIDE_BLACK, 1},
  };
  // Every case loads into the same record, so each load must replace the game left by the case
  // before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult result = LoadPastedText(record, c.text);
    ASSERT_TRUE(result.loaded) << result.error;
    EXPECT_EQ(result.stop, LoadStop::NONE) << load_message(result);
    EXPECT_EQ(record.Moves().start(), board_of(c.start_fen));
    // The engine's stored start must match the record's, or the engine would judge later moves
    // from another position.
    EXPECT_EQ(std::memcmp(engine().settings().game_start_position, record.Moves().start().squares,
                          BOARD_SQUARES),
              0);
    EXPECT_EQ(record.FirstSide(), c.first_side);
    EXPECT_EQ(record.MoveCount(), c.moves);
    EXPECT_EQ(result.moves_read, c.moves);
  }
}

TEST_F(PastedTextTest, StopsAtTheFirstIllegalMoveAndKeepsTheMovesBefore) {
  // a0a5 takes Red's rook over its own pawn on a3, so reading stops there as Red's second move,
  // after h2e2 h9g7 were kept.
  const LoadResult result = LoadPastedText(record, "h2e2 h9g7 a0a5 b0c2");
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(record.MoveCount(), 2);
  EXPECT_EQ(result.stop, LoadStop::ILLEGAL);
  EXPECT_EQ(result.stop_token, "a0a5");
  EXPECT_EQ(result.stop_move_number, 2);
  EXPECT_EQ(result.stop_side, SIDE_RED);
  EXPECT_NE(load_message(result).find("a0a5"), std::string::npos);
  // Black's piece moved by Red is no move of Red's either.
  EXPECT_EQ(LoadPastedText(record, "h7h0").stop, LoadStop::ILLEGAL);
  EXPECT_EQ(record.MoveCount(), 0);
}

TEST_F(PastedTextTest, CopiedGamesPasteBackWithTheirFirstSide) {
  // The initial position with Black moving first needs its FEN tag as much as any other.
  for (const std::string& text :
       {"fen " + START_PLACEMENT + " b moves h9g7 h2e2", ENDING + " b moves e9d9"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(LoadPastedText(record, text).loaded);
    // GameFileText writes the game as a file would hold it; loading that into a second record on
    // the same engine must give Black first again and, copied once more, the same text.
    const std::string copied = GameFileText(record, "d");
    GameRecord again(&engine());
    const LoadResult back = LoadPastedText(again, copied);
    ASSERT_TRUE(back.loaded);
    EXPECT_EQ(back.stop, LoadStop::NONE) << load_message(back);
    EXPECT_EQ(again.FirstSide(), SIDE_BLACK);
    EXPECT_EQ(GameFileText(again, "d"), copied);
  }
}

TEST_F(PastedTextTest, TellsTheWindowsOfTheNewGame) {
  // One new-game notice each goes to the frame and the view, then one added event for each move
  // read.
  LoadPastedText(record, "h2e2");
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"newgame frame", "newgame view", "added 72-42"}));
}

TEST_F(PastedTextTest, RefusedOrUnreadableTextLeavesTheGameAlone) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"kings facing", "4k4/9/9/9/9/9/9/9/9/4K4 w", "FEN 局面无效（将帅不能照面）"},
      {"side not to move in check", "3r1k3/9/9/9/9/9/9/9/9/3K5 b",
       "FEN 局面无效（轮到黑方走棋，红方却正被将军）"},
      {"malformed FEN", START_PLACEMENT.substr(0, 20) + " w", "FEN 格式有误"},
      {"words", "hello world", "文本中没有局面或棋谱"},
      {"empty", "", "文本中没有局面或棋谱"},
      {"binary", std::string("\x00\xff\xfe\x01\x80", 5), "文本中没有局面或棋谱"},
      // "h2e2 please" is a game text of one move now that game texts may be written in ICCS.
      {"ICCS word after a word", "please h2e2", "文本中没有局面或棋谱"},
      {"FEN followed by words", ENDING + " w hello", "文本中没有局面或棋谱"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult result = LoadPastedText(record, c.text);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.error, c.error);
    // Cases run back to back on one record, so each refusal is checked against the same untouched
    // two-move game.
    expect_untouched();
  }
}

// A board with the two kings apart (Black's on d9, Red's on e0) and the pieces given.
GuiBoard kings_and(std::initializer_list<std::pair<int, int>> pieces) {
  // Zero-filled, so only the kings and the given pieces stand; Black's pieces have negative codes,
  // and a code of 0 clears a square, which lets cases move or remove a king.
  GuiBoard board{};
  board.squares[39] = -KING;
  board.squares[40] = KING;
  for (const auto& [square, code] : pieces) board.squares[square] = static_cast<int8_t>(code);
  return board;
}

TEST(RefusalText, EveryRefusalOfTheEngineIsSaidInChinese) {
  struct Case {
    GuiBoard board;
    int side;
  };
  const int R = ROOK, N = KNIGHT, C = CANNON, A = ADVISOR, B = ELEPHANT, P = PAWN;
  const Case cases[] = {
      {kings_and({{41, KING}}), SIDE_RED},
      {kings_and({{0, R}, {10, R}, {20, R}}), SIDE_RED},
      {kings_and({{0, N}, {10, N}, {20, N}}), SIDE_RED},
      {kings_and({{0, C}, {10, C}, {20, C}}), SIDE_RED},
      {kings_and({{30, A}, {50, A}, {41, A}}), SIDE_RED},
      {kings_and({{20, B}, {60, B}, {2, B}}), SIDE_RED},
      {kings_and({{3, P}, {23, P}, {43, P}, {63, P}, {83, P}, {15, P}}), SIDE_RED},
      {kings_and({{48, -KING}}), SIDE_RED},
      {kings_and({{9, -R}, {19, -R}, {29, -R}}), SIDE_RED},
      {kings_and({{9, -N}, {19, -N}, {29, -N}}), SIDE_RED},
      {kings_and({{9, -C}, {19, -C}, {29, -C}}), SIDE_RED},
      {kings_and({{59, -A}, {48, -A}, {37, -A}}), SIDE_RED},
      {kings_and({{29, -B}, {69, -B}, {7, -B}}), SIDE_RED},
      {kings_and({{6, -P}, {26, -P}, {46, -P}, {66, -P}, {86, -P}, {14, -P}}), SIDE_RED},
      {kings_and({{40, 0}, {20, KING}}), SIDE_RED},
      {kings_and({{39, 0}, {29, -KING}}), SIDE_RED},
      {kings_and({{31, A}}), SIDE_RED},
      {kings_and({{38, -A}}), SIDE_RED},
      {kings_and({{30, B}}), SIDE_RED},
      {kings_and({{49, -B}}), SIDE_RED},
      {kings_and({{13, P}}), SIDE_RED},
      {kings_and({{16, -P}}), SIDE_RED},
      {kings_and({{40, 0}}), SIDE_RED},
      {kings_and({{39, 0}, {49, 0}}), SIDE_RED},
      {kings_and({{39, 0}, {49, -KING}}), SIDE_RED},
      {kings_and({{38, R}}), SIDE_RED},
      {kings_and({{41, -R}}), SIDE_BLACK},
      {kings_and({{50, 9}}), SIDE_RED},
  };
  std::set<std::string> reasons;
  for (const Case& c : cases) {
    const char* reason = position_refusal(c.board.squares, c.side);
    // A null reason means the board was accepted; the FEN is printed to show which case.
    ASSERT_NE(reason, nullptr) << format_fen(c.board.squares, c.side);
    reasons.insert(reason);
    const std::string text = refusal_text(reason);
    // No lowercase Latin letter may remain, so no reason may fall through untranslated.
    EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << reason << ": " << text;
  }
  EXPECT_EQ(reasons.size(), std::size(cases));  // each case shows a refusal of its own
  // A reason that refusal_text does not know comes back unchanged.
  EXPECT_EQ(refusal_text("something new"), "something new");
}

}  // namespace
