/*
 * Tests the engine's game interface. They cover starting a new game, replaying a loaded move list,
 * game status, repetition, checking a human's move, refusing boards and reading the clock. Each
 * test drives the engine through the fixture and then reads its game position. That position is
 * checked against one derived again from its board, so keys that were updated move by move must
 * still match keys rebuilt from scratch.
 */
#include <cstring>
#include <vector>

#include "engine/board/make_move.h"
#include "engine/board/repetition.h"
#include "engine/engine_fixture.h"
#include "engine/search/tt.h"

namespace {

// Fixture giving read access to the engine's game position and a check that its incremental state
// still agrees with its board.
class GameInterfaceTest : public EngineTest {
 protected:
  const Position* game() { return &engine().position(); }
  // The game position's keys and material are what its board alone gives.
  bool game_consistent() {
    // Works on a copy so the engine's position is never touched; any field that differs after
    // deriving again means a game move or replay left the stored keys or material out of step with
    // the board.
    Position derived = engine().position();
    derive_position(&derived);
    return derived.hash_key == game()->hash_key && derived.structure_key == game()->structure_key &&
           derived.material == game()->material &&
           derived.major_weight[0] == game()->major_weight[0] &&
           derived.major_weight[1] == game()->major_weight[1];
  }
};

// A rook shuffle that repeats every four plies without a capture.
const char* const SHUFFLE_FEN = "3k5/9/9/9/9/9/9/9/9/R3K4 w";
// Red's rook and Black's king step out and back, so the board returns to SHUFFLE_FEN every fourth
// ply; the loops below index it modulo 4 to play any number of plies.
const char* const SHUFFLE[4] = {"a0a1", "d9d8", "a1a0", "d8d9"};

TEST_F(GameInterfaceTest, NewGameStartsFromTheStartPositionWithEmptyTablesAndFullClocks) {
  // A total of 600 shows up as 60000 in both clocks, which the final checks rely on.
  engine().set_time_settings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0});
  engine().make_game_move(find_move(game(), SIDE_RED, "h2e2"), SIDE_RED);
  TranspositionTable& table = engine().shared().tt;
  // An entry and a new search age are put in the table first, so the checks below show that
  // set_game clears both; the cleared entry is compared by its exact words, and w1 is not zero.
  table.set_entry(5, 0, TtEntry{1, 2, 3, 4});
  table.new_search();
  engine().set_out_of_book_moves(3);
  // A null move list with count 0 starts a fresh game from the start position.
  engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
  EXPECT_EQ(std::memcmp(game()->board, initial_position, BOARD_SQUARES), 0);
  EXPECT_TRUE(game_consistent());
  EXPECT_EQ(game()->repetition_index, 0);
  EXPECT_EQ(game()->last_game_moves[0], NO_MOVE);
  EXPECT_EQ(table.entry(5, 0).w1, 0xe0000000u);
  EXPECT_EQ(table.entry(5, 0).w0, 0u);
  EXPECT_EQ(table.age(), 0);
  EXPECT_EQ(engine().out_of_book_moves(), 0);
  EXPECT_EQ(engine().clocks().time_remaining, 60000u);
  EXPECT_EQ(engine().clocks().opponent_time, 60000u);
}

// After the capture on ply 3, only the positions after plies 3, 4 and 5 are kept: slots 0 to 2,
// with 2 reversible plies. last_game_moves[0] holds the newest move.
TEST_F(GameInterfaceTest, ReplayKeepsOnlyThePositionsSinceTheLastCapture) {
  // b2b9 takes a knight on the third move.
  const int side = play_game(START_FEN, {"h2e2", "h9g7", "b2b9", "b7e7", "b0c2"});
  // Five plies from Red leave Black to move.
  EXPECT_EQ(side, SIDE_BLACK);
  EXPECT_TRUE(game_consistent());
  EXPECT_EQ(game()->repetition_index, 2);
  EXPECT_EQ(game()->reversible_count, 2);
  EXPECT_EQ(game()->repetition_keys[2], game()->hash_key);
  EXPECT_EQ(move_to_iccs(game()->last_game_moves[0]), "b0c2");
  EXPECT_EQ(move_to_iccs(game()->last_game_moves[1]), "b7e7");
}

// Red's moves take 1000 and Black's take 300. With ENGINE_RED the engine's clock is 60000 - 1000 =
// 59000, and the opponent's is 60000 - 300 = 59700. ENGINE_BLACK swaps the two. Each call starts
// again from the full clocks, so the charges never add up across calls.
TEST_F(GameInterfaceTest, ReplayChargesTheMovesToTheClocksOnce) {
  engine().set_time_settings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 0});
  const Move h2e2 = make_move_word(72, 42, CANNON, 0);
  const Move h9g7 = make_move_word(79, 67, KNIGHT, 0);
  const Move moves[2] = {h2e2, h9g7};
  const int times[2] = {1000, 300};
  engine().set_game(moves, times, 2, ChargeMode::ENGINE_RED, SIDE_RED);
  EXPECT_EQ(engine().clocks().time_remaining, 59000u);
  EXPECT_EQ(engine().clocks().opponent_time, 59700u);
  engine().set_game(moves, times, 2, ChargeMode::ENGINE_BLACK, SIDE_RED);
  EXPECT_EQ(engine().clocks().time_remaining, 59700u);
  EXPECT_EQ(engine().clocks().opponent_time, 59000u);
  engine().set_game(moves, times, 2, ChargeMode::NONE, SIDE_RED);
  EXPECT_EQ(engine().clocks().time_remaining, 60000u);
}

TEST_F(GameInterfaceTest, ReplayStopsAtAMoveThatCannotBePlayed) {
  // The second move repeats the cannon's move from square 72, which the first move has already
  // left empty. Replay stops there, and the knight move after it is dropped, leaving one position
  // past the start.
  const Move moves[3] = {make_move_word(72, 42, CANNON, 0), make_move_word(72, 42, CANNON, 0),
                         make_move_word(79, 67, KNIGHT, 0)};
  engine().set_game(moves, nullptr, 3, ChargeMode::NONE, SIDE_RED);
  EXPECT_EQ(game()->repetition_index, 1);
  EXPECT_EQ(game()->board[42], CANNON);
  EXPECT_TRUE(game_consistent());
  engine().make_game_move(make_move_word(72, 42, CANNON, 0),
                          SIDE_BLACK);  // not Black's piece: ignored
  EXPECT_EQ(game()->repetition_index, 1);
}

// The engine's status and the free function on a copy of the position must agree for every case.
TEST_F(GameInterfaceTest, GameStatus) {
  struct Case {
    const char* fen;
    GameStatus status;
  };
  const Case cases[] = {
      {START_FEN, GameStatus::PLAYING},
      {"3k5/3R5/3R5/9/9/9/9/9/9/4K4 b", GameStatus::NO_LEGAL_MOVE},  // checkmated
      {"3k5/2R6/4R4/9/9/9/9/9/9/4K4 b", GameStatus::NO_LEGAL_MOVE},  // not in check
      {"3k5/9/4R4/9/9/9/9/9/9/4K4 b", GameStatus::PLAYING},
  };
  for (const Case& c : cases) {
    const int side = set_fen(c.fen);
    EXPECT_EQ(engine().game_status(side), c.status) << c.fen;
    Position copy = engine().position();
    EXPECT_EQ(game_status(&copy, side), c.status) << c.fen;
  }
}

TEST_F(GameInterfaceTest, HundredPliesWithoutCaptureDrawBeforeMovesAreCounted) {
  std::vector<const char*> moves;
  // Plies 1 to 99 keep the game going; ply 100 is the one that reaches the no-capture limit.
  for (int i = 0; i < 100; ++i) moves.push_back(SHUFFLE[i % 4]);
  FenPosition start = fen_position(SHUFFLE_FEN);
  engine().set_game_start_position(start.board);
  std::vector<Move> words;
  engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
  int side = SIDE_RED;
  // The side alternates with each ply, so after 99 plies Black plays ply 100.
  for (int i = 0; i < 99; ++i, side ^= 1) {
    words.push_back(find_move(game(), side, moves[i]));
    engine().make_game_move(words.back(), side);
  }
  EXPECT_EQ(engine().game_status(side), GameStatus::PLAYING);
  words.push_back(find_move(game(), side, moves[99]));
  engine().make_game_move(words.back(), side);
  // The status is asked for the side to move after ply 100.
  EXPECT_EQ(engine().game_status(side ^ 1), GameStatus::NO_CAPTURE_DRAW);
  // Replaying the same 100 moves must rebuild the count and reach the same draw.
  engine().set_game(words.data(), nullptr, 100, ChargeMode::NONE, SIDE_RED);
  EXPECT_EQ(engine().game_status(side ^ 1), GameStatus::NO_CAPTURE_DRAW);
}

TEST_F(GameInterfaceTest, ALongLoadedGameStaysInsideTheRepetitionList) {
  std::vector<Move> words;
  FenPosition start = fen_position(SHUFFLE_FEN);
  engine().set_game_start_position(start.board);
  engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
  int side = SIDE_RED;
  for (int i = 0; i < 1000; ++i, side ^= 1) {
    words.push_back(find_move(game(), side, SHUFFLE[i % 4]));
    engine().make_game_move(words.back(), side);
    // After every ply, the repetition list must keep MAX_PLY free slots for the search, even
    // though the game is far longer than that.
    ASSERT_LE(game()->repetition_index + MAX_PLY, REPETITION_SIZE);
  }
  engine().set_game(words.data(), nullptr, 1000, ChargeMode::NONE, SIDE_RED);
  EXPECT_TRUE(game_consistent());
  // 1000 plies is a multiple of 4, so the board is back at the start.
  EXPECT_EQ(std::memcmp(game()->board, start.board, BOARD_SQUARES), 0);
  EXPECT_LE(game()->repetition_index + MAX_PLY, REPETITION_SIZE);
  // All 1000 plies still count as reversible, even though the list holds fewer positions than
  // that.
  EXPECT_EQ(game()->reversible_count, 1000);
  EXPECT_EQ(engine().repeat_distance(), 4);
  EXPECT_EQ(engine().game_status(side), GameStatus::NO_CAPTURE_DRAW);
  EXPECT_EQ(position_repeats(game(), 1), 1);
}

TEST_F(GameInterfaceTest, RookShuffleRepeatsAfterFourPlies) {
  // After three plies the board has not returned; the fourth brings back the start position, four
  // plies earlier.
  play_game(SHUFFLE_FEN, {"a0a1", "d9d8", "a1a0"});
  EXPECT_EQ(engine().repeat_distance(), 0);
  engine().make_game_move(find_move(game(), SIDE_BLACK, "d8d9"), SIDE_BLACK);
  EXPECT_EQ(engine().repeat_distance(), 4);
  EXPECT_EQ(move_to_iccs(repeated_move(*game())), "a0a1");  // what followed the earlier one
  engine().make_game_move(find_move(game(), SIDE_RED, "a0a2"), SIDE_RED);
  // A move to a new square breaks the cycle.
  EXPECT_EQ(engine().repeat_distance(), 0);
}

TEST_F(GameInterfaceTest, CheckHumanMove) {
  struct Case {
    const char* fen;
    const char* move;
    MoveVerdict answer;
  };
  const Case cases[] = {
      {START_FEN, "h2e2", MoveVerdict::LEGAL},
      {START_FEN, "h2h8", MoveVerdict::ILLEGAL},                      // over a piece without taking
      {"4k4/9/9/9/4N4/9/9/9/9/4K4 w", "e5c6", MoveVerdict::ILLEGAL},  // opens the kings' file
      {"3k5/9/9/9/9/9/9/9/9/R3K4 w", "a0a9", MoveVerdict::GIVES_CHECK},
      {"3k5/9/9/9/9/9/9/9/9/R3K4 w", "a0b1", MoveVerdict::ILLEGAL},  // no such rook move
      {"3k5/9/9/9/9/9/9/9/9/R3K4 w", "e0d0", MoveVerdict::ILLEGAL},  // onto the king's file
  };
  for (const Case& c : cases) {
    const int side = set_fen(c.fen);
    int from = 0, to = 0;
    ASSERT_TRUE(iccs_squares(c.move, &from, &to));
    // Black's pieces are stored as negative codes, and the move word takes the plain piece type.
    // An empty square gives 0 as the captured piece.
    const int piece = game()->board[from] < 0 ? -game()->board[from] : game()->board[from];
    const int captured = game()->board[to] < 0 ? -game()->board[to] : game()->board[to];
    const uint64_t key = game()->hash_key;
    EXPECT_EQ(engine().check_human_move(side, make_move_word(from, to, piece, captured)), c.answer)
        << c.move;
    // Judging a move must leave the game position's key unchanged.
    EXPECT_EQ(game()->hash_key, key);
  }
  set_fen("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  // The rook on a9 shares the ninth rank with Black's king on d9, so only Red gives check after
  // a0a9.
  EXPECT_EQ(engine().side_gives_check(SIDE_RED), 0);
  engine().make_game_move(find_move(game(), SIDE_RED, "a0a9"), SIDE_RED);
  EXPECT_EQ(engine().side_gives_check(SIDE_RED), 1);
  EXPECT_EQ(engine().side_gives_check(SIDE_BLACK), 0);
}

TEST_F(GameInterfaceTest, RefusedBoardsLeaveTheGameAlone) {
  struct Case {
    const char* fen;
    const char* reason;
  };
  const Case cases[] = {
      {"9/9/9/9/9/9/9/9/9/4K4 w", "Black has no king"},
      {"3k5/9/9/9/9/9/9/9/9/9 w", "Red has no king"},
      {"3kk4/9/9/9/9/9/9/9/9/4K4 w", "Black has more than one king"},
      {"3k5/9/9/9/9/9/9/9/9/RRR1K4 w", "Red has more than 2 rooks"},
      {"3k5/9/9/P1P1P1P1P/4P4/9/9/9/9/4K4 w", "Red has more than 5 pawns"},
      {"3k5/9/9/9/9/9/9/9/9/K8 w", "the Red king stands outside its palace"},
      {"3k5/9/9/9/9/9/9/9/9/A3K4 w", "a Red advisor stands off the advisor points"},
      {"3k5/9/9/9/2B6/9/9/9/9/4K4 w", "a Red elephant stands off the elephant points"},
      {"3k5/9/9/9/9/9/9/9/P8/4K4 w", "a Red pawn stands where no pawn can get"},
      {"3k5/9/9/9/9/9/1P7/9/9/4K4 w", "a Red pawn stands where no pawn can get"},
      {"3k5/p8/9/9/9/9/9/9/9/4K4 w", "a Black pawn stands where no pawn can get"},
  };
  for (const Case& c : cases) {
    FenPosition position{};
    // The FEN parser accepts each board; only board_refusal finds the fault in it.
    ASSERT_EQ(parse_fen(c.fen, &position), nullptr) << c.fen;
    const char* reason = board_refusal(position.board);
    ASSERT_NE(reason, nullptr) << c.fen;
    EXPECT_STREQ(reason, c.reason);
    // A refused board returns 0 and leaves the game at the start position.
    EXPECT_EQ(engine().set_board(position.board), 0);
    EXPECT_EQ(std::memcmp(game()->board, initial_position, BOARD_SQUARES), 0);
  }
  int8_t junk[BOARD_SQUARES];
  std::memcpy(junk, initial_position, BOARD_SQUARES);
  // Square 44 gets a code that board_refusal does not know as a piece.
  junk[44] = 9;
  EXPECT_STREQ(board_refusal(junk), "a square holds an unknown piece code");
  EXPECT_EQ(board_refusal(initial_position), nullptr);
}

// Whether a check is refused depends on the side to move: the side not on move may not stand in
// check. Facing kings are refused whoever moves.
TEST_F(GameInterfaceTest, PositionRefusalKnowsTheSideToMove) {
  FenPosition position{};
  ASSERT_EQ(parse_fen("3k5/9/9/9/9/9/9/9/9/R3K4 w", &position), nullptr);
  EXPECT_EQ(position_refusal(position.board, SIDE_RED), nullptr);
  ASSERT_EQ(parse_fen("R2k5/9/9/9/9/9/9/9/9/4K4 w", &position), nullptr);
  EXPECT_STREQ(position_refusal(position.board, SIDE_RED), "Black is in check with Red to move");
  EXPECT_EQ(position_refusal(position.board, SIDE_BLACK), nullptr);
  ASSERT_EQ(parse_fen("4k4/9/9/9/9/9/9/9/9/4K4 w", &position), nullptr);
  EXPECT_STREQ(position_refusal(position.board, SIDE_RED), "the kings face each other");
}

TEST_F(GameInterfaceTest, ReadClockRunsForwardAndCanBeDriven) {
  const int before = engine().read_clock(ClockKind::SEARCH);
  EXPECT_GE(engine().read_clock(ClockKind::SEARCH), before);
  EXPECT_GE(engine().read_clock(ClockKind::WALL), before);
  EXPECT_GE(engine().read_clock(ClockKind::THREAD_CPU), 0);
  // An installed clock function replaces every kind of clock for this engine only; the fresh
  // Engine below still reads real time.
  engine().set_clock([](ClockKind kind) { return kind == ClockKind::THREAD_CPU ? 7 : 1234; });
  EXPECT_EQ(engine().read_clock(ClockKind::SEARCH), 1234);
  EXPECT_EQ(engine().read_clock(ClockKind::THREAD_CPU), 7);
  // Another engine keeps the real clocks.
  Engine other;
  EXPECT_NE(other.read_clock(ClockKind::WALL), 1234);
}

}  // namespace
