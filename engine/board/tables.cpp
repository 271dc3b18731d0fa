/*
 * Builds, once, the lookup tables that the move generator and legality test read, using the square
 * numbering file × 10 + rank. Line tables map each point of a rank or file and each occupancy word
 * to several things: the nearest and second piece each way, the empty-square list, and rook and
 * cannon reach bitmasks. Knight, elephant, advisor, king and pawn tables list targets per square,
 * with the leg or eye to test. Pawn tables also list the squares a pawn steps from.
 * board_initialize must run before anything reads them; each build function writes its own tables.
 */
#include "engine/board/tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

bool on_board(int file, int rank) {
  return file >= 0 && file < FILES && rank >= 0 && rank < RANKS;
}
int square_at(int file, int rank) {
  // Squares are numbered file by file: file 4, rank 9 is 49.
  return file * 10 + rank;
}

// Quiet lists are shared: many occupancy words give the same list. The filling of line_lists,
// while the line tables are built.
struct ListStore {
  // Maps each distinct list to where it starts in line_lists.
  std::map<std::vector<uint8_t>, uint16_t> offsets;
  int used = 0;

  uint16_t store(const std::vector<uint8_t>& points) {
    auto found = offsets.find(points);
    if (found != offsets.end()) return found->second;
    // Aborts rather than overflow line_lists; the list plus its end marker must fit.
    if (used + static_cast<int>(points.size()) + 1 > LINE_LISTS_SIZE) std::abort();
    const uint16_t offset = static_cast<uint16_t>(used);
    for (uint8_t p : points) line_lists[used++] = p;
    // LINE_NONE ends each list; the generator reads up to it.
    line_lists[used++] = LINE_NONE;
    offsets.emplace(points, offset);
    return offset;
  }
};

// One line of `length` points; `scale` turns a point into its offset along the line. A word in
// which the point's own bit is clear (an empty square asked about) reads as if it were set: what
// is seen from a square does not depend on what stands on it.
void build_line(ListStore& lists, int length, int scale, LineEntry* entries, LineReach* reach,
                int point) {
  for (int any_word = 0; any_word < (1 << length); ++any_word) {
    LineEntry& e = entries[any_word];
    LineReach& r = reach[any_word];
    // With a file (length 10), point 0 and word bits 0, 3, 6: direction 1 gives quiet points 1 and
    // 2, nearest 3 at distance 3, and second 6. The rook bits are 14 and the cannon bits 70.
    const int word = any_word | 1 << point;
    std::vector<uint8_t> quiet;
    uint16_t rook = 0, cannon = 0;
    for (int direction = 0; direction < 2; ++direction) {
      // Direction 0 walks toward lower points and runs first, so its quiet squares lead the list.
      const int step = direction == 0 ? -1 : 1;
      e.nearest[direction] = LINE_NONE;
      e.second[direction] = LINE_NONE;
      e.distance[direction] = 0;
      int p = point + step;
      for (; p >= 0 && p < length && !((word >> p) & 1); p += step) {
        quiet.push_back(static_cast<uint8_t>(p * scale));
        rook |= 1 << p;
        cannon |= 1 << p;
      }
      // Off the end of the line with no piece met: nearest, second and distance stay LINE_NONE,
      // LINE_NONE and 0.
      if (p < 0 || p >= length) continue;
      e.nearest[direction] = static_cast<uint8_t>(p * scale);
      e.distance[direction] = static_cast<uint8_t>(std::abs(p - point));
      // The rook reaches the first piece itself; the cannon skips it as the screen and reaches
      // only the next piece behind it.
      rook |= 1 << p;
      for (p += step; p >= 0 && p < length; p += step) {
        if ((word >> p) & 1) {
          e.second[direction] = static_cast<uint8_t>(p * scale);
          cannon |= 1 << p;
          break;
        }
      }
    }
    // Entries with equal quiet lists share one stored copy.
    e.quiet = lists.store(quiet);
    r = LineReach{rook, cannon};
  }
}

void build_line_tables() {
  ListStore lists;
  // Stored first, so the empty list sits at offset 0.
  lists.store({});  // offset 0: the empty list
  for (int rank = 0; rank < RANKS; ++rank)
    build_line(lists, RANKS, 1, file_lines[rank], file_reach[rank], rank);
  for (int file = 0; file < FILES; ++file)
    build_line(lists, FILES, 10, rank_lines[file], rank_reach[file], file);
}

void build_between_masks() {
  for (int a = 0; a < BOARD_SQUARES; ++a) {
    for (int b = 0; b < BOARD_SQUARES; ++b) {
      between_on_file[a][b] = 0;
      between_on_rank[a][b] = 0;
      if (file_of[a] == file_of[b]) {
        const int low = std::min(rank_of[a], rank_of[b]);
        const int high = std::max(rank_of[a], rank_of[b]);
        if (high > low)
          between_on_file[a][b] = static_cast<uint16_t>((1 << high) - (1 << (low + 1)));
      }
      if (rank_of[a] == rank_of[b]) {
        const int low = std::min(file_of[a], file_of[b]);
        const int high = std::max(file_of[a], file_of[b]);
        if (high > low)
          between_on_rank[a][b] = static_cast<uint16_t>((1 << high) - (1 << (low + 1)));
      }
    }
  }
}

void add_to_set(SquareSet& set, int square) {
  // Square sets hold 32 squares per word.
  set.words[square >> 5] |= 1u << (square & 31);
}

void build_knight_tables() {
  // The eight jumps in list order: (file step, rank step).
  static const int jumps[8][2] = {{-2, 1}, {-2, -1}, {1, -2}, {-1, -2},
                                  {2, 1},  {2, -1},  {1, 2},  {-1, 2}};
  // memset fills byte by byte with NO_SQUARE, so every pair that is not a knight jump reads
  // NO_SQUARE.
  std::memset(knight_leg, NO_SQUARE, sizeof knight_leg);
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int file = file_of[s], rank = rank_of[s];
    int n = 0;
    for (const auto& jump : jumps) {
      const int tf = file + jump[0], tr = rank + jump[1];
      if (!on_board(tf, tr)) continue;
      // The leg is the point next to the knight in the direction of its two-step.
      const int leg = std::abs(jump[0]) == 2 ? square_at(file + jump[0] / 2, rank)
                                             : square_at(file, rank + jump[1] / 2);
      const int target = square_at(tf, tr);
      // Pairs of leg then target, at most eight, followed by a NO_SQUARE end marker: 17 bytes.
      knight_moves[s][n++] = static_cast<uint8_t>(leg);
      knight_moves[s][n++] = static_cast<uint8_t>(target);
      knight_leg[s][target] = static_cast<uint8_t>(leg);
    }
    knight_moves[s][n] = NO_SQUARE;
  }
}

bool elephant_point_of(int square, int side) {
  static const int points[7][2] = {{2, 0}, {6, 0}, {0, 2}, {4, 2}, {8, 2}, {2, 4}, {6, 4}};
  for (const auto& p : points) {
    // Points are given for Red and mirrored to Black by taking rank 9 − rank.
    const int rank = side == SIDE_RED ? p[1] : 9 - p[1];
    if (square == square_at(p[0], rank)) return true;
  }
  return false;
}

bool advisor_point_of(int square, int side) {
  static const int points[5][2] = {{3, 0}, {5, 0}, {4, 1}, {3, 2}, {5, 2}};
  for (const auto& p : points) {
    const int rank = side == SIDE_RED ? p[1] : 9 - p[1];
    if (square == square_at(p[0], rank)) return true;
  }
  return false;
}

bool palace_point_of(int square, int side) {
  const int file = file_of[square], rank = rank_of[square];
  if (file < 3 || file > 5) return false;
  return side == SIDE_RED ? rank <= 2 : rank >= 7;
}

// The side whose half (or palace) holds the square.
int half_of(int square) {
  // Ranks 0 to 4 are Red's half, 5 to 9 Black's.
  return rank_of[square] <= 4 ? SIDE_RED : SIDE_BLACK;
}

void build_area_sets() {
  // Squares outside any area keep 0, and so does index NO_SQUARE.
  std::memset(home_area_bits, 0, sizeof home_area_bits);
  for (int side = 0; side < 2; ++side) {
    palace_squares[side] = SquareSet{};
    elephant_squares[side] = SquareSet{};
    for (int s = 0; s < BOARD_SQUARES; ++s) {
      if (palace_point_of(s, side)) {
        add_to_set(palace_squares[side], s);
        home_area_bits[s] |= palace_bit(side);
      }
      if (elephant_point_of(s, side)) {
        add_to_set(elephant_squares[side], s);
        home_area_bits[s] |= elephant_point_bit(side);
      }
    }
  }
}

void build_elephant_tables() {
  static const int steps[4][2] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}};
  std::memset(elephant_eye, NO_SQUARE, sizeof elephant_eye);
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    int n = 0;
    const int side = half_of(s);
    // Only elephant points of the square's own half get moves, and targets must be points of that
    // same half, so an elephant never crosses the river.
    if (elephant_point_of(s, side)) {
      for (const auto& step : steps) {
        const int tf = file_of[s] + step[0], tr = rank_of[s] + step[1];
        if (!on_board(tf, tr) || !elephant_point_of(square_at(tf, tr), side)) continue;
        // The eye is the diagonal midpoint, which must be empty for the move.
        const int eye = square_at(file_of[s] + step[0] / 2, rank_of[s] + step[1] / 2);
        const int target = square_at(tf, tr);
        elephant_moves[s][n++] = static_cast<uint8_t>(eye);
        elephant_moves[s][n++] = static_cast<uint8_t>(target);
        elephant_eye[s][target] = static_cast<uint8_t>(eye);
      }
    }
    elephant_moves[s][n] = NO_SQUARE;
  }
}

void build_palace_tables() {
  static const int diagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  static const int orthogonal[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int side = half_of(s);
    advisor_attacks[s] = SquareSet{};
    king_attacks[s] = SquareSet{};
    int n = 0;
    // Advisors step diagonally between the five advisor points of the half; the king steps
    // orthogonally within the palace.
    if (advisor_point_of(s, side)) {
      for (const auto& step : diagonal) {
        const int tf = file_of[s] + step[0], tr = rank_of[s] + step[1];
        if (!on_board(tf, tr) || !advisor_point_of(square_at(tf, tr), side)) continue;
        advisor_moves[s][n++] = static_cast<uint8_t>(square_at(tf, tr));
        add_to_set(advisor_attacks[s], square_at(tf, tr));
      }
    }
    advisor_moves[s][n] = NO_SQUARE;
    n = 0;
    if (palace_point_of(s, side)) {
      for (const auto& step : orthogonal) {
        const int tf = file_of[s] + step[0], tr = rank_of[s] + step[1];
        if (!on_board(tf, tr) || !palace_point_of(square_at(tf, tr), side)) continue;
        king_moves[s][n++] = static_cast<uint8_t>(square_at(tf, tr));
        add_to_set(king_attacks[s], square_at(tf, tr));
      }
    }
    king_moves[s][n] = NO_SQUARE;
  }
}

void build_pawn_tables() {
  for (int side = 0; side < 2; ++side) {
    const int forward = side == SIDE_RED ? 1 : -1;
    for (int s = 0; s < BOARD_SQUARES; ++s) {
      const int file = file_of[s], rank = rank_of[s];
      // Ranks counted from the side's own back rank.
      const int own_rank = side == SIDE_RED ? rank : 9 - rank;
      int n = 0;
      pawn_attacks[side][s] = SquareSet{};
      // A pawn moves forward from own ranks 5 to 8, or from own ranks 3 and 4 on even files; own
      // rank 9 has no forward step. Sideways steps come only from own rank 5 on.
      const bool may_advance =
          (own_rank >= 5 && own_rank <= 8) || ((own_rank == 3 || own_rank == 4) && file % 2 == 0);
      if (may_advance) {
        pawn_moves[side][s][n++] = static_cast<uint8_t>(square_at(file, rank + forward));
        add_to_set(pawn_attacks[side][s], square_at(file, rank + forward));
      }
      if (own_rank >= 5) {
        for (int df : {-1, 1}) {
          if (!on_board(file + df, rank)) continue;
          pawn_moves[side][s][n++] = static_cast<uint8_t>(square_at(file + df, rank));
          add_to_set(pawn_attacks[side][s], square_at(file + df, rank));
        }
      }
      pawn_moves[side][s][n] = NO_SQUARE;

      // Squares from which a pawn of `side` steps onto s.
      pawn_attacker_set[side][s] = SquareSet{};
      for (auto& slot : pawn_attackers[side][s]) slot = NO_SQUARE;
      // Slot 0 is the square one step back toward the own side; slots 1 and 2 are the side squares
      // once s is across the river. A Red pawn reaches square 45 (file 4, rank 5) from 44, 35 and
      // 55.
      if (own_rank >= 4) {
        pawn_attackers[side][s][0] = static_cast<uint8_t>(square_at(file, rank - forward));
      }
      if (own_rank >= 5) {
        if (file > 0) pawn_attackers[side][s][1] = static_cast<uint8_t>(square_at(file - 1, rank));
        if (file < 8) pawn_attackers[side][s][2] = static_cast<uint8_t>(square_at(file + 1, rank));
      }
      for (uint8_t slot : pawn_attackers[side][s]) {
        if (slot != NO_SQUARE) add_to_set(pawn_attacker_set[side][s], slot);
      }
    }
  }
}

}  // namespace

LineEntry file_lines[RANKS][FILE_WORDS];
LineEntry rank_lines[FILES][RANK_WORDS];
LineReach file_reach[RANKS][FILE_WORDS];
LineReach rank_reach[FILES][RANK_WORDS];
uint8_t line_lists[LINE_LISTS_SIZE];
uint16_t between_on_file[BOARD_SQUARES][BOARD_SQUARES];
uint16_t between_on_rank[BOARD_SQUARES][BOARD_SQUARES];
// Sized one past NO_SQUARE, so the square of a captured piece can index it and read 0.
uint8_t home_area_bits[NO_SQUARE + 1];
uint8_t knight_moves[BOARD_SQUARES][17];
uint8_t knight_leg[NO_SQUARE + 1][BOARD_SQUARES];
uint8_t elephant_moves[BOARD_SQUARES][9];
uint8_t elephant_eye[NO_SQUARE + 1][BOARD_SQUARES];
uint8_t advisor_moves[BOARD_SQUARES][5];
uint8_t king_moves[BOARD_SQUARES][5];
uint8_t pawn_moves[2][BOARD_SQUARES][4];
uint8_t pawn_attackers[2][BOARD_SQUARES][3];
SquareSet square_mask[BOARD_SQUARES];
SquareSet advisor_attacks[BOARD_SQUARES];
SquareSet king_attacks[BOARD_SQUARES];
SquareSet pawn_attacks[2][BOARD_SQUARES];
SquareSet pawn_attacker_set[2][BOARD_SQUARES];
SquareSet palace_squares[2];
SquareSet elephant_squares[2];

bool advisor_point(int square, int side) {
  return advisor_point_of(square, side);
}
bool elephant_point(int square, int side) {
  return elephant_point_of(square, side);
}
bool palace_point(int square, int side) {
  return palace_point_of(square, side);
}

// Must run before the generators, the legality test or position_refusal read any table;
// square_mask gets its one bit per square first.
void board_initialize() {
  for (int s = 0; s < BOARD_SQUARES; ++s) {
    square_mask[s] = SquareSet{};
    add_to_set(square_mask[s], s);
  }
  build_line_tables();
  build_between_masks();
  build_knight_tables();
  build_elephant_tables();
  build_palace_tables();
  build_pawn_tables();
  build_area_sets();
}
