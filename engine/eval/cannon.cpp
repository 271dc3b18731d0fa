#include "engine/eval/cannon.h"

#include "engine/eval/board_questions.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/square_names.h"

namespace {

using namespace squares;

// The rules are written for the attacking side's cannons against the other king. Squares are
// named as for Red attacking; a Black attacker uses their mirror images.
template <int Attacker>
struct View {
  static constexpr int defender = Attacker ^ 1;
  static constexpr int own(int square) {
    return Attacker == SIDE_RED ? square : square + 9 - 2 * rank_of[square];
  }
  // Rank counted from the attacker's back rank: 5-9 is across the river.
  static constexpr int rank(int square) {
    return Attacker == SIDE_RED ? rank_of[square] : 9 - rank_of[square];
  }
  // The code of the n-th occupied square from `square` toward the attacker's back rank, or
  // toward the defender's; 0 when there is none.
  static int back_code(const Position* pos, int square, int n) {
    return Attacker == SIDE_RED ? down_code(pos, square, n) : up_code(pos, square, n);
  }
  static int ahead_code(const Position* pos, int square, int n) {
    return Attacker == SIDE_RED ? up_code(pos, square, n) : down_code(pos, square, n);
  }
  // The point next to `square` toward the attacker's back rank.
  static constexpr int back_step(int square) {
    return Attacker == SIDE_RED ? square - 1 : square + 1;
  }
  static constexpr int mine(int kind) { return code_of(kind, Attacker); }
  static constexpr int theirs(int kind) { return code_of(kind, defender); }
};

template <int Attacker>
int square_of(const Position* pos, int black_index, int i) {
  return piece_square_of(pos, side_index(black_index, Attacker) + i);
}

// The corner areas of the defender's palace wings (left, right), by attacking side.
constexpr SquareSet enemy_corner_area[2][2] = {{area(0, 3, 0, 2), area(5, 8, 0, 2)},
                                               {area(0, 3, 7, 9), area(5, 8, 7, 9)}};

int wing_of_file(int file) {
  return file <= 3 ? -1 : file >= 5 ? 1 : 0;
}

// The ranks and files that hold a knight of either side. Most terms below need a knight on a
// cannon's line; with these bits a cannon whose lines hold none is passed over without reading
// the lines.
struct KnightLines {
  int ranks = 0;  // bit r: a knight stands on rank r
  int files = 0;  // bit f: a knight stands on file f
};

KnightLines knight_lines(const Position* pos) {
  KnightLines lines;
  // A captured knight sets bit 10, which belongs to no rank or file.
  const auto add = [&lines](int square) {
    lines.ranks |= 1 << rank_of[square];
    lines.files |= 1 << file_of[square];
  };
  add(square_of<SIDE_BLACK>(pos, BLACK_KNIGHT_INDEX, 0));
  add(square_of<SIDE_BLACK>(pos, BLACK_KNIGHT_INDEX, 1));
  add(square_of<SIDE_RED>(pos, BLACK_KNIGHT_INDEX, 0));
  add(square_of<SIDE_RED>(pos, BLACK_KNIGHT_INDEX, 1));
  return lines;
}

// The gain of `Attacker` from its cannons' threats (its point of view).
template <int Attacker, bool Endgame>
int cannon_threats(const Position* pos, const EvalWeights& w, const StructureEntry& entry,
                   KnightLines knights) {
  using V = View<Attacker>;
  const int king = king_of(pos, Attacker ^ 1);
  const int corner = Attacker == SIDE_RED ? entry.black_open_corner : entry.red_open_corner;
  int gain = 0;

  // A rook behind the open palace corner.
  bool rook_at_corner = false;
  if (corner != 0 && V::back_code(pos, corner, 0) == V::mine(ROOK)) {
    gain += w.rook_at_open_corner;
    rook_at_corner = true;
  }

  const int cannon1 = square_of<Attacker>(pos, BLACK_CANNON_INDEX, 0);
  const int cannon2 = square_of<Attacker>(pos, BLACK_CANNON_INDEX, 1);
  // A captured cannon stands on no file or rank.
  const bool cannon_on_king_file =
      file_of[cannon1] == file_of[king] || file_of[cannon2] == file_of[king];
  const bool cannon_on_king_rank =
      rank_of[cannon1] == rank_of[king] || rank_of[cannon2] == rank_of[king];

  const bool cannon_behind_two =
      cannon_on_king_file && V::back_code(pos, king, 2) == V::mine(CANNON);

  if (cannon_behind_two && file_of[king] == 4) {
    // The central cannon through two screens.
    const int m1 = V::back_code(pos, king, 0);
    const int m2 = V::back_code(pos, king, 1);
    if (m2 == V::mine(ROOK)) gain += w.central_screen_own_rook;
    if (m2 == V::theirs(ROOK)) gain += w.central_screen_their_rook;
    if (m2 == V::theirs(KNIGHT)) gain += w.central_screen_their_knight;
    if (m2 == V::theirs(CANNON)) gain += w.central_screen_their_cannon;
    const int centre = V::own(E8);
    if (m1 == V::theirs(KNIGHT) && pos->board[centre] != V::theirs(KNIGHT))
      gain += w.central_first_their_knight;
    if (pos->board[centre] == 0) {
      gain += w.central_centre_empty;
    } else {
      gain += w.central_centre_taken;
      if (corner != 0) {
        const int corner_file = file_of[corner];
        const int wing = wing_of_file(corner_file);
        if (rook_at_corner) {
          gain += w.corner_rook;
          const int rook1 = square_of<Attacker>(pos, BLACK_ROOK_INDEX, 0);
          const int rook2 = square_of<Attacker>(pos, BLACK_ROOK_INDEX, 1);
          if (rook1 != NO_SQUARE && rook2 != NO_SQUARE && file_of[rook1] == corner_file &&
              file_of[rook2] == corner_file) {
            gain +=
                Attacker == SIDE_RED && corner == D9 ? w.corner_two_rooks_left : w.corner_two_rooks;
          }
          if (file_of[king_of(pos, Attacker)] == corner_file) gain += w.corner_own_king_file;
          for (int i = 0; i < 2; ++i) {
            const int knight = square_of<Attacker>(pos, BLACK_KNIGHT_INDEX, i);
            if (knight == NO_SQUARE || V::rank(knight) < 5) continue;
            const int knight_wing = wing_of_file(file_of[knight]);
            if (knight_wing == wing) {
              const bool best = corner_file == 3 ? knight == V::own(B8) || knight == V::own(C7)
                                                 : knight == V::own(G7) || knight == V::own(H8);
              gain += best ? w.corner_knight_best : w.corner_knight_wing;
            } else if (knight_wing != 0) {
              gain += w.corner_knight_other_wing;
            }
          }
        } else {
          bool wing_rook = false;
          bool wing_knight = false;
          for (int i = 0; i < 2; ++i) {
            const int rook = square_of<Attacker>(pos, BLACK_ROOK_INDEX, i);
            if (rook != NO_SQUARE && wing_of_file(file_of[rook]) == wing && V::rank(rook) >= 5) {
              wing_rook = true;
            }
            const int knight = square_of<Attacker>(pos, BLACK_KNIGHT_INDEX, i);
            if (knight != NO_SQUARE && wing_of_file(file_of[knight]) == wing &&
                V::rank(knight) >= 5) {
              wing_knight = true;
            }
          }
          const bool rook_behind = V::back_code(pos, corner, 1) == V::mine(ROOK);
          if (Endgame) {
            if (rook_behind || wing_rook) gain += w.corner_end_rook;
          } else if (wing_rook) {
            // A pawn of ours in the enemy corner area of that wing.
            const bool pawn_in_corner = square_sets_meet(
                pos->pawns[Attacker], enemy_corner_area[Attacker][wing < 0 ? 0 : 1]);
            if (wing_knight) {
              gain += pawn_in_corner ? w.corner_wing_knight_pawn : w.corner_wing_knight;
            } else {
              gain += pawn_in_corner ? w.corner_wing_rook_pawn : w.corner_wing_rook;
            }
          } else if (rook_behind) {
            gain += w.corner_rook_behind;
          }
        }
      }
    }
  } else if (cannon_behind_two) {
    // A cannon behind two screens on the king's side file.
    const int m2 = V::back_code(pos, king, 1);
    if (m2 == V::mine(ROOK) && pos->board[V::back_step(king)] != 0) gain += w.side_screen_own_rook;
    if (m2 == V::theirs(ROOK)) gain += w.side_screen_their_rook;
    if (m2 == V::theirs(KNIGHT) || m2 == V::theirs(CANNON)) gain += w.side_screen_minor;
    if (V::back_code(pos, king, 0) == V::theirs(KNIGHT)) gain += w.side_first_their_knight;
  }

  // Cannons along the king's back rank.
  if (cannon_on_king_rank && V::rank(king) == 9) {
    for (int direction = 0; direction < 2; ++direction) {
      auto along = [&](int n) {
        return direction == 0 ? left_code(pos, king, n) : right_code(pos, king, n);
      };
      if (along(2) != V::mine(CANNON)) continue;
      if (along(0) == V::theirs(KNIGHT)) gain += w.back_rank_first_knight;
      const int second = along(1);
      if (second == V::theirs(ROOK)) gain += w.back_rank_their_rook;
      if (second == V::theirs(CANNON) || second == V::theirs(KNIGHT)) gain += w.back_rank_minor;
    }
  }

  // Cannons in line with knights.
  for (int i = 0; i < 2; ++i) {
    const int cannon = square_of<Attacker>(pos, BLACK_CANNON_INDEX, i);
    if (cannon == NO_SQUARE) continue;
    if (knights.ranks >> rank_of[cannon] & 1) {
      for (int direction = 0; direction < 2; ++direction) {
        const int code = direction == 0 ? left_code(pos, cannon, 1) : right_code(pos, cannon, 1);
        if (code == V::mine(KNIGHT)) gain += w.cannon_rank_own_knight;
        if (code == V::theirs(KNIGHT)) {
          const int beyond =
              direction == 0 ? left_code(pos, cannon, 2) : right_code(pos, cannon, 2);
          if (beyond == V::theirs(ROOK)) gain += w.cannon_rank_knight_rook;
        }
      }
    }
    if (knights.files >> file_of[cannon] & 1) {
      const int ahead = V::ahead_code(pos, cannon, 1);
      if (ahead == V::mine(KNIGHT)) gain += w.cannon_file_own_knight;
      if (ahead == V::theirs(KNIGHT)) {
        gain += V::ahead_code(pos, cannon, 2) == V::theirs(ROOK) ? w.cannon_file_knight_rook
                                                                 : w.cannon_file_their_knight;
      }
      if (V::back_code(pos, cannon, 1) == V::theirs(KNIGHT) &&
          V::back_code(pos, cannon, 2) == V::theirs(ROOK)) {
        gain += w.cannon_file_behind_knight_rook;
      }
    }
  }
  return gain;
}

template <bool Endgame>
int cannons(const Position* pos, const EvalWeights& w, const StructureEntry& structure,
            const SquareTable& red_table, const SquareTable& black_table) {
  int score = 0;
  for (int i = 0; i < 2; ++i) {
    const int red = square_of<SIDE_RED>(pos, BLACK_CANNON_INDEX, i);
    if (red != NO_SQUARE) score += red_table[red];
    const int black = square_of<SIDE_BLACK>(pos, BLACK_CANNON_INDEX, i);
    if (black != NO_SQUARE) score -= black_table[black];
  }
  const KnightLines knights = knight_lines(pos);
  return score + cannon_threats<SIDE_RED, Endgame>(pos, w, structure, knights) -
         cannon_threats<SIDE_BLACK, Endgame>(pos, w, structure, knights);
}

}  // namespace

int evaluate_cannons(const Position* pos, const StructureEntry& structure, const EvalWeights& w) {
  return cannons<false>(pos, w, structure, w.red_cannon_middle, w.black_cannon_middle);
}
int evaluate_cannons_end(const Position* pos, const StructureEntry& structure,
                         const EvalWeights& w) {
  return cannons<true>(pos, w, structure, w.red_cannon_end, w.black_cannon_end);
}
