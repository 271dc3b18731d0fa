#pragma once
// Precomputed board geometry. Every question the generators, the attack tests and make/unmake
// ask about the board (where can this piece go, which square blocks this line, is this leg
// free) is a table lookup. board_initialize() builds the tables once at start-up; they are
// read-only afterwards.

#include <array>
#include <cstdint>

#include "engine/board/types.h"

// rank_of[s] = s % 10 and file_of[s] = s / 10 for the 90 squares; 10 (no file, no rank) for the
// entries after, up to NO_SQUARE, so that a captured piece is on no line.
constexpr int SQUARE_TABLE_SIZE = NO_SQUARE + 1;
inline constexpr std::array<uint8_t, SQUARE_TABLE_SIZE> rank_of = [] {
  std::array<uint8_t, SQUARE_TABLE_SIZE> t{};
  for (int s = 0; s < SQUARE_TABLE_SIZE; ++s) t[s] = s < BOARD_SQUARES ? s % 10 : 10;
  return t;
}();
inline constexpr std::array<uint8_t, SQUARE_TABLE_SIZE> file_of = [] {
  std::array<uint8_t, SQUARE_TABLE_SIZE> t{};
  for (int s = 0; s < SQUARE_TABLE_SIZE; ++s) t[s] = s < BOARD_SQUARES ? s / 10 : 10;
  return t;
}();

// king_square and major_weight keep Red's entry first, so a side's own entry is side ^ 1.
constexpr int red_first(int side) {
  return side ^ 1;
}

// First index of each piece kind of Black; a Red piece's index is 16 higher (see types.h).
inline constexpr int first_index_of_kind[8] = {
    0,
    BLACK_KING_INDEX,
    BLACK_ROOK_INDEX,
    BLACK_KNIGHT_INDEX,
    BLACK_CANNON_INDEX,
    BLACK_ADVISOR_INDEX,
    BLACK_ELEPHANT_INDEX,
    BLACK_PAWN_INDEX,
};
inline constexpr int indices_of_kind[8] = {0, 1, 2, 2, 2, 2, 2, 5};

// The signed piece code each index stands for (index 0: no piece).
inline constexpr std::array<int8_t, PIECE_INDICES> index_code = [] {
  std::array<int8_t, PIECE_INDICES> t{};
  for (int kind = KING; kind <= PAWN; ++kind) {
    for (int n = 0; n < indices_of_kind[kind]; ++n) {
      t[first_index_of_kind[kind] + n] = static_cast<int8_t>(-kind);
      t[first_index_of_kind[kind] + n + SIDE_INDEX_OFFSET] = static_cast<int8_t>(kind);
    }
  }
  return t;
}();

// ---- Line tables -------------------------------------------------------------------------
// A line is a file (points = ranks 0-9, occupancy word of 10 bits) or a rank (points = files
// 0-8, word of 9 bits). What a line looks like from a square depends only on the square's point
// on the line and the occupancy word, so the entries are kept per (point, word). A square field
// of an entry holds the square's offset along the line (the rank on a file, file * 10 on a rank);
// adding the line's base (file * 10 for a file, the rank for a rank) gives the square.
// LINE_NONE marks a missing square and ends the quiet lists. The occupancy bit of the square
// itself is ignored, so the tables answer for empty squares too.
constexpr uint8_t LINE_NONE = NO_SQUARE;

struct LineEntry {
  uint8_t nearest[2];   // nearest occupied point toward lower / higher points (the blockers)
  uint8_t second[2];    // the occupied point behind each blocker (the cannon targets)
  uint8_t distance[2];  // steps to nearest[0] and nearest[1]; 0 when missing
  uint16_t quiet;       // offset in line_lists of the empty points reachable: lower direction
                        // first, nearest first; an empty list is a lone LINE_NONE
};
static_assert(sizeof(LineEntry) == 8);

// Bit sets of the points a rook and a cannon on the point reach (quiet points plus blockers,
// respectively quiet points plus cannon targets); bit n stands for rank n on a file and for
// file n on a rank.
struct LineReach {
  uint16_t rook;
  uint16_t cannon;
};

constexpr int FILE_WORDS = 1 << RANKS;  // occupancy words of a file
constexpr int RANK_WORDS = 1 << FILES;  // occupancy words of a rank
constexpr int LINE_LISTS_SIZE = 32768;

extern LineEntry file_lines[RANKS][FILE_WORDS];
extern LineEntry rank_lines[FILES][RANK_WORDS];
extern LineReach file_reach[RANKS][FILE_WORDS];
extern LineReach rank_reach[FILES][RANK_WORDS];
extern uint8_t line_lists[LINE_LISTS_SIZE];

inline const LineEntry& file_line(int square, int file_word) {
  return file_lines[rank_of[square]][file_word];
}
inline const LineEntry& rank_line(int square, int rank_word) {
  return rank_lines[file_of[square]][rank_word];
}
inline int file_base(int square) {
  return square - rank_of[square];
}
inline int rank_base(int square) {
  return rank_of[square];
}
// A square field of a line entry as a square: NO_SQUARE when missing.
inline int line_square(int base, uint8_t point) {
  return point == LINE_NONE ? NO_SQUARE : base + point;
}

// ---- Between masks -----------------------------------------------------------------------
// For squares on one file, the rank bits strictly between them (else 0); for squares on one
// rank, the file bits strictly between them (else 0).
extern uint16_t between_on_file[BOARD_SQUARES][BOARD_SQUARES];
extern uint16_t between_on_rank[BOARD_SQUARES][BOARD_SQUARES];

// ---- Step tables -------------------------------------------------------------------------
// Lists of squares ended by NO_SQUARE; a square where a piece cannot move has a lone NO_SQUARE.
// The leg and eye tables have a row for NO_SQUARE (a captured piece) that holds no move.
extern uint8_t knight_moves[BOARD_SQUARES][17];  // (leg, target) pairs
extern uint8_t knight_leg[NO_SQUARE + 1][BOARD_SQUARES];
extern uint8_t elephant_moves[BOARD_SQUARES][9];  // (eye, target) pairs
extern uint8_t elephant_eye[NO_SQUARE + 1][BOARD_SQUARES];
extern uint8_t advisor_moves[BOARD_SQUARES][5];
extern uint8_t king_moves[BOARD_SQUARES][5];
extern uint8_t pawn_moves[2][BOARD_SQUARES][4];      // by side
extern uint8_t pawn_attackers[2][BOARD_SQUARES][3];  // by side: behind, then file-1, file+1

// ---- Square sets -------------------------------------------------------------------------
extern SquareSet square_mask[BOARD_SQUARES];
extern SquareSet advisor_attacks[BOARD_SQUARES];
extern SquareSet king_attacks[BOARD_SQUARES];
extern SquareSet pawn_attacks[2][BOARD_SQUARES];       // by side: the pawn's move targets
extern SquareSet pawn_attacker_set[2][BOARD_SQUARES];  // by side: the pawn_attackers slots
// By side: every square of the side's palace (where its king and advisors move), and its seven
// elephant points.
extern SquareSet palace_squares[2];
extern SquareSet elephant_squares[2];
// The same as bits per square: palace_bit(side) and elephant_point_bit(side); 0 for NO_SQUARE.
extern uint8_t home_area_bits[NO_SQUARE + 1];
constexpr int palace_bit(int side) {
  return 1 << side;
}
constexpr int elephant_point_bit(int side) {
  return 4 << side;
}

inline bool square_sets_meet(const SquareSet& a, const SquareSet& b) {
  return ((a.words[0] & b.words[0]) | (a.words[1] & b.words[1]) | (a.words[2] & b.words[2])) != 0;
}

// The points where a piece of a kind can ever stand (advisor, elephant, king), by side.
bool advisor_point(int square, int side);
bool elephant_point(int square, int side);
bool palace_point(int square, int side);

void board_initialize();
