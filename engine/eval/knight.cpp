#include "engine/eval/knight.h"

#include "engine/board/tables.h"
#include "engine/eval/board_questions.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/square_names.h"

namespace {

using namespace squares;

// Enemy pawns that crowd a knight at home, by wing (Red's view; Black's are mirrored).
constexpr SquareSet left_crowd[2] = {square_set({B6, B5, C6, C5, D6, D5}),
                                     square_set({B3, B4, C3, C4, D3, D4})};
constexpr SquareSet right_crowd[2] = {square_set({F6, F5, G6, G5, H6, H5}),
                                      square_set({F3, F4, G3, G4, H3, H4})};

// One side's knights, each on its own and then the pair (Red's view of the rules; Black's are
// the mirror image). Forced inline into the two knight groups, which every evaluation runs: GCC
// keeps it out of line otherwise.
template <int Side>
[[gnu::always_inline]] inline int side_knights(const Position* pos, const EvalWeights& w,
                                               const SquareTable& table,
                                               const SquareTable& leg_table) {
  constexpr int enemy = Side ^ 1;
  constexpr int forward = Side == SIDE_RED ? 1 : -1;
  const int enemy_rook = code_of(ROOK, enemy);
  const int enemy_king = king_of(pos, Side ^ 1);
  const int own_elephant = code_of(ELEPHANT, Side);
  const int first = side_index(BLACK_KNIGHT_INDEX, Side);
  int score = 0;

  for (int index = first; index < first + 2; ++index) {
    const int s = piece_square_of(pos, index);
    if (s == NO_SQUARE) continue;
    const int file = file_of[s];
    const int rank = own_rank<Side>(s);
    score += table[s];

    if (rank == 0) {
      int front = pos->board[s + forward];
      if (front != 0)
        score += front == enemy_rook ? w.knight_home_rook_front[file] : w.knight_home_blocked;
    } else if (rank == 9) {
      int behind = pos->board[s - forward];
      if (behind != 0)
        score += behind == enemy_rook ? w.knight_far_rook_behind : w.knight_far_blocked;
    } else {
      if (file == 0 || file == 8) {
        const int beside = pos->board[file == 0 ? s + 10 : s - 10];
        // The knight on the elephant's wing point next to its elephant is well placed.
        const bool guarded =
            (file == 0
                 ? s == own_square<Side>(A2) && pos->board[own_square<Side>(C0)] == own_elephant
                 : s == own_square<Side>(I2) && pos->board[own_square<Side>(G0)] == own_elephant);
        if (beside == enemy_rook) {
          score += guarded ? w.knight_edge_rook_guarded : w.knight_edge_rook;
        } else if (beside != 0) {
          score += w.knight_edge_blocked;
        }
        if (guarded) score += w.knight_edge_guarded;
      }
      if (rank <= 6 && pos->board[s + forward] != 0) score -= leg_table[s];
      if (rank >= 6 && pos->board[s - forward] != 0) score += w.knight_back_blocked;
    }

    if (rank <= 2) {
      const SquareSet& enemy_pawns = pos->pawns[enemy];
      const int enemy_pawn = code_of(PAWN, enemy);
      if (file <= 3 && square_sets_meet(enemy_pawns, left_crowd[Side])) {
        score += s == own_square<Side>(A1) && pos->board[own_square<Side>(C3)] == enemy_pawn
                     ? w.knight_crowded_corner
                     : w.knight_crowded;
      }
      if (file >= 5 && square_sets_meet(enemy_pawns, right_crowd[Side])) {
        score += s == own_square<Side>(I1) && pos->board[own_square<Side>(G3)] == enemy_pawn
                     ? w.knight_crowded_corner
                     : w.knight_crowded;
      }
    }

    // Our knight stands in the way of a check by an enemy piece behind it.
    const int leg = knight_leg[s][enemy_king];
    if (leg != NO_SQUARE) {
      const int blocker = pos->board[leg];
      if (blocker == enemy_rook) score += w.knight_blocks_rook_check;
      if (blocker == code_of(CANNON, enemy) || blocker == code_of(KNIGHT, enemy))
        score += w.knight_blocks_check;
    }
  }

  const int a = piece_square_of(pos, first);
  const int b = piece_square_of(pos, first + 1);
  if (a != NO_SQUARE && b != NO_SQUARE) {
    const int leg_ab = knight_leg[a][b];
    if (leg_ab != NO_SQUARE && pos->board[leg_ab] == 0 && pos->board[knight_leg[b][a]] == 0) {
      score +=
          own_rank<Side>(a) <= 1 || own_rank<Side>(b) <= 1 ? w.knight_pair_home : w.knight_pair;
    }
  }
  return score;
}

bool rook_on_file(const Position* pos, int side, int file) {
  const int first = side_index(BLACK_ROOK_INDEX, side);
  for (int index = first; index < first + 2; ++index) {
    int s = piece_square_of(pos, index);
    if (s != NO_SQUARE && file_of[s] == file) return true;
  }
  return false;
}

// A knight on the central file just in front of its king, with an enemy rook or cannon on the
// file: the knight cannot move without exposing the king.
int central_pins(const Position* pos, const EvalWeights& w, const StructureEntry& structure) {
  int score = 0;
  const int black_king = pos->king_square[1];
  const int red_king = pos->king_square[0];
  if (pos->board[E8] == -KNIGHT && black_king == E9) {
    if (down_code(pos, E8, 0) == ROOK) {
      score -=
          structure.black_advisors == 0 ? w.pinned_knight_rook_no_defender : w.pinned_knight_rook;
    } else if (down_code(pos, E8, 1) == CANNON) {
      score -= rook_on_file(pos, SIDE_RED, 3) || rook_on_file(pos, SIDE_RED, 5)
                   ? w.pinned_knight_cannon_rook_beside
                   : w.pinned_knight_cannon;
    }
    if (pos->board[D8] == ROOK || pos->board[F8] == ROOK) score -= w.pinned_knight_rook_near;
  }
  if (pos->board[E1] == KNIGHT && red_king == E0) {
    if (up_code(pos, E1, 0) == -ROOK) {
      score += structure.red_eye == 0 ? w.pinned_knight_rook_no_defender : w.pinned_knight_rook;
    } else if (up_code(pos, E1, 1) == -CANNON) {
      score += rook_on_file(pos, SIDE_BLACK, 3) || rook_on_file(pos, SIDE_BLACK, 5)
                   ? w.pinned_knight_cannon_rook_beside
                   : w.pinned_knight_cannon;
    }
    if (pos->board[D1] == -ROOK || pos->board[F1] == -ROOK) score += w.pinned_knight_rook_near;
  }
  return score;
}

// In the endgame a knight alone between the two kings is tied to the file.
int knight_between_kings(const Position* pos, const EvalWeights& w) {
  const int red_king = pos->king_square[0];
  if (up_square(pos, red_king, 1) != pos->king_square[1]) return 0;
  const int between = up_code(pos, red_king, 0);
  if (between == KNIGHT) return w.knight_between_kings;
  if (between == -KNIGHT) return -w.knight_between_kings;
  return 0;
}

}  // namespace

int evaluate_knights(const Position* pos, const StructureEntry& structure, const EvalWeights& w) {
  return side_knights<SIDE_RED>(pos, w, w.red_knight_middle, w.red_knight_leg) -
         side_knights<SIDE_BLACK>(pos, w, w.black_knight_middle, w.black_knight_leg) +
         central_pins(pos, w, structure);
}

int evaluate_knights_end(const Position* pos, const StructureEntry& structure,
                         const EvalWeights& w) {
  return side_knights<SIDE_RED>(pos, w, w.red_knight_end, w.red_knight_leg) -
         side_knights<SIDE_BLACK>(pos, w, w.black_knight_end, w.black_knight_leg) +
         knight_between_kings(pos, w) + central_pins(pos, w, structure);
}
