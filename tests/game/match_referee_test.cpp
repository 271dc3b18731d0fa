/*
 * Tests MatchReferee's rulings. The play helper starts the referee at a FEN, feeds ICCS moves
 * through LegalMove and Play, and returns the verdict after the last one. The cases cover mate, no
 * pieces able to cross the river, perpetual check and chase, plain repetition, the ply cap, 100
 * plies without a capture, draw claims in both wordings, and illegal moves.
 */
#include "game/match/match_referee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/match/match_wording.h"

namespace {

// Red's rook checks the Black king from the h-file while the king steps between d9 and d8.
const char* const CHECKS_FEN = "3k5/7R1/9/9/9/9/9/9/9/4K4 w";
// Red's rook attacks the unprotected Black knight after each of its moves; the knight runs.
const char* const CHASE_FEN = "4k4/9/7R1/9/1n7/9/9/9/9/3K5 w";
// The kings walk; the pawns could cross the river but stay.
const char* const QUIET_FEN = "4k4/9/9/p8/9/9/P8/9/9/3K5 w";

class MatchRefereeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { initialize_engine_tables(); }

  // Starts at `fen` and plays the moves; the verdict after the last one.
  MatchVerdict play(const char* fen, const std::vector<std::string>& moves) {
    // EXPECT rather than ASSERT: a bad FEN or a refused start is reported, and the moves are still
    // tried.
    FenPosition start;
    EXPECT_EQ(parse_fen(fen, &start), nullptr) << fen;
    std::string reason;
    EXPECT_TRUE(referee.Start(start, &reason)) << reason;
    MatchVerdict verdict;
    for (const std::string& text : moves) {
      // Every move must come while the game is still open, so a verdict before the last move fails
      // here.
      EXPECT_EQ(verdict.result, MatchResult::NONE) << "the game ended before " << text;
      const Move move = referee.LegalMove(text);
      EXPECT_NE(move, NO_MOVE) << text;
      // A move that LegalMove refuses is never passed to Play.
      if (move == NO_MOVE) break;
      verdict = referee.Play(move);
    }
    return verdict;
  }

  // Built with 0. MoveCapDrawsTheGame shows that a non-zero argument caps the game in plies.
  MatchReferee referee{0};
};

// Repeats the cycle count times, so times(2, checks) is eight plies.
std::vector<std::string> times(int count, const std::vector<std::string>& cycle) {
  std::vector<std::string> moves;
  for (int i = 0; i < count; ++i) moves.insert(moves.end(), cycle.begin(), cycle.end());
  return moves;
}

TEST_F(MatchRefereeTest, RulesEachWayAGameEnds) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
    MatchResult result;
    const char* reason;
  };
  const std::vector<std::string> checks = {"h8h9", "d9d8", "h9h8", "d8d9"};
  const std::vector<std::string> chase = {"h7h5", "b5c7", "h5h7", "c7b5"};
  const std::vector<std::string> walk = {"d0d1", "e9e8", "d1d0", "e8e9"};
  // Each four-ply cycle returns to the start, so two cycles make the start stand a third time,
  // after plies 4 and 8. The side that kept checking or chasing loses, and a quiet walk is a draw.
  const Case cases[] = {
      {"4k4/1R7/R8/9/9/9/9/9/9/3K5 w", {"a7a9"}, MatchResult::RED_WINS, "checkmate"},
      // The king takes the last piece that could cross the river.
      {"4k4/4P4/9/9/9/9/9/9/9/3K5 b",
       {"e9e8"},
       MatchResult::DRAW,
       "neither side can cross the river"},
      {CHECKS_FEN, times(2, checks), MatchResult::BLACK_WINS, "perpetual check"},
      {CHASE_FEN, times(2, chase), MatchResult::BLACK_WINS, "perpetual chase"},
      {QUIET_FEN, times(2, walk), MatchResult::DRAW, "repetition"},
      // Black's perpetual check, ruled when the position after Black's check comes back.
      {"4k4/9/9/9/9/9/9/9/7r1/3K5 b", times(2, {"h1h0", "d0d1", "h0h1", "d1d0"}),
       MatchResult::RED_WINS, "perpetual check"},
  };
  for (const Case& c : cases) {
    const MatchVerdict verdict = play(c.fen, c.moves);
    EXPECT_EQ(verdict.result, c.result) << c.fen;
    EXPECT_EQ(verdict_text(verdict, Wording::ENGLISH), c.reason) << c.fen;
  }
}

// Seven plies of the check cycle bring the start back only twice, so the game goes on.
TEST_F(MatchRefereeTest, ARepetitionEndsTheGameOnlyTheThirdTime) {
  EXPECT_EQ(play(CHECKS_FEN, {"h8h9", "d9d8", "h9h8", "d8d9", "h8h9", "d9d8", "h9h8"}).result,
            MatchResult::NONE);
}

TEST_F(MatchRefereeTest, MoveCapDrawsTheGame) {
  // With a cap of 6, five plies pass and the sixth draws.
  MatchReferee capped(6);
  FenPosition start;
  parse_fen(START_FEN, &start);
  std::string reason;
  ASSERT_TRUE(capped.Start(start, &reason));
  MatchVerdict verdict;
  for (const char* text : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"})
    EXPECT_EQ(capped.Play(capped.LegalMove(text)).result, MatchResult::NONE) << text;
  verdict = capped.Play(capped.LegalMove("b9c7"));
  EXPECT_EQ(verdict.result, MatchResult::DRAW);
  EXPECT_EQ(verdict_text(verdict, Wording::ENGLISH), "move limit of 6 plies");
}

TEST_F(MatchRefereeTest, HundredPliesWithoutACaptureDraw) {
  // The pieces wander without capturing and without coming back to a position.
  play(START_FEN, {});
  std::set<std::string> seen{format_fen(referee.Board(), referee.SideToMove())};
  MatchVerdict verdict;
  int plies = 0;
  // Each ply takes the first legal non-capture, scanning from and to squares in order, that
  // reaches a position not seen before. The bound of 200 stops the loop if no draw comes, and the
  // draw must fall on exactly the hundredth ply.
  while (verdict.result == MatchResult::NONE && plies < 200) {
    Move chosen = NO_MOVE;
    for (int from = 0; from < BOARD_SQUARES && chosen == NO_MOVE; ++from) {
      for (int to = 0; to < BOARD_SQUARES && chosen == NO_MOVE; ++to) {
        // Piece and capture are left as 0; the word is only turned into ICCS text for LegalMove.
        const std::string text = move_to_iccs(make_move_word(from, to, 0, 0));
        const Move move = referee.LegalMove(text);
        if (move == NO_MOVE || move_is_capture(move)) continue;
        int8_t after[BOARD_SQUARES];
        std::memcpy(after, referee.Board(), BOARD_SQUARES);
        // The position after the move is built by hand and keyed with the other side to move,
        // matching how the start was keyed.
        after[to] = after[from];
        after[from] = 0;
        if (seen.insert(format_fen(after, referee.SideToMove() ^ 1)).second) chosen = move;
      }
    }
    ASSERT_NE(chosen, NO_MOVE) << "stuck after " << plies << " plies";
    verdict = referee.Play(chosen);
    ++plies;
  }
  EXPECT_EQ(plies, 100);
  EXPECT_EQ(verdict.result, MatchResult::DRAW);
  EXPECT_EQ(verdict_text(verdict, Wording::ENGLISH), "100 plies without a capture");
}

// ClaimDraw rules on a claim in the current position. A repeated perpetual check or chase loses
// for the checking or chasing side, whichever side claims. A claim with nothing behind it loses
// for the claimant, and a plain repetition or bare kings give a draw.
TEST_F(MatchRefereeTest, DrawClaimHoldsOnlyWhereARuleGivesADraw) {
  struct Case {
    const char* fen;
    std::vector<std::string> moves;
    MatchResult result;
    const char* english;
    const char* chinese;
    const char* why;
  };
  const Case cases[] = {
      {START_FEN,
       {},
       MatchResult::BLACK_WINS,
       "false draw claim",
       "提和不成立判负",
       "nothing repeats: Red's claim is false"},
      {QUIET_FEN,
       {"d0d1", "e9e8", "d1d0", "e8e9"},
       MatchResult::DRAW,
       "draw claim: repetition",
       "提和：重复局面判和",
       "a drawn repetition"},
      {CHECKS_FEN,
       {"h8h9", "d9d8", "h9h8", "d8d9"},
       MatchResult::BLACK_WINS,
       "draw claim: perpetual check",
       "提和：长将判负",
       "Red, the checker, claims"},
      {CHECKS_FEN,
       {"h8h9", "d9d8", "h9h8", "d8d9", "h8h9"},
       MatchResult::BLACK_WINS,
       "draw claim: perpetual check",
       "提和：长将判负",
       "Black, checked again and again, claims"},
      {CHASE_FEN,
       {"h7h5", "b5c7", "h5h7", "c7b5"},
       MatchResult::BLACK_WINS,
       "draw claim: perpetual chase",
       "提和：长捉判负",
       "Red, the chaser, claims"},
      {"4k4/9/9/9/9/9/9/9/9/3K5 w",
       {},
       MatchResult::DRAW,
       "draw claim upheld: neither side can cross the river",
       "提和成立：双方均无过河子力判和",
       "bare kings"},
  };
  for (const Case& c : cases) {
    play(c.fen, c.moves);
    const MatchVerdict verdict = referee.ClaimDraw();
    EXPECT_EQ(verdict.result, c.result) << c.why;
    EXPECT_EQ(verdict_text(verdict, Wording::ENGLISH), c.english) << c.why;
    EXPECT_EQ(verdict_text(verdict, Wording::CHINESE), c.chinese) << c.why;
  }
}

TEST_F(MatchRefereeTest, TellsIllegalMoves) {
  play(START_FEN, {});
  // A rook blocked by its own pawn, a Black move with Red to move, a king step too long, unknown
  // squares and an empty string all give NO_MOVE.
  for (const char* text : {"a0a5", "b9c7", "e0e2", "x0y1", ""})
    EXPECT_EQ(referee.LegalMove(text), NO_MOVE) << text;
  // Moving the pinned cannon would let the kings face each other.
  play("4k4/9/9/9/9/9/9/4C4/9/4K4 w", {});
  // Leaving the e-file would put the kings face to face, while moving along it is allowed.
  EXPECT_EQ(referee.LegalMove("e2d2"), NO_MOVE);
  EXPECT_NE(referee.LegalMove("e2e5"), NO_MOVE);
}

}  // namespace
