// The move selector: every move exactly once, in its phases, whatever the table and the killers
// suggest; evasions only when legal; history and killers fed by cutoffs.
#include "engine/search/move_order.h"

#include <algorithm>
#include <vector>

#include "engine/search/see.h"
#include "search_fixture.h"

namespace {

constexpr int PLY = 3;

const char* const ordering_positions[] = {
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w",
    "2bakab2/9/1cn3n2/p1r1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB2 b",
    "3akab2/9/4b4/p3p3p/2n3p2/9/P1c1P3P/4C4/4A4/2BAK1B2 w",
    "5k3/9/9/9/9/3pp4/9/9/4R4/3K5 w",
};

class MoveOrderTest : public SearchTest {
 protected:
  std::vector<Move> generated(int side) {
    Move moves[MAX_MOVES];
    Move* end = generate_captures(tree(), PLY, side, moves);
    end = generate_quiet_moves(tree(), PLY, side, end);
    return std::vector<Move>(moves, end);
  }
  // Hands out every move; returns them with their phase codes.
  std::vector<std::pair<Move, int>> hand_out(int side) {
    worker()->stack.move_list_end[PLY] = worker()->stack.move_list;
    worker()->stack.next_status[PLY].phase = PHASE_HASH_MOVE;
    std::vector<std::pair<Move, int>> out;
    while (const int phase = select_next_move(worker(), PLY, side)) {
      out.emplace_back(worker()->stack.current_move[PLY], phase);
      if (out.size() > 500) break;
    }
    return out;
  }
};

TEST_F(MoveOrderTest, EveryMoveOnceInPhaseOrderWhateverTheSuggestions) {
  for (const char* fen : ordering_positions) {
    const int side = fresh(fen);
    const std::vector<Move> all = generated(side);
    const Move capture = *std::find_if(all.begin(), all.end(), move_is_capture);
    const Move quiet = all.back();
    const Move foreign = find_move(tree(), side ^ 1, "a0a1") | 1;  // not a move of this side
    struct Suggestion {
      Move hash, killer0, killer1;
    };
    // Killers are quiet moves (captures are not recorded), here or from a sibling position.
    const Move other_quiet = all[all.size() / 2 + 1];
    ASSERT_FALSE(move_is_capture(other_quiet));
    const Suggestion suggestions[] = {
        {NO_MOVE, NO_MOVE, NO_MOVE},   {capture, quiet, NO_MOVE},       {quiet, quiet, other_quiet},
        {quiet, other_quiet, foreign}, {foreign, foreign, other_quiet},
    };
    for (const Suggestion& s : suggestions) {
      worker()->stack.hash_move[PLY] = s.hash;
      worker()->stack.killers[PLY][0] = s.killer0;
      worker()->stack.killers[PLY][1] = s.killer1;
      for (size_t i = 0; i < all.size(); i += 3)
        worker()->stack.history[side][all[i] & FROM_TO_MASK] = static_cast<int>(i * 37 % 11);
      const auto out = hand_out(side);

      std::vector<Move> moves;
      for (const auto& [move, phase] : out) moves.push_back(move);
      std::vector<Move> sorted_out = moves, sorted_all = all;
      std::sort(sorted_out.begin(), sorted_out.end());
      std::sort(sorted_all.begin(), sorted_all.end());
      EXPECT_EQ(sorted_out, sorted_all) << fen << ": a move is missing or handed out twice";
      for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i - 1].second, out[i].second) << fen << " at " << i;

      // The good captures come by gain, the best history move before the others.
      int last_key = 1 << 30;
      for (const auto& [move, phase] : out) {
        if (phase != PHASE_GOOD_CAPTURE) continue;
        const int victim = piece_value[move_captured(move)], mover = piece_value[move_piece(move)];
        const int key = mover < victim
                            ? victim - mover
                            : static_exchange(tree(), move_from(move), move_to(move), side);
        EXPECT_GE(key, 0);
        EXPECT_LE(key, last_key);
        last_key = key;
      }
      if (s.hash == capture || s.hash == quiet) {
        EXPECT_EQ(out.front().first, s.hash);
      }
    }
  }
}

TEST_F(MoveOrderTest, PawnTakingARookComesFirstAndADefendedPawnLast) {
  // Red's pawn can take a rook; Red's rook can take a pawn defended by a pawn.
  const int side = fresh("4k4/9/9/9/9/r2pp4/P8/9/4R4/3K5 w");
  const Move pawn_takes_rook = find_move(tree(), side, "a3a4");
  const Move rook_takes_pawn = find_move(tree(), side, "e1e4");
  worker()->stack.hash_move[PLY] = NO_MOVE;
  const auto out = hand_out(side);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), std::make_pair(pawn_takes_rook, PHASE_GOOD_CAPTURE));
  const auto late = std::find_if(out.begin(), out.end(),
                                 [&](const auto& entry) { return entry.first == rook_takes_pawn; });
  ASSERT_NE(late, out.end());
  EXPECT_EQ(late->second, PHASE_REST);
  // Within the rest, the losing capture comes before the quiet moves.
  EXPECT_EQ(std::find_if(out.begin(), out.end(),
                         [](const auto& entry) { return entry.second == PHASE_REST; }),
            late);
}

TEST_F(MoveOrderTest, EvasionsAreTheLegalRepliesOnly) {
  // Black's rook checks along the file; Red can block, capture or step aside.
  const int side = fresh("3k5/9/9/9/4r4/9/9/2N6/9/3AK4 w");
  std::vector<Move> legal(MAX_MOVES);
  legal.resize(legal_moves(tree(), side, legal.data()));
  worker()->stack.move_list_end[PLY] = worker()->stack.move_list;
  worker()->stack.next_status[PLY].phase = PHASE_HASH_MOVE;
  std::vector<Move> out;
  while (select_next_evasion(worker(), PLY, side)) out.push_back(worker()->stack.current_move[PLY]);
  std::sort(out.begin(), out.end());
  std::sort(legal.begin(), legal.end());
  EXPECT_EQ(out, legal);
  EXPECT_EQ(worker()->stack.move_list_end[PLY + 1] - worker()->stack.move_list_end[PLY],
            static_cast<long>(legal.size()));
}

TEST_F(MoveOrderTest, CutoffsFeedHistoryAndKillersButNotForCaptures) {
  const int side = fresh(ordering_positions[0]);
  const std::vector<Move> all = generated(side);
  const Move capture = *std::find_if(all.begin(), all.end(), move_is_capture);
  const Move a = all[all.size() - 1], b = all[all.size() - 2];
  clear_history(&worker()->stack);
  record_cutoff(&worker()->stack, PLY, 120, side, a);
  record_cutoff(&worker()->stack, PLY, 60, side, a);
  EXPECT_EQ(worker()->stack.history[side][a & FROM_TO_MASK], 120 * 120 + 60 * 60);
  EXPECT_EQ(worker()->stack.killers[PLY][0], a);
  EXPECT_EQ(worker()->stack.killers[PLY][1], NO_MOVE);  // the same move does not fill both slots
  record_cutoff(&worker()->stack, PLY, 60, side, b);
  EXPECT_EQ(worker()->stack.killers[PLY][0], b);
  EXPECT_EQ(worker()->stack.killers[PLY][1], a);
  record_cutoff(&worker()->stack, PLY, 60, side, capture);
  EXPECT_EQ(worker()->stack.killers[PLY][0], b);
  EXPECT_EQ(worker()->stack.history[side][capture & FROM_TO_MASK], 0);
}

}  // namespace
