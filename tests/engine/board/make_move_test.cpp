#include "engine/board/make_move.h"

#include <cstring>
#include <memory>
#include <random>

#include "engine/board/tables.h"
#include "engine/engine_fixture.h"
#include "random_play.h"

namespace {

class MakeMoveTest : public EngineTest {};

// The position fields: everything make/unmake and derive_position keep.
struct PositionFields {
  uint8_t square_piece[BOARD_SQUARES];
  uint8_t piece_square[PIECE_INDICES];
  SquareSet pawns[2];
  int rank_occupancy[RANKS];
  int file_occupancy[FILES];
  int material;
  uint64_t hash_key, structure_key;
  int8_t board[BOARD_SQUARES];
  uint8_t king_square[2];
  int major_weight[2];
};

PositionFields fields_of(const Position* t) {
  PositionFields f;
  std::memset(&f, 0, sizeof f);
  std::memcpy(f.square_piece, t->square_piece, sizeof f.square_piece);
  std::memcpy(f.piece_square, t->piece_square, sizeof f.piece_square);
  std::memcpy(f.pawns, t->pawns, sizeof f.pawns);
  std::memcpy(f.rank_occupancy, t->rank_occupancy, sizeof f.rank_occupancy);
  std::memcpy(f.file_occupancy, t->file_occupancy, sizeof f.file_occupancy);
  f.material = t->material;
  f.hash_key = t->hash_key;
  f.structure_key = t->structure_key;
  std::memcpy(f.board, t->board, sizeof f.board);
  std::memcpy(f.king_square, t->king_square, sizeof f.king_square);
  std::memcpy(f.major_weight, t->major_weight, sizeof f.major_weight);
  return f;
}

bool same(const PositionFields& a, const PositionFields& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The fields that do not depend on which index each piece got.
PositionFields without_indices(PositionFields f) {
  std::memset(f.square_piece, 0, sizeof f.square_piece);
  std::memset(f.piece_square, 0, sizeof f.piece_square);
  return f;
}

// The fields derived from scratch for the tree's board (indices left out: a set-up numbers the
// pieces in square order, a game keeps the numbers they had).
PositionFields derived(const Position* t) {
  auto scratch = std::make_unique<Position>();
  std::memcpy(scratch->board, t->board, sizeof scratch->board);
  derive_position(scratch.get());
  return without_indices(fields_of(scratch.get()));
}

// The piece list and the index board describe each other and the signed board.
bool indices_agree(const Position* t) {
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int i = t->square_piece[s];
    if (index_code[i] != t->board[s] || (i != 0 && t->piece_square[i] != s)) return false;
  }
  for (int i = 1; i < PIECE_INDICES; ++i) {
    const int s = t->piece_square[i];
    if (s != NO_SQUARE && t->square_piece[s] != i) return false;
  }
  return true;
}

TEST_F(MakeMoveTest, SetUpGivesFixedIndicesAndBalancedMaterial) {
  const Position* t = tree();
  EXPECT_EQ(t->piece_square[17], 40);
  EXPECT_EQ(t->piece_square[1], 49);
  EXPECT_EQ(t->piece_square[18], 0);  // the square scanned first gets the lower index
  EXPECT_EQ(t->piece_square[19], 80);
  EXPECT_EQ(t->piece_square[20], 10);
  EXPECT_EQ(t->piece_square[12], 6);
  EXPECT_EQ(t->square_piece[49], 1);
  EXPECT_EQ(t->king_square[0], 40);  // Red first
  EXPECT_EQ(t->king_square[1], 49);
  EXPECT_EQ(t->material, 0);
  EXPECT_EQ(t->major_weight[0], 8);
  EXPECT_EQ(t->major_weight[1], 8);
  EXPECT_EQ(worker()->stack.move_list_end[1], worker()->stack.move_list);
  EXPECT_EQ(t->repetition_index, 0);
}

TEST_F(MakeMoveTest, MakeThenUnmakeRestoresEveryFieldAlongRandomGames) {
  std::mt19937 random(3);
  for (int game = 0; game < 6; ++game) {
    set_fen(START_FEN);
    random_game(tree(), game % 2, 300, random, [&](int side) {
      const PositionFields before = fields_of(tree());
      Move moves[MAX_MOVES];
      Move* end = generate_captures(tree(), 1, side, moves);
      end = generate_quiet_moves(tree(), 1, side, end);
      for (const Move* m = moves; m != end; ++m) {
        make_move(tree(), 1, *m, side);
        unmake_move(tree(), 1, *m, side);
        ASSERT_TRUE(same(fields_of(tree()), before)) << move_to_iccs(*m);
      }
    });
  }
}

TEST_F(MakeMoveTest, IncrementalFieldsEqualThoseDerivedFromScratch) {
  std::mt19937 random(5);
  for (int game = 0; game < 8; ++game) {
    // A long game played with make_move_both, then a search line below it.
    set_fen(START_FEN);
    random_game(tree(), game % 2, 250, random, [&](int) {
      ASSERT_TRUE(same(without_indices(fields_of(tree())), derived(tree())));
      ASSERT_TRUE(indices_agree(tree()));
    });
    random_line(tree(), game % 2, MAX_PLY - 2, random, [&](int, int) {
      ASSERT_TRUE(same(without_indices(fields_of(tree())), derived(tree())));
      ASSERT_TRUE(indices_agree(tree()));
    });
  }
}

TEST_F(MakeMoveTest, CountsAndKeysFollowTheKindOfMove) {
  std::mt19937 random(9);
  set_fen(START_FEN);
  Move line[MAX_PLY];
  const int played = random_line(
      tree(), SIDE_RED, MAX_PLY - 2, random, [](int, int) {}, line);
  for (int ply = 1; ply <= played; ++ply) {
    const Move m = line[ply];
    // The undo record of the next ply holds the position after this ply's move.
    const MoveUndo* next = ply == played ? nullptr : &tree()->undo[ply + 1];
    const int count = next ? next->reversible_count : tree()->reversible_count;
    EXPECT_EQ(count, move_is_capture(m) ? 0 : tree()->undo[ply].reversible_count + 1);
    const bool structural = move_piece(m) == KING || move_piece(m) >= ADVISOR ||
                            move_captured(m) == ADVISOR || move_captured(m) == ELEPHANT ||
                            move_captured(m) == PAWN;
    const uint64_t after = next ? next->structure_key : tree()->structure_key;
    EXPECT_EQ(after != tree()->undo[ply].structure_key, structural) << move_to_iccs(m);
  }
}

TEST_F(MakeMoveTest, CapturesChangeMaterialAndWeightsTowardTheCapturer) {
  // Red rook a0 takes the Black rook on a9.
  set_fen("r2k5/9/9/9/9/9/9/9/1c7/RN2K4 w");
  const Move rook_takes = find_move(tree(), SIDE_RED, "a0a9");
  ASSERT_EQ(move_captured(rook_takes), ROOK);
  make_move(tree(), 1, rook_takes, SIDE_RED);
  EXPECT_EQ(tree()->material, 1000);      // Red rook and knight against a cannon
  EXPECT_EQ(tree()->major_weight[0], 3);  // Red: rook and knight
  EXPECT_EQ(tree()->major_weight[1], 1);  // Black: the cannon
  EXPECT_EQ(tree()->piece_square[2], NO_SQUARE);
  EXPECT_EQ(tree()->undo[1].captured_index, 2);
  unmake_move(tree(), 1, rook_takes, SIDE_RED);
  EXPECT_EQ(tree()->material, 0);
  EXPECT_EQ(tree()->board[9], -ROOK);
}

TEST_F(MakeMoveTest, ExtraPiecesAreLeftOutByDerivePosition) {
  // A third Red rook and a sixth Red pawn: the engine has no index for them.
  auto t = std::make_unique<Position>();
  std::memcpy(t->board, initial_position, BOARD_SQUARES);
  t->board[21] = ROOK;
  t->board[55] = PAWN;
  t->board[58] = 12;  // no such piece
  derive_position(t.get());
  EXPECT_EQ(t->board[21], ROOK);  // scanned before the rook on 80
  EXPECT_EQ(t->board[80], 0);
  EXPECT_EQ(t->board[55], PAWN);  // ... and the pawn before the one on 83
  EXPECT_EQ(t->board[83], 0);
  EXPECT_EQ(t->board[58], 0);
  EXPECT_TRUE(same(without_indices(fields_of(t.get())), derived(t.get())));
  EXPECT_TRUE(indices_agree(t.get()));
  EXPECT_EQ(t->major_weight[0], 8);
}

}  // namespace
