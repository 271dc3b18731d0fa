#include "engine/eval/knight.h"

#include "engine/board/tables.h"
#include "engine/eval/board_questions.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/square_names.h"
#include "engine/eval/square_tables.h"

namespace {

using namespace squares;

constexpr SquareTable red_middle_table = from_printed({{
    {60, 55, 65, 70, 65, 70, 65, 55, 60},
    {55, 85, 100, 80, 70, 80, 100, 85, 55},
    {85, 90, 90, 110, 120, 110, 90, 90, 85},
    {60, 100, 85, 110, 95, 110, 85, 100, 60},
    {50, 70, 90, 95, 100, 95, 90, 70, 50},
    {40, 55, 60, 65, 85, 65, 60, 55, 40},
    {15, 25, 45, 40, 65, 40, 45, 25, 15},
    {10, 20, 30, 40, 15, 40, 30, 20, 10},
    {-20, 5, 5, 0, -55, 0, 5, 5, -20},
    {-30, -25, 10, -5, -55, -5, 10, -25, -30},
}});
constexpr SquareTable red_end_table = changed(red_middle_table, {
                                                                    {B6, 90},
                                                                    {H6, 90},
                                                                    {D6, 100},
                                                                    {F6, 100},  // rank 6
                                                                    {C4, 75},
                                                                    {G4, 75},
                                                                    {D4, 80},
                                                                    {F4, 80},
                                                                    {E4, 90},  // rank 4
                                                                    {C3, 50},
                                                                    {G3, 50},
                                                                    {D3, 55},
                                                                    {F3, 55},
                                                                    {E3, 80},  // rank 3
                                                                    {C2, 45},
                                                                    {G2, 45},
                                                                    {D2, 65},
                                                                    {F2, 65},  // rank 2
                                                                });
// Black's knights are not hurt beside their king on the back rank.
constexpr SquareTable black_middle_table = mirrored(red_middle_table, {{D9, 5}, {F9, 5}});
constexpr SquareTable black_end_table = mirrored(red_end_table, {{D9, 5}, {F9, 5}});

// What a knight loses when the point in front of it is taken.
constexpr SquareTable red_leg_blocked = from_printed({{
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {12, 24, 18, 28, 20, 28, 18, 24, 12},
    {8, 12, 22, 16, 24, 16, 22, 12, 8},
    {8, 14, 40, 18, 22, 18, 40, 14, 8},
    {10, 14, 14, 16, 18, 16, 14, 14, 10},
    {20, 16, 24, 12, 12, 12, 24, 16, 20},
    {20, 24, 24, 24, 25, 24, 24, 24, 20},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
}});
constexpr SquareTable black_leg_blocked = mirrored(red_leg_blocked);

// An enemy rook in front of a knight at home: worst on the edge, where the knight cannot escape.
constexpr int back_rank_rook_penalty[FILES] = {200, 200, 50, 50, 50, 50, 50, 200, 200};

// Enemy pawns that crowd a knight at home, by wing (Red's view; Black's are mirrored).
constexpr SquareSet left_crowd[2] = {square_set({B6, B5, C6, C5, D6, D5}),
                                     square_set({B3, B4, C3, C4, D3, D4})};
constexpr SquareSet right_crowd[2] = {square_set({F6, F5, G6, G5, H6, H5}),
                                      square_set({F3, F4, G3, G4, H3, H4})};

// One side's knights, each on its own and then the pair (Red's view of the rules; Black's are
// the mirror image). Forced inline into the two knight groups, which every evaluation runs: GCC
// keeps it out of line otherwise.
template <int Side>
[[gnu::always_inline]] inline int side_knights(const Position* pos, const SquareTable& table,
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
      if (front != 0) score -= front == enemy_rook ? back_rank_rook_penalty[file] : 60;
    } else if (rank == 9) {
      int behind = pos->board[s - forward];
      if (behind != 0) score -= behind == enemy_rook ? 200 : 60;
    } else {
      if (file == 0 || file == 8) {
        const int beside = pos->board[file == 0 ? s + 10 : s - 10];
        // The knight on the elephant's wing point next to its elephant is well placed.
        const bool guarded =
            (file == 0
                 ? s == own_square<Side>(A2) && pos->board[own_square<Side>(C0)] == own_elephant
                 : s == own_square<Side>(I2) && pos->board[own_square<Side>(G0)] == own_elephant);
        if (beside == enemy_rook) {
          score -= guarded ? 40 : 100;
        } else if (beside != 0) {
          score -= 16;
        }
        if (guarded) score += 8;
      }
      if (rank <= 6 && pos->board[s + forward] != 0) score -= leg_table[s];
      if (rank >= 6 && pos->board[s - forward] != 0) score -= 16;
    }

    if (rank <= 2) {
      const SquareSet& enemy_pawns = pos->pawns[enemy];
      const int enemy_pawn = code_of(PAWN, enemy);
      if (file <= 3 && square_sets_meet(enemy_pawns, left_crowd[Side])) {
        score -=
            s == own_square<Side>(A1) && pos->board[own_square<Side>(C3)] == enemy_pawn ? 40 : 20;
      }
      if (file >= 5 && square_sets_meet(enemy_pawns, right_crowd[Side])) {
        score -=
            s == own_square<Side>(I1) && pos->board[own_square<Side>(G3)] == enemy_pawn ? 40 : 20;
      }
    }

    // Our knight stands in the way of a check by an enemy piece behind it.
    const int leg = knight_leg[s][enemy_king];
    if (leg != NO_SQUARE) {
      const int blocker = pos->board[leg];
      if (blocker == enemy_rook) score += 60;
      if (blocker == code_of(CANNON, enemy) || blocker == code_of(KNIGHT, enemy)) score += 100;
    }
  }

  const int a = piece_square_of(pos, first);
  const int b = piece_square_of(pos, first + 1);
  if (a != NO_SQUARE && b != NO_SQUARE) {
    const int leg_ab = knight_leg[a][b];
    if (leg_ab != NO_SQUARE && pos->board[leg_ab] == 0 && pos->board[knight_leg[b][a]] == 0) {
      score += own_rank<Side>(a) <= 1 || own_rank<Side>(b) <= 1 ? 9 : 18;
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
int central_pins(const Position* pos, const StructureEntry& structure) {
  int score = 0;
  const int black_king = pos->king_square[1];
  const int red_king = pos->king_square[0];
  if (pos->board[E8] == -KNIGHT && black_king == E9) {
    if (down_code(pos, E8, 0) == ROOK) {
      score += structure.black_advisors == 0 ? 250 : 100;
    } else if (down_code(pos, E8, 1) == CANNON) {
      score += rook_on_file(pos, SIDE_RED, 3) || rook_on_file(pos, SIDE_RED, 5) ? 415 : 335;
    }
    if (pos->board[D8] == ROOK || pos->board[F8] == ROOK) score += 40;
  }
  if (pos->board[E1] == KNIGHT && red_king == E0) {
    if (up_code(pos, E1, 0) == -ROOK) {
      score -= structure.red_eye == 0 ? 250 : 100;
    } else if (up_code(pos, E1, 1) == -CANNON) {
      score -= rook_on_file(pos, SIDE_BLACK, 3) || rook_on_file(pos, SIDE_BLACK, 5) ? 415 : 335;
    }
    if (pos->board[D1] == -ROOK || pos->board[F1] == -ROOK) score -= 40;
  }
  return score;
}

// In the endgame a knight alone between the two kings is tied to the file.
int knight_between_kings(const Position* pos) {
  const int red_king = pos->king_square[0];
  if (up_square(pos, red_king, 1) != pos->king_square[1]) return 0;
  const int between = up_code(pos, red_king, 0);
  if (between == KNIGHT) return -50;
  if (between == -KNIGHT) return 50;
  return 0;
}

}  // namespace

int evaluate_knights(const Position* pos, const StructureEntry& structure) {
  return side_knights<SIDE_RED>(pos, red_middle_table, red_leg_blocked) -
         side_knights<SIDE_BLACK>(pos, black_middle_table, black_leg_blocked) +
         central_pins(pos, structure);
}

int evaluate_knights_end(const Position* pos, const StructureEntry& structure) {
  return side_knights<SIDE_RED>(pos, red_end_table, red_leg_blocked) -
         side_knights<SIDE_BLACK>(pos, black_end_table, black_leg_blocked) +
         knight_between_kings(pos) + central_pins(pos, structure);
}
