#include "engine/eval/cannon.h"

#include "engine/eval/board_questions.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/square_names.h"
#include "engine/eval/square_tables.h"

namespace {

using namespace squares;

constexpr SquareTable red_middle_table = from_printed({{
    {80, 80, 70, 55, 40, 55, 70, 80, 80},
    {65, 75, 50, 50, 40, 50, 50, 75, 65},
    {65, 80, 60, 50, 50, 50, 60, 80, 65},
    {65, 80, 80, 80, 80, 80, 80, 80, 65},
    {70, 80, 75, 80, 80, 80, 75, 80, 70},
    {65, 85, 95, 85, 90, 85, 95, 85, 65},
    {70, 90, 90, 95, 100, 95, 90, 90, 70},
    {80, 80, 100, 105, 105, 105, 100, 80, 80},
    {80, 90, 110, 95, 90, 95, 110, 90, 80},
    {30, 85, 105, 100, 85, 100, 105, 85, 30},
}});
constexpr SquareTable black_middle_table = mirrored(red_middle_table, {{I2, 60}});

// In the endgame a cannon deep in the enemy camp has fewer screens to work with.
constexpr SquareTable red_end_table = [] {
  constexpr int deep_ranks[4][FILES] = {
      {55, 55, 50, 50, 40, 50, 50, 55, 55},  // rank 9
      {55, 60, 50, 50, 40, 50, 50, 60, 55},  // rank 8
      {60, 65, 55, 50, 50, 50, 55, 65, 60},  // rank 7
      {65, 70, 70, 70, 70, 70, 70, 70, 65},  // rank 6
  };
  SquareTable table = red_middle_table;
  for (int row = 0; row < 4; ++row) {
    for (int file = 0; file < FILES; ++file) table[file * 10 + 9 - row] = deep_ranks[row][file];
  }
  return table;
}();
constexpr SquareTable black_end_table = mirrored(red_end_table);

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
int cannon_threats(const Position* pos, const StructureEntry& entry, KnightLines knights) {
  using V = View<Attacker>;
  const int king = king_of(pos, Attacker ^ 1);
  const int corner = Attacker == SIDE_RED ? entry.black_open_corner : entry.red_open_corner;
  int gain = 0;

  // A rook behind the open palace corner.
  bool rook_at_corner = false;
  if (corner != 0 && V::back_code(pos, corner, 0) == V::mine(ROOK)) {
    gain += 8;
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
    if (m2 == V::mine(ROOK)) gain += 320;
    if (m2 == V::theirs(ROOK)) gain += 150;
    if (m2 == V::theirs(KNIGHT)) gain += 100;
    if (m2 == V::theirs(CANNON)) gain += 50;
    const int centre = V::own(E8);
    if (m1 == V::theirs(KNIGHT) && pos->board[centre] != V::theirs(KNIGHT)) gain += 100;
    if (pos->board[centre] == 0) {
      gain += 25;
    } else {
      gain += 45;
      if (corner != 0) {
        const int corner_file = file_of[corner];
        const int wing = wing_of_file(corner_file);
        if (rook_at_corner) {
          gain += 80;
          const int rook1 = square_of<Attacker>(pos, BLACK_ROOK_INDEX, 0);
          const int rook2 = square_of<Attacker>(pos, BLACK_ROOK_INDEX, 1);
          if (rook1 != NO_SQUARE && rook2 != NO_SQUARE && file_of[rook1] == corner_file &&
              file_of[rook2] == corner_file) {
            gain += Attacker == SIDE_RED && corner == D9 ? 150 : 120;
          }
          if (file_of[king_of(pos, Attacker)] == corner_file) gain += 80;
          for (int i = 0; i < 2; ++i) {
            const int knight = square_of<Attacker>(pos, BLACK_KNIGHT_INDEX, i);
            if (knight == NO_SQUARE || V::rank(knight) < 5) continue;
            const int knight_wing = wing_of_file(file_of[knight]);
            if (knight_wing == wing) {
              const bool best = corner_file == 3 ? knight == V::own(B8) || knight == V::own(C7)
                                                 : knight == V::own(G7) || knight == V::own(H8);
              gain += best ? 100 : 60;
            } else if (knight_wing != 0) {
              gain += 40;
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
            if (rook_behind || wing_rook) gain += 40;
          } else if (wing_rook) {
            // A pawn of ours in the enemy corner area of that wing.
            const bool pawn_in_corner = square_sets_meet(
                pos->pawns[Attacker], enemy_corner_area[Attacker][wing < 0 ? 0 : 1]);
            if (wing_knight) {
              gain += pawn_in_corner ? 200 : 150;
            } else {
              gain += pawn_in_corner ? 100 : 40;
            }
          } else if (rook_behind) {
            gain += 40;
          }
        }
      }
    }
  } else if (cannon_behind_two) {
    // A cannon behind two screens on the king's side file.
    const int m2 = V::back_code(pos, king, 1);
    if (m2 == V::mine(ROOK) && pos->board[V::back_step(king)] != 0) gain += 320;
    if (m2 == V::theirs(ROOK)) gain += 150;
    if (m2 == V::theirs(KNIGHT) || m2 == V::theirs(CANNON)) gain += 100;
    if (V::back_code(pos, king, 0) == V::theirs(KNIGHT)) gain += 100;
  }

  // Cannons along the king's back rank.
  if (cannon_on_king_rank && V::rank(king) == 9) {
    for (int direction = 0; direction < 2; ++direction) {
      auto along = [&](int n) {
        return direction == 0 ? left_code(pos, king, n) : right_code(pos, king, n);
      };
      if (along(2) != V::mine(CANNON)) continue;
      if (along(0) == V::theirs(KNIGHT)) gain += 100;
      const int second = along(1);
      if (second == V::theirs(ROOK)) gain += 60;
      if (second == V::theirs(CANNON) || second == V::theirs(KNIGHT)) gain += 100;
    }
  }

  // Cannons in line with knights.
  for (int i = 0; i < 2; ++i) {
    const int cannon = square_of<Attacker>(pos, BLACK_CANNON_INDEX, i);
    if (cannon == NO_SQUARE) continue;
    if (knights.ranks >> rank_of[cannon] & 1) {
      for (int direction = 0; direction < 2; ++direction) {
        const int code = direction == 0 ? left_code(pos, cannon, 1) : right_code(pos, cannon, 1);
        if (code == V::mine(KNIGHT)) gain += 32;
        if (code == V::theirs(KNIGHT)) {
          const int beyond =
              direction == 0 ? left_code(pos, cannon, 2) : right_code(pos, cannon, 2);
          if (beyond == V::theirs(ROOK)) gain += 160;
        }
      }
    }
    if (knights.files >> file_of[cannon] & 1) {
      const int ahead = V::ahead_code(pos, cannon, 1);
      if (ahead == V::mine(KNIGHT)) gain += 15;
      if (ahead == V::theirs(KNIGHT)) {
        gain += V::ahead_code(pos, cannon, 2) == V::theirs(ROOK) ? 135 : 15;
      }
      if (V::back_code(pos, cannon, 1) == V::theirs(KNIGHT) &&
          V::back_code(pos, cannon, 2) == V::theirs(ROOK)) {
        gain += 120;
      }
    }
  }
  return gain;
}

template <bool Endgame>
int cannons(const Position* pos, const StructureEntry& structure, const SquareTable& red_table,
            const SquareTable& black_table) {
  int score = 0;
  for (int i = 0; i < 2; ++i) {
    const int red = square_of<SIDE_RED>(pos, BLACK_CANNON_INDEX, i);
    if (red != NO_SQUARE) score += red_table[red];
    const int black = square_of<SIDE_BLACK>(pos, BLACK_CANNON_INDEX, i);
    if (black != NO_SQUARE) score -= black_table[black];
  }
  const KnightLines knights = knight_lines(pos);
  return score + cannon_threats<SIDE_RED, Endgame>(pos, structure, knights) -
         cannon_threats<SIDE_BLACK, Endgame>(pos, structure, knights);
}

}  // namespace

int evaluate_cannons(const Position* pos, const StructureEntry& structure) {
  return cannons<false>(pos, structure, red_middle_table, black_middle_table);
}
int evaluate_cannons_end(const Position* pos, const StructureEntry& structure) {
  return cannons<true>(pos, structure, red_end_table, black_end_table);
}
