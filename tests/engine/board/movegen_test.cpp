#include <algorithm>
#include <random>
#include <vector>

#include "engine/board/perft.h"
#include "engine/board/tables.h"
#include "engine/engine_fixture.h"
#include "random_play.h"

namespace {

class MovegenTest : public EngineTest {};

std::vector<Move> captures_of(const Position* tree, int side) {
  Move moves[MAX_MOVES];
  return std::vector<Move>(moves, generate_captures(tree, 0, side, moves));
}
std::vector<Move> quiet_of(const Position* tree, int side) {
  Move moves[MAX_MOVES];
  return std::vector<Move>(moves, generate_quiet_moves(tree, 0, side, moves));
}

TEST_F(MovegenTest, InitialPositionGivesFortyFourMovesRookFirst) {
  // The only captures are the cannons taking the knights over the enemy cannons (b2b9, h2h9).
  EXPECT_EQ(captures_of(tree(), SIDE_RED),
            (std::vector<Move>{make_move_word(12, 19, CANNON, KNIGHT),
                               make_move_word(72, 79, CANNON, KNIGHT)}));
  const std::vector<Move> quiet = quiet_of(tree(), SIDE_RED);
  ASSERT_EQ(quiet.size(), 42u);
  EXPECT_EQ(quiet[0], make_move_word(0, 1, ROOK, 0));
  EXPECT_EQ(quiet[1], make_move_word(0, 2, ROOK, 0));
  EXPECT_EQ(quiet_of(tree(), SIDE_BLACK).size(), 42u);
}

TEST_F(MovegenTest, MoveWordsPackPieceAndCapture) {
  EXPECT_EQ(make_move_word(12, 42, CANNON, 0), 70924);
  EXPECT_EQ(make_move_word(12, 42, CANNON, KNIGHT), 857356);
  EXPECT_EQ(move_captured(857356), KNIGHT);
  EXPECT_EQ(move_piece(857356), CANNON);
}

// Perft of the reference positions and of small positions of our own that isolate one rule.
struct PerftCase {
  const char* fen;
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

TEST_F(MovegenTest, PerftCounts) {
  const PerftCase cases[] = {
      {START_FEN, {44, 1920, 79666, 3290240}},
      {"r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w",
       {38, 1128, 43929, 1339047}},
      {"1cbak4/9/n2a5/2p1p3p/5cp2/2n2N3/6PCP/3AB4/2C6/3A1K1N1 w", {7, 281, 8620, 326201}},
      {"5a3/3k5/3aR4/9/5r3/5n3/9/3A1A3/5K3/2BC2B2 w", {25, 424, 9850, 202884}},
      // Kings alone: a king may not step onto the other king's open file.
      {"4k4/9/9/9/9/9/9/9/9/3K5 w", {1, 2}},
      // A knight alone between the kings cannot move; the kings then keep off the open files.
      {"4k4/9/9/9/4N4/9/9/9/9/4K4 w", {3, 7}},
      // Cannon over one screen, a pawn across the river stepping sideways.
      {"5k3/9/4n4/2P6/4p4/9/4C4/9/9/3K5 w", {18}},
      // A knight with two of its four legs blocked by enemy pawns.
      {"3k5/9/9/9/4p4/3pN4/9/9/9/4K4 w", {7}},
  };
  for (const PerftCase& c : cases) {
    const int side = set_fen(c.fen);
    for (size_t d = 0; d < c.counts.size(); ++d) {
      EXPECT_EQ(perft(tree(), 0, side, static_cast<int>(d + 1)), c.counts[d])
          << c.fen << " depth " << d + 1;
    }
  }
}

TEST_F(MovegenTest, CannonNeedsExactlyOneScreen) {
  // Red cannon on b2 (12), a Black knight on b7 (17); screens on b4 / b5 as given.
  struct Case {
    const char* fen;
    bool captures;
  };
  const Case cases[] = {
      {"4k4/9/1n7/9/9/9/9/1C7/9/3K5 w", false},      // no screen: not a cannon target
      {"4k4/9/1n7/9/9/1p7/9/1C7/9/3K5 w", true},     // one enemy screen
      {"4k4/9/1n7/9/1P7/9/9/1C7/9/3K5 w", true},     // one own screen
      {"4k4/9/1n7/9/1P7/1p7/9/1C7/9/3K5 w", false},  // two screens
  };
  const Move capture = make_move_word(12, 17, CANNON, KNIGHT);
  for (const Case& c : cases) {
    set_fen(c.fen);
    const std::vector<Move> caps = captures_of(tree(), SIDE_RED);
    EXPECT_EQ(std::count(caps.begin(), caps.end(), capture), c.captures ? 1 : 0) << c.fen;
    EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, capture), c.captures ? 1 : 0) << c.fen;
  }
}

TEST_F(MovegenTest, KnightLegBlockedByEitherColourAndFreed) {
  // Red knight on e4 (44); its leg toward rank 6 is e5 (45).
  const Move jump = make_move_word(44, 56, KNIGHT, 0);  // to f6
  for (const char* fen : {"4k4/9/9/9/4p4/4N4/9/9/9/3K5 w", "4k4/9/9/9/4P4/4N4/9/9/9/3K5 w"}) {
    set_fen(fen);
    const std::vector<Move> quiet = quiet_of(tree(), SIDE_RED);
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), jump), 0) << fen;
    EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, jump), 0) << fen;
  }
  set_fen("4k4/9/9/9/9/4N4/9/9/9/3K5 w");
  const std::vector<Move> quiet = quiet_of(tree(), SIDE_RED);
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), jump), 1);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, jump), 1);
}

TEST_F(MovegenTest, PiecesComeInFixedOrder) {
  // Rooks, knights, cannons, pawns, advisors, elephants, king; pieces of one kind by index.
  const int rank_of_kind[8] = {0, 6, 0, 1, 2, 4, 5, 3};
  std::mt19937 random(7);
  set_fen(START_FEN);
  random_game(tree(), SIDE_RED, 300, random, [&](int side) {
    for (const std::vector<Move>& list : {captures_of(tree(), side), quiet_of(tree(), side)}) {
      for (size_t i = 1; i < list.size(); ++i) {
        const int before = rank_of_kind[move_piece(list[i - 1])];
        const int now = rank_of_kind[move_piece(list[i])];
        ASSERT_LE(before, now);
        if (before == now) {
          ASSERT_LE(tree()->square_piece[move_from(list[i - 1])],
                    tree()->square_piece[move_from(list[i])]);
        }
      }
    }
  });
}

TEST_F(MovegenTest, PseudoLegalTestAgreesWithTheGenerators) {
  // Every from/to pair with the board's own codes: accepted exactly when generated.
  std::mt19937 random(11);
  set_fen(START_FEN);
  random_game(tree(), SIDE_RED, 200, random, [&](int side) {
    std::vector<Move> generated = captures_of(tree(), side);
    const std::vector<Move> quiet = quiet_of(tree(), side);
    generated.insert(generated.end(), quiet.begin(), quiet.end());
    const int sign = side == SIDE_RED ? 1 : -1;
    for (int from = 0; from < BOARD_SQUARES; ++from) {
      const int piece = sign * tree()->board[from];
      if (piece <= 0) continue;
      for (int to = 0; to < BOARD_SQUARES; ++to) {
        const int captured = -sign * tree()->board[to];
        if (captured < 0) continue;
        const Move m = make_move_word(from, to, piece, captured);
        const bool listed = std::find(generated.begin(), generated.end(), m) != generated.end();
        ASSERT_EQ(move_is_pseudo_legal(tree(), side, m), listed && captured != KING ? 1 : 0)
            << move_to_iccs(m);
      }
    }
  });
}

TEST_F(MovegenTest, PseudoLegalTestRefusesStaleAndForeignMoves) {
  set_fen("4k4/9/1n7/9/9/1p7/9/1C7/9/3K5 w");
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, make_move_word(12, 17, CANNON, KNIGHT)), 1);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, make_move_word(12, 17, CANNON, ROOK)), 0);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_BLACK, make_move_word(12, 13, CANNON, 0)), 0);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, make_move_word(12, 13, ROOK, 0)), 0);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, NO_MOVE), 0);
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, make_move_word(12, 99, CANNON, 0)), 0);
  // A rook facing the king may not take it, whatever the generator lists.
  FenPosition position{};
  ASSERT_EQ(parse_fen("4k4/9/9/9/9/9/9/9/4R4/3K5 w", &position), nullptr);
  ASSERT_EQ(engine().set_board(position.board), 1);
  sync_worker();
  EXPECT_EQ(move_is_pseudo_legal(tree(), SIDE_RED, make_move_word(41, 49, ROOK, KING)), 0);
}

}  // namespace
