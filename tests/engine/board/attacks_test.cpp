/*
 * Tests the attack and legality queries on boards that the EngineTest fixture sets up from FEN.
 * square_attacked covers one side's moving pieces but not the king, and square_attacked_by_any
 * adds the king, advisors and elephants. The rest covers the facing-kings rule, move_is_legal,
 * gives_check and knight_reach. Squares are named by file letter and rank digit and turned into
 * board numbers by square_of.
 */
#include "engine/board/attacks.h"

#include "engine/board/make_move.h"
#include "engine/engine_fixture.h"

namespace {

class AttacksTest : public EngineTest {};

// Ten ranks to a file: e2 is 4 × 10 + 2 = 42 and h2 is 72, the same numbers the ICCS test in the
// FEN tests uses.
int square_of(const char* name) {
  return (name[0] - 'a') * 10 + (name[1] - '0');
}

TEST_F(AttacksTest, WhichSquaresAPieceAttacks) {
  struct Case {
    const char* fen;
    const char* square;
    int side;
    int attacked;
    const char* why;
  };
  // Along a cannon's line the points after one screen of either colour are attacked up to and
  // including the next piece, but none before the screen and none past that piece; a pawn attacks
  // sideways only after crossing the river.
  const Case cases[] = {
      {"3k5/9/9/9/9/9/9/1R2p4/9/4K4 w", "e2", SIDE_RED, 1, "rook along the rank"},
      {"3k5/9/9/9/9/9/9/1R1pp4/9/4K4 w", "e2", SIDE_RED, 0, "rook stops at the first piece"},
      {"3k5/9/9/9/9/9/9/1C1pp4/9/4K4 w", "e2", SIDE_RED, 1, "cannon over an enemy screen"},
      {"3k5/9/9/9/9/9/9/1Cp1p4/9/4K4 w", "d2", SIDE_RED, 1, "empty point past the screen"},
      {"3k5/9/9/9/9/9/9/1Cp1p1p2/9/4K4 w", "g2", SIDE_RED, 0, "past the cannon's target"},
      {"3k5/9/9/9/9/9/9/1C1A5/9/4K4 w", "f2", SIDE_RED, 1, "cannon over an own screen"},
      {"3k5/9/9/9/9/9/9/1CpA5/9/4K4 w", "e2", SIDE_RED, 0, "cannon behind two screens"},
      {"3k5/9/9/9/9/9/9/1C7/9/4K4 w", "c2", SIDE_RED, 0, "cannon with no screen"},
      {"3k5/9/9/9/9/9/9/2N6/9/4K4 w", "d4", SIDE_RED, 1, "knight with a free leg"},
      {"3k5/9/9/9/9/9/2p6/2N6/9/4K4 w", "d4", SIDE_RED, 0, "knight leg occupied"},
      {"3k5/9/9/9/9/2P6/9/9/9/4K4 w", "c5", SIDE_RED, 1, "pawn ahead at home"},
      {"3k5/9/9/9/9/2P6/9/9/9/4K4 w", "d4", SIDE_RED, 0, "pawn not sideways at home"},
      {"3k5/9/9/9/2P6/9/9/9/9/4K4 w", "d5", SIDE_RED, 1, "pawn sideways across the river"},
      {"3k5/9/9/9/2P6/9/9/9/9/4K4 w", "c4", SIDE_RED, 0, "pawn never backward"},
      {"3k5/9/9/9/9/9/9/9/9/4K4 w", "e1", SIDE_RED, 0, "a king is not looked at"},
      {"3k5/9/9/9/9/2p6/9/9/9/4K4 w", "c3", SIDE_BLACK, 1, "Black pawn across the river"},
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    EXPECT_EQ(square_attacked(tree(), square_of(c.square), c.side), c.attacked) << c.why;
  }
}

TEST_F(AttacksTest, AttackedByAnyAlsoSeesKingsAdvisorsAndElephants) {
  struct Case {
    const char* fen;
    const char* square;
    int by_any;
  };
  const Case cases[] = {
      {"3k5/9/9/9/9/9/9/9/9/4K4 w", "e1", 1},    // the king's step
      {"3k5/9/9/9/9/9/9/9/4A4/5K3 w", "f2", 1},  // advisor's diagonal
      {"3k5/9/9/9/9/9/9/9/4A4/5K3 w", "e2", 0},
      {"3k5/9/9/9/9/9/9/9/9/2B1K4 w", "e2", 1},    // elephant, eye free
      {"3k5/9/9/9/9/9/9/9/3p5/2B1K4 w", "e2", 0},  // elephant eye blocked
  };
  // square_attacked_by_any sees the king, advisor and elephant steps, while square_attacked must
  // still give 0 for every one of these squares.
  for (const Case& c : cases) {
    set_fen(c.fen);
    EXPECT_EQ(square_attacked_by_any(tree(), square_of(c.square), SIDE_RED), c.by_any) << c.fen;
    EXPECT_EQ(square_attacked(tree(), square_of(c.square), SIDE_RED), 0) << c.fen;
  }
}

TEST_F(AttacksTest, KingsFaceOnlyOnAnOpenFile) {
  set_fen("4k4/9/9/9/9/9/9/9/9/3K5 w");
  EXPECT_EQ(kings_facing(tree()), 0);  // different files
  const Move step = find_move(tree(), SIDE_RED, "d0e0");
  // make_move at ply 1 puts both kings on the open e-file; the facing is found and move_was_legal
  // refuses the move.
  make_move(tree(), 1, step, SIDE_RED);
  EXPECT_EQ(kings_facing(tree()), 1);
  EXPECT_EQ(move_was_legal(tree(), SIDE_RED), 0);
  unmake_move(tree(), 1, step, SIDE_RED);
  set_fen("4k4/9/9/9/4p4/9/9/9/9/4K4 w");
  EXPECT_EQ(kings_facing(tree()), 0);  // a piece of either side between
  // On the start position's e-file, pawns stand between the kings, and neither side is in check.
  set_fen(START_FEN);
  EXPECT_EQ(kings_facing(tree()), 0);
  EXPECT_EQ(side_in_check(tree(), SIDE_RED), 0);
  EXPECT_EQ(side_in_check(tree(), SIDE_BLACK), 0);
}

TEST_F(AttacksTest, MoveIsLegalMakesAndTestsTheMove) {
  set_fen("4k4/9/9/9/4N4/9/9/9/9/4K4 w");
  // The knight on e5 is the only piece between the kings on the e-file, so moving it off is
  // refused; the king's step e0e1 keeps the knight between them.
  EXPECT_EQ(move_is_legal(tree(), 0, SIDE_RED, find_move(tree(), SIDE_RED, "e5c6")), 0);
  EXPECT_EQ(move_is_legal(tree(), 0, SIDE_RED, find_move(tree(), SIDE_RED, "e0e1")), 1);
  EXPECT_EQ(move_is_legal(tree(), 0, SIDE_RED, NO_MOVE), 0);
  // A king word from 40 (e0) to 42 (e2), two ranks at once, is refused like NO_MOVE.
  EXPECT_EQ(move_is_legal(tree(), 0, SIDE_RED, make_move_word(40, 42, KING, 0)), 0);
}

TEST_F(AttacksTest, GivesCheckAndKnightReach) {
  set_fen("3k5/9/9/9/9/9/9/9/9/R3K4 w");
  const Move check = find_move(tree(), SIDE_RED, "a0a9");
  make_move(tree(), 1, check, SIDE_RED);
  // After a0a9 the rook checks Black's king on d9 along the empty rank; once it is unmade, there
  // is no check.
  EXPECT_EQ(gives_check(tree(), SIDE_RED), 1);
  unmake_move(tree(), 1, check, SIDE_RED);
  EXPECT_EQ(gives_check(tree(), SIDE_RED), 0);

  set_fen("3k5/9/9/9/9/9/2p6/2N6/9/4K4 w");
  EXPECT_EQ(knight_reach(tree(), square_of("d4"), SIDE_RED), 1);  // the leg is not looked at
  EXPECT_EQ(knight_reach(tree(), square_of("d3"), SIDE_RED), 0);
  EXPECT_EQ(knight_reach(tree(), square_of("d4"), SIDE_BLACK), 0);
}

}  // namespace
