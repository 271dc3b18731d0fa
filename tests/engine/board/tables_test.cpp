/*
 * Checks the precomputed move tables and the hash-key stream against hand-worked squares. Squares
 * are numbered file times ten plus rank, so 40 is file 4 rank 0 and 49 is file 4 rank 9. Square
 * lists end at NO_SQUARE; line tables hold offsets from a file or rank base and end at LINE_NONE;
 * occupancy words carry one bit per rank or file. The key test replays a fresh RandomStream in the
 * same order the key tables were filled.
 */
#include "engine/board/tables.h"

#include <vector>

#include "engine/board/keys.h"
#include "engine/engine_fixture.h"

namespace {

// Copies a NO_SQUARE-terminated square list, leaving the terminator out.
std::vector<int> list_of(const uint8_t* list) {
  std::vector<int> squares;
  for (; *list != NO_SQUARE; ++list) squares.push_back(*list);
  return squares;
}

// Line lists store offsets along the line, so each one is added to the line's base square.
std::vector<int> quiet_squares(const LineEntry& entry, int base) {
  std::vector<int> squares;
  for (const uint8_t* p = line_lists + entry.quiet; *p != LINE_NONE; ++p)
    squares.push_back(base + *p);
  return squares;
}

class TablesTest : public EngineTest {};

TEST_F(TablesTest, RandomGeneratorStartsFromTheSeedTable) {
  EXPECT_EQ(RandomStream().next32(), 60494271u);  // 2393861397 + 1961600170 modulo 2^32
  RandomStream halves;
  // The 64-bit draw puts the first 32-bit draw in its low half and the second in its high half.
  const uint64_t low = halves.next32(), high = halves.next32();
  EXPECT_EQ(RandomStream().next64(), low | high << 32);
}

TEST_F(TablesTest, KeysAreDrawnSquareBySquareInTheFixedPieceOrder) {
  // The opening-book files depend on exactly this order.
  const int order[14] = {7, -7, 3, -3, 4, -4, 5, -5, 2, -2, 6, -6, 1, -1};
  // A fresh stream replays the draws: square by square, one key per code in the order above, then
  // the Black and the Red side keys.
  RandomStream stream;
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    for (int code : order) {
      ASSERT_EQ(piece_key(code, s), stream.next64()) << "code " << code << " square " << s;
    }
  }
  EXPECT_EQ(key_tables.side[SIDE_BLACK], stream.next64());
  EXPECT_EQ(key_tables.side[SIDE_RED], stream.next64());
  // The book's draws go on from there.
  RandomStream after = stream_after_keys();
  EXPECT_EQ(after.next64(), stream.next64());
  // Structure keys copy a pawn's piece key and give a rook zero.
  EXPECT_EQ(structure_piece_key(-PAWN, 33), piece_key(-PAWN, 33));
  EXPECT_EQ(structure_piece_key(ROOK, 33), 0u);
}

TEST_F(TablesTest, KnightListOfTheCornerSquare) {
  // From the corner the four targets come in this order. Each jump's leg is the square one step
  // from the corner toward it, and 11, which is no knight target, has no leg.
  EXPECT_EQ(list_of(knight_moves[0]), (std::vector<int>{10, 21, 1, 12}));
  EXPECT_EQ(knight_leg[0][21], 10);
  EXPECT_EQ(knight_leg[0][12], 1);
  EXPECT_EQ(knight_leg[0][11], NO_SQUARE);
  EXPECT_EQ(knight_leg[NO_SQUARE][21], NO_SQUARE);  // a captured knight reaches nothing
}

TEST_F(TablesTest, RookQuietListsOnAnEmptyLine) {
  // Only the rook's own bit is set, so it reaches every other square of the file, listed outward
  // from 40.
  const LineEntry& file = file_line(40, 1 << 0);
  EXPECT_EQ(quiet_squares(file, file_base(40)),
            (std::vector<int>{41, 42, 43, 44, 45, 46, 47, 48, 49}));
  const LineEntry& rank = rank_line(40, 1 << 4);
  // Along a rank the lower files come first, walking away from the rook, then the higher files.
  EXPECT_EQ(quiet_squares(rank, rank_base(40)), (std::vector<int>{30, 20, 10, 0, 50, 60, 70, 80}));
  // Nothing lies below rank 0, so the nearest blocker downward maps to no square.
  EXPECT_EQ(line_square(file_base(40), file.nearest[0]), NO_SQUARE);
}

TEST_F(TablesTest, BlockersAndCannonTargetsOnAFile) {
  // Square 44 (file 4, rank 4) with pieces on ranks 0, 2, 4, 7 and 9.
  const int word = 1 << 0 | 1 << 2 | 1 << 4 | 1 << 7 | 1 << 9;
  // Below 44 the first piece is on rank 2 and the second on rank 0; above it, rank 7 then rank 9.
  // The distances count steps to the first blocker.
  const LineEntry& e = file_line(44, word);
  const int base = file_base(44);
  EXPECT_EQ(line_square(base, e.nearest[0]), 42);
  EXPECT_EQ(line_square(base, e.nearest[1]), 47);
  EXPECT_EQ(e.distance[0], 2);
  EXPECT_EQ(e.distance[1], 3);
  EXPECT_EQ(line_square(base, e.second[0]), 40);
  EXPECT_EQ(line_square(base, e.second[1]), 49);
  EXPECT_EQ(quiet_squares(e, base), (std::vector<int>{43, 45, 46}));
  // The rook mask holds the empty squares plus both first blockers. The cannon mask holds the same
  // empty squares with the second blockers instead.
  const LineReach& reach = file_reach[4][word];
  EXPECT_EQ(reach.rook, 1 << 2 | 1 << 3 | 1 << 5 | 1 << 6 | 1 << 7);
  EXPECT_EQ(reach.cannon, 1 << 0 | 1 << 3 | 1 << 5 | 1 << 6 | 1 << 9);
}

TEST_F(TablesTest, PawnStepsAndAttackers) {
  // Red pawns step toward higher ranks. Before the river they only go forward; after it they also
  // go sideways, and on rank 9 they go only sideways.
  EXPECT_EQ(list_of(pawn_moves[SIDE_RED][23]), (std::vector<int>{24}));
  EXPECT_EQ(list_of(pawn_moves[SIDE_RED][35]), (std::vector<int>{36, 25, 45}));
  EXPECT_EQ(list_of(pawn_moves[SIDE_RED][39]), (std::vector<int>{29, 49}));  // last rank
  EXPECT_EQ(list_of(pawn_moves[SIDE_BLACK][26]), (std::vector<int>{25}));
  EXPECT_EQ(list_of(pawn_moves[SIDE_BLACK][34]), (std::vector<int>{33, 24, 44}));
  EXPECT_EQ(list_of(pawn_moves[SIDE_RED][13]), (std::vector<int>{}));  // odd file, own half
  // Attacker sets are the reverse lookup: the squares from which a Red pawn reaches the given
  // square.
  EXPECT_TRUE(square_set_has(pawn_attacker_set[SIDE_RED][45], 44));
  EXPECT_TRUE(square_set_has(pawn_attacker_set[SIDE_RED][45], 35));
  EXPECT_FALSE(square_set_has(pawn_attacker_set[SIDE_RED][45], 46));  // never backward
  EXPECT_FALSE(square_set_has(pawn_attacker_set[SIDE_RED][44], 34));  // not sideways at home
}

TEST_F(TablesTest, PalaceAndElephantSteps) {
  // Advisors move diagonally inside the palace; from the corner 52 the only move is back to the
  // centre 41.
  EXPECT_EQ(list_of(advisor_moves[41]), (std::vector<int>{52, 32, 50, 30}));
  EXPECT_EQ(list_of(advisor_moves[42 + 10]), (std::vector<int>{41}));
  EXPECT_EQ(list_of(king_moves[41]), (std::vector<int>{31, 40, 51, 42}));
  EXPECT_EQ(list_of(king_moves[49]), (std::vector<int>{39, 48, 59}));
  // (eye, target) pairs; an elephant never crosses the river.
  EXPECT_EQ(list_of(elephant_moves[24]), (std::vector<int>{13, 2, 33, 42}));
  EXPECT_EQ(list_of(elephant_moves[25]), (std::vector<int>{16, 7, 36, 47}));
  EXPECT_EQ(elephant_eye[24][42], 33);
  EXPECT_EQ(elephant_eye[24][46], NO_SQUARE);
}

TEST_F(TablesTest, BetweenMasks) {
  // The bits mark the ranks strictly between the two squares, in either order; neighbours or
  // squares on different files give 0.
  EXPECT_EQ(between_on_file[40][49], 0x1fe);  // ranks 1 to 8
  EXPECT_EQ(between_on_file[49][40], 0x1fe);
  EXPECT_EQ(between_on_file[40][41], 0);
  EXPECT_EQ(between_on_file[40][59], 0);
  // The same mask along a rank, with the bits marking files.
  EXPECT_EQ(between_on_rank[3][83], 0x0fe);  // files 1 to 7
}

}  // namespace
