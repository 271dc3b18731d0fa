#include "game/game_record.h"

#include "game_fixture.h"

namespace {

using GameRecordTest = GameTest;

TEST_F(GameRecordTest, NewGameStartsFromTheStartPosition) {
  record.SetRedName("Tervalo");
  record.MarkGameOver();
  record.NewGame(SIDE_RED);
  const GuiBoard& board = record.Board();
  EXPECT_EQ(board.squares[40], 1);
  EXPECT_EQ(board.squares[49], -1);
  EXPECT_EQ(board.squares[12], 4);
  EXPECT_EQ(board.squares[17], -4);
  EXPECT_EQ(record.RedName(), "Unknown");
  EXPECT_EQ(record.BlackName(), "Unknown");
  EXPECT_FALSE(record.IsGameOver());
  EXPECT_EQ(record.MoveCount(), 0);
  EXPECT_EQ(record.SideToMove(), SIDE_RED);

  // A start position set by a loaded file stays for every later new game.
  int8_t start[BOARD_SQUARES];
  std::memcpy(start, engine().settings().game_start_position, BOARD_SQUARES);
  start[12] = 0;
  engine().set_game_start_position(start);
  record.NewGame(SIDE_BLACK);
  EXPECT_EQ(record.Board().squares[12], 0);
  EXPECT_EQ(record.Moves().start().squares[12], 0);
  EXPECT_EQ(record.SideToMove(), SIDE_BLACK);
  EXPECT_EQ(record.FirstSide(), SIDE_BLACK);
}

TEST_F(GameRecordTest, AddMoveUpdatesBoardSideAndLastMoveWord) {
  ASSERT_TRUE(record.AddMove(GuiMove{4, 0, 12, 42}, 250));
  EXPECT_EQ(record.Board().squares[12], 0);
  EXPECT_EQ(record.Board().squares[42], 4);
  EXPECT_EQ(record.MoveCount(), 1);
  EXPECT_EQ(record.SideToMove(), SIDE_BLACK);
  EXPECT_EQ(record.LastMoveWord(), 12 | 42 << 7 | 4 << 14);
  ASSERT_NE(record.FirstNode(), nullptr);
  EXPECT_EQ(record.FirstNode()->time, 250);
  EXPECT_EQ(record.FirstNode(), record.LastNode());
}

TEST_F(GameRecordTest, TakeBackRemovesOneMoveOfEachSideAndResetsTheEngine) {
  record.SetRemainingTime(60000);
  play(72, 42, 500);  // 炮二平五
  play(77, 47, 700);  // 炮８平５
  play(42, 46, 300);  // 炮五进四, taking the pawn
  listener.events.clear();

  record.TakeBack(SIDE_BLACK);

  EXPECT_EQ(record.MoveCount(), 1);
  EXPECT_EQ(record.SideToMove(), SIDE_BLACK);
  EXPECT_EQ(record.Board().squares[46], -7);
  EXPECT_EQ(record.Board().squares[77], -4);
  EXPECT_EQ(record.Board().squares[42], 4);
  EXPECT_EQ(record.LastMoveWord(), 72 | 42 << 7 | 4 << 14);
  const std::vector<std::string> expected = {
      "removed", "takeback 42-46 last 77-47", "removed", "takeback 77-47 last 72-42",
      // Red used 500 and gets 1200 back as the side not to move.
      "clocks 58300 60000 0"};
  EXPECT_EQ(listener.events, expected);
  // The engine stands where the record does: Black's cannon is home again.
  EXPECT_NE(engine().check_human_move(SIDE_BLACK, make_move_word(77, 47, CANNON, 0)),
            MoveVerdict::ILLEGAL);
  EXPECT_EQ(engine().check_human_move(SIDE_BLACK, make_move_word(47, 41, CANNON, 0)),
            MoveVerdict::ILLEGAL);
}

// Taking back the mating move reopens the game; the twelve seconds the waiting side gets back
// never take its clock below zero when it had time left.
TEST_F(GameRecordTest, TakeBackReopensAnEndedGameAndNoClockFallsBelowZero) {
  record.SetRemainingTime(1000);
  play(72, 42, 500);  // 炮二平五
  play(77, 47, 700);  // 炮８平５
  play(42, 46, 300);  // 炮五进四
  record.MarkGameOver();
  listener.events.clear();

  record.TakeBack(SIDE_BLACK);

  EXPECT_FALSE(record.IsGameOver());
  ASSERT_FALSE(listener.events.empty());
  EXPECT_EQ(listener.events.back(), "clocks 0 1000 0");  // Red had 500 left, not 1200
}

TEST_F(GameRecordTest, TakeBackToTheInitialPosition) {
  const GuiBoard initial = record.Board();
  play(12, 42);  // 炮八平五
  play(79, 67);  // 马８进７
  record.TakeBack(SIDE_RED);
  EXPECT_EQ(record.Board(), initial);
  EXPECT_EQ(record.MoveCount(), 0);
  EXPECT_EQ(record.SideToMove(), SIDE_RED);
  EXPECT_EQ(record.FirstNode(), nullptr);
  EXPECT_EQ(record.LastMoveWord(), NO_MOVE);

  // With only the other side's move in the list that one move goes, and its side moves again.
  play(12, 42);
  record.TakeBack(SIDE_BLACK);
  EXPECT_EQ(record.MoveCount(), 0);
  EXPECT_EQ(record.SideToMove(), SIDE_RED);
  EXPECT_NE(engine().check_human_move(SIDE_RED, make_move_word(12, 42, CANNON, 0)),
            MoveVerdict::ILLEGAL);
}

TEST_F(GameRecordTest, NamesAndGameOver) {
  record.SetRedName("人类棋手");
  record.SetRedName("");
  record.SetBlackName("Tervalo");
  EXPECT_EQ(record.RedName(), "人类棋手");
  EXPECT_EQ(record.BlackName(), "Tervalo");
  record.MarkGameOver();
  EXPECT_TRUE(record.IsGameOver());
  EXPECT_EQ(listener.events, std::vector<std::string>{"disable"});
}

// The game's result: its end on the main line sets it (who has no move has lost), the end of a
// variation or a result already given leaves it, a take back opens it again, a new game clears
// it with the tags.
TEST_F(GameRecordTest, TheResultFollowsTheEndOfTheMainLine) {
  record.SetTag("Event", "友谊赛");
  record.SetOutcome({GameResult::DRAW});
  record.NewGame(SIDE_RED);
  EXPECT_TRUE(record.Tags().empty());
  EXPECT_EQ(record.Outcome().result, GameResult::UNFINISHED);

  play(72, 42);                                              // 炮二平五
  play(79, 67);                                              // 马８进７
  record.MarkGameOver(GameOutcome{GameResult::BLACK_WINS});  // Red lost otherwise than on the board
  EXPECT_EQ(record.Outcome().result, GameResult::BLACK_WINS);
  record.TakeBack(SIDE_RED);
  EXPECT_EQ(record.Outcome().result, GameResult::UNFINISHED);

  play(72, 42);
  play(79, 67);
  const TreeNode* main = record.Current();
  record.GoTo(main->parent);
  play(19, 27);  // 马２进３ where 马８进７ stands: a variation
  record.MarkGameOver(GameOutcome{GameResult::RED_WINS});
  EXPECT_EQ(record.Outcome().result, GameResult::UNFINISHED);
  record.GoTo(main);
  record.SetOutcome({GameResult::DRAW});
  record.MarkGameOver(GameOutcome{GameResult::RED_WINS});
  EXPECT_EQ(record.Outcome().result, GameResult::DRAW);  // the result given stays

  // Black to move has no move: the engine's status makes it Red's game.
  GuiBoard mate{};
  mate.squares[39] = -1;  // Black's king on file 3, rank 9
  mate.squares[38] = 2;   // Red's rooks on ranks 8 and 7 of that file
  mate.squares[37] = 2;
  mate.squares[40] = 1;
  engine().set_game_start_position(mate.squares);
  record.NewGame(SIDE_BLACK);
  engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_BLACK);
  record.MarkGameOver();
  EXPECT_EQ(record.Outcome().result, GameResult::RED_WINS);
}

TEST_F(GameRecordTest, OutcomeOfTheEnginesStatusAndItsMessage) {
  struct Case {
    GameStatus status;
    int side_to_move;
    bool in_check;
    GameOutcome outcome;
    const char* message;
  };
  const Case cases[] = {
      {GameStatus::NO_LEGAL_MOVE,
       SIDE_RED,
       true,
       {GameResult::BLACK_WINS, GameEnd::MATE},
       "黑方胜：将死"},
      {GameStatus::NO_LEGAL_MOVE,
       SIDE_BLACK,
       true,
       {GameResult::RED_WINS, GameEnd::MATE},
       "红方胜：将死"},
      {GameStatus::NO_LEGAL_MOVE,
       SIDE_BLACK,
       false,
       {GameResult::RED_WINS, GameEnd::STALEMATE},
       "红方胜：困毙"},
      {GameStatus::NO_CAPTURE_DRAW,
       SIDE_RED,
       false,
       {GameResult::DRAW, GameEnd::NO_CAPTURE},
       "和棋：六十回合无吃子"},
      {GameStatus::PLAYING, SIDE_RED, false, {}, "未完"},
  };
  for (const Case& c : cases) {
    const GameOutcome outcome = outcome_of_status(c.status, c.side_to_move, c.in_check);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(outcome_text(outcome), c.message);
  }
  EXPECT_EQ(outcome_text({GameResult::BLACK_WINS, GameEnd::TIME}), "黑方胜：超时");
  EXPECT_EQ(outcome_text({GameResult::DRAW, GameEnd::TIME}), "和棋：超时，对方无过河子力");
  EXPECT_EQ(outcome_text({GameResult::RED_WINS, GameEnd::RESIGNATION}), "红方胜：认输");
  // A perpetual check or chase names the side that lost by it.
  EXPECT_EQ(outcome_text({GameResult::RED_WINS, GameEnd::PERPETUAL_CHECK}), "红方胜：黑方长将");
  EXPECT_EQ(outcome_text({GameResult::BLACK_WINS, GameEnd::PERPETUAL_CHASE}), "黑方胜：红方长捉");
  EXPECT_EQ(outcome_text({GameResult::DRAW, GameEnd::REPETITION}), "和棋：重复局面");
}

TEST_F(GameRecordTest, TagsKeepTheirOrderAndNamesAreTags) {
  record.SetTags({{"Event", "e"}, {"Red", "甲"}, {"Opening", "中炮"}, {"Event", "again"}});
  const unsigned revision = record.Revision();
  record.SetTag("Opening", "顺炮");
  record.SetBlackName("乙");
  record.SetRedName("");  // keeps 甲
  EXPECT_GT(record.Revision(), revision);
  // A standard tag goes in its place, after the standard ones before it.
  const std::vector<GameFileTag> expected = {
      {"Event", "e"}, {"Red", "甲"}, {"Black", "乙"}, {"Opening", "顺炮"}};
  ASSERT_EQ(record.Tags().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(record.Tags()[i].name, expected[i].name);
    EXPECT_EQ(record.Tags()[i].value, expected[i].value);
  }
  EXPECT_EQ(record.Tag("Opening"), "顺炮");
  EXPECT_EQ(record.Tag("Site"), "");
}

}  // namespace
