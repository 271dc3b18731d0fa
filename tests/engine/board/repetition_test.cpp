/*
 * Drives the repetition judge through short king, rook and knight shuffles. Each test plays game
 * moves with play_game and search moves with make_move at numbered plies, writes the worker
 * stack's current_move and in_check arrays for those plies, then asks check_repetition or
 * judge_repetition for a ruling at the next ply. The stack arrays are indexed by ply and have to
 * describe the moves the tree actually holds. The ruling helper takes its ply-1 move back after
 * asking, so the tree ends where the game left it.
 */
#include "engine/board/repetition.h"

#include <cstring>

#include "engine/board/make_move.h"
#include "engine/engine_fixture.h"

namespace {

// Red rook checks the Black king from the h-file while the king steps between d9 and d8.
const char* const CHECKS_FEN = "3k5/7R1/9/9/9/9/9/9/9/4K4 w";
// Red rook attacks the unprotected Black knight after each of its moves; the knight runs.
const char* const CHASE_FEN = "4k4/9/7R1/9/1n7/9/9/9/9/3K5 w";
// Only the kings move.
const char* const QUIET_FEN = "4k4/9/9/9/9/9/9/9/9/3K5 w";

class RepetitionTest : public EngineTest {
 protected:
  // Plays the game moves, then `search_move` at search ply 1, and asks for the ruling at ply 2.
  int ruling(const char* fen, std::initializer_list<const char*> game, const char* search_move) {
    const int root_side = play_game(fen, game);
    const Move m = find_move(tree(), root_side, search_move);
    EXPECT_NE(m, NO_MOVE) << search_move;
    worker()->stack.current_move[1] = m;
    // Both flags are cleared so that a value left by an earlier case cannot sway the ruling; the
    // check-flag test below shows that the flags alone can change it.
    worker()->stack.in_check[1] = worker()->stack.in_check[2] = 0;
    make_move(tree(), 1, m, root_side);
    // The side to move at ply 2 is the opponent of root_side. Three game moves plus this search
    // move make four plies that bring back the FEN's own position.
    const int code = check_repetition(tree(), 2, root_side ^ 1, worker()->stack.current_move,
                                      worker()->stack.in_check);
    // Taken back at the same ply, so the tree matches the game again before the next case calls
    // play_game.
    unmake_move(tree(), 1, m, root_side);
    return code;
  }
};

TEST_F(RepetitionTest, RulingsFromTheLastThreeMoves) {
  struct Case {
    const char* fen;
    std::initializer_list<const char*> game;
    const char* search_move;
    int code;
    const char* why;
  };
  // Every case but the last plays four plies and returns to the FEN position. The last plays only
  // three, so no position has recurred yet.
  const Case cases[] = {
      {CHECKS_FEN,
       {"h8h9", "d9d8", "h9h8"},
       "d8d9",
       RULING_SIDE_CHECKS,
       "Red to move has checked with both its moves"},
      {CHECKS_FEN,
       {"h8h9", "d9d8", "h9h8", "d8d9"},
       "h8h9",
       RULING_OPPONENT_CHECKS,
       "Black to move has been checked twice"},
      {CHASE_FEN,
       {"h7h5", "b5c7", "h5h7"},
       "c7b5",
       RULING_SIDE_CHASES,
       "Red to move has chased the knight with both rook moves"},
      {CHASE_FEN,
       {"h7h5", "b5c7", "h5h7", "c7b5"},
       "h7h5",
       RULING_OPPONENT_CHASES,
       "Black to move has been chased"},
      {QUIET_FEN, {"d0d1", "e9e8", "d1d0"}, "e8e9", RULING_DRAW, "nobody checks or chases"},
      {QUIET_FEN, {"d0d1", "e9e8"}, "d1d0", RULING_NONE, "not repeated yet"},
  };
  for (const Case& c : cases) EXPECT_EQ(ruling(c.fen, c.game, c.search_move), c.code) << c.why;
}

TEST_F(RepetitionTest, RulingLeavesTheTreeUntouched) {
  play_game(CHASE_FEN, {"h7h5", "b5c7", "h5h7"});
  const Move m = find_move(tree(), SIDE_BLACK, "c7b5");
  worker()->stack.current_move[1] = m;
  // The knight's return restores the FEN position with Red to move, so ply 2 is a repetition.
  make_move(tree(), 1, m, SIDE_BLACK);
  // These snapshots are taken after the move and before judging. judge_repetition has to leave
  // board, key and material exactly as it found them.
  int8_t board[BOARD_SQUARES];
  std::memcpy(board, tree()->board, BOARD_SQUARES);
  const uint64_t key = tree()->hash_key;
  const int material = tree()->material;
  EXPECT_EQ(
      judge_repetition(tree(), 2, SIDE_RED, worker()->stack.current_move, worker()->stack.in_check),
      RULING_SIDE_CHASES);
  EXPECT_EQ(std::memcmp(board, tree()->board, BOARD_SQUARES), 0);
  EXPECT_EQ(key, tree()->hash_key);
  EXPECT_EQ(material, tree()->material);
}

TEST_F(RepetitionTest, DeepInTheSearchChecksAreRuledFromTheCheckFlags) {
  struct Case {
    int in_check[6];  // plies 0 to 5
    int code;
  };
  // Flags at plies 2 and 4 belong to Black after Red's moves, and those at 3 and 5 belong to Red.
  // Check on both of one side's plies names the checker, and check on all four plies is a draw.
  const Case cases[] = {
      {{0, 0, 1, 0, 1, 0}, RULING_SIDE_CHECKS},
      {{0, 0, 0, 1, 0, 1}, RULING_OPPONENT_CHECKS},
      {{0, 0, 1, 1, 1, 1}, RULING_DRAW},
      {{0, 0, 0, 0, 0, 0}, RULING_DRAW},  // the board finds no check and no chase
  };
  const char* const line[4] = {"d0d1", "e9e8", "d1d0", "e8e9"};
  for (const Case& c : cases) {
    int side = set_fen(QUIET_FEN);
    int code = -1;
    for (int ply = 1; ply <= 4; ++ply) {
      const Move m = find_move(tree(), side, line[ply - 1]);
      worker()->stack.current_move[ply] = m;
      make_move(tree(), ply, m, side);
      side ^= 1;
      for (int p = 0; p < 6; ++p) worker()->stack.in_check[p] = static_cast<uint8_t>(c.in_check[p]);
      code = check_repetition(tree(), ply + 1, side, worker()->stack.current_move,
                              worker()->stack.in_check);
      // The first three rulings come before the start position recurs, so they are RULING_NONE
      // whatever the flags hold.
      if (ply < 4) {
        EXPECT_EQ(code, RULING_NONE);
      }
    }
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(RepetitionTest, NullMoveAmongTheLastThreeGivesNoRuling) {
  play_game(QUIET_FEN, {"d0d1", "e9e8", "d1d0"});
  // A null move at ply 1 breaks the window even though the game has already repeated.
  worker()->stack.current_move[1] = NO_MOVE;
  EXPECT_EQ(
      judge_repetition(tree(), 2, SIDE_RED, worker()->stack.current_move, worker()->stack.in_check),
      RULING_NONE);

  set_fen(QUIET_FEN);
  for (int p = 0; p < MAX_PLY; ++p) worker()->stack.in_check[p] = 0;
  worker()->stack.current_move[2] = find_move(tree(), SIDE_RED, "d0d1");
  // These moves are only written into the stack, not made: a real move, a null move and another
  // real move. The judge still answers RULING_NONE.
  worker()->stack.current_move[3] = NO_MOVE;
  worker()->stack.current_move[4] = find_move(tree(), SIDE_BLACK, "e9e8");
  EXPECT_EQ(
      judge_repetition(tree(), 5, SIDE_RED, worker()->stack.current_move, worker()->stack.in_check),
      RULING_NONE);
}

TEST_F(RepetitionTest, HundredPliesWithoutCaptureIsRuledFirst) {
  set_fen(QUIET_FEN);
  // 100 plies without a capture is the threshold. At 100 the no-capture draw is given and
  // position_repeats reports 1, while 99 gives neither; the quiet position has no repetition, so
  // the count alone decides.
  tree()->reversible_count = 100;
  EXPECT_EQ(
      check_repetition(tree(), 2, SIDE_RED, worker()->stack.current_move, worker()->stack.in_check),
      RULING_NO_CAPTURE_DRAW);
  EXPECT_EQ(position_repeats(tree(), 2), 1);
  tree()->reversible_count = 99;
  EXPECT_EQ(
      check_repetition(tree(), 2, SIDE_RED, worker()->stack.current_move, worker()->stack.in_check),
      RULING_NONE);
  EXPECT_EQ(position_repeats(tree(), 2), 0);
}

TEST_F(RepetitionTest, PositionRepeatsLooksAtTheWholeGame) {
  play_game(QUIET_FEN, {"d0d1", "e9e8"});
  EXPECT_EQ(position_repeats(tree(), 1), 0);
  // Two game moves leave the kings off their squares. Four bring back the start position, and
  // position_repeats finds it among the game positions although no search move was made.
  play_game(QUIET_FEN, {"d0d1", "e9e8", "d1d0", "e8e9"});
  EXPECT_EQ(position_repeats(tree(), 1), 1);
}

}  // namespace
