#pragma once
// The evaluation's line facts: for a point of a file or rank and the occupancy word of that line,
// the first three occupied points each way, the empty points reachable both ways and whether a
// piece there reaches the ranks that king safety asks about. One table read answers each
// question; the tables are built once by eval_initialize. Points are stored as offsets along the
// line like the board's line tables (the rank on a file, file * 10 on a rank), LINE_NONE when
// missing. The point's own bit in the word is ignored, so the questions can also be asked from
// an empty point.

#include <cstdint>

#include "engine/board/position.h"
#include "engine/board/tables.h"

// Bits of LineFacts::reach (file lines only): the piece's file is open up to the named rank, or
// the piece already stands on it or beyond.
constexpr uint8_t REACHES_RANK_7 = 1;  // toward Black's palace, through ranks r+1..7
constexpr uint8_t REACHES_RANK_8 = 2;
constexpr uint8_t REACHES_RANK_2 = 4;  // toward Red's palace, through ranks 2..r-1
constexpr uint8_t REACHES_RANK_1 = 8;

struct LineFacts {
  uint8_t lower[3];   // first, second, third occupied point toward rank (file) 0
  uint8_t higher[3];  // the same toward rank 9 (file 8)
  uint8_t freedom;    // empty points reachable both ways before the first occupied one
  uint8_t reach;      // REACHES_* bits
};
static_assert(sizeof(LineFacts) == 8);

extern LineFacts file_facts[RANKS][FILE_WORDS];
extern LineFacts rank_facts[FILES][RANK_WORDS];

void build_line_facts();

inline const LineFacts& file_facts_of(const Position* pos, int square) {
  return file_facts[rank_of[square]][pos->file_occupancy[file_of[square]]];
}
inline const LineFacts& rank_facts_of(const Position* pos, int square) {
  return rank_facts[file_of[square]][pos->rank_occupancy[rank_of[square]]];
}

// The n-th (0 = first) occupied square met from `square` in one direction, or NO_SQUARE.
inline int up_square(const Position* pos, int square, int n) {  // toward rank 9
  return line_square(file_base(square), file_facts_of(pos, square).higher[n]);
}
inline int down_square(const Position* pos, int square, int n) {
  return line_square(file_base(square), file_facts_of(pos, square).lower[n]);
}
inline int right_square(const Position* pos, int square, int n) {  // toward file 8
  return line_square(rank_base(square), rank_facts_of(pos, square).higher[n]);
}
inline int left_square(const Position* pos, int square, int n) {
  return line_square(rank_base(square), rank_facts_of(pos, square).lower[n]);
}

// The signed code of the n-th (0 = first) occupied square met from `square` in one direction, 0
// when there is none. Cheaper than asking piece_on about the square: the point is tested once.
inline int code_at_point(const Position* pos, int base, uint8_t point) {
  return point == LINE_NONE ? 0 : pos->board[base + point];
}
inline int up_code(const Position* pos, int square, int n) {
  return code_at_point(pos, file_base(square), file_facts_of(pos, square).higher[n]);
}
inline int down_code(const Position* pos, int square, int n) {
  return code_at_point(pos, file_base(square), file_facts_of(pos, square).lower[n]);
}
inline int right_code(const Position* pos, int square, int n) {
  return code_at_point(pos, rank_base(square), rank_facts_of(pos, square).higher[n]);
}
inline int left_code(const Position* pos, int square, int n) {
  return code_at_point(pos, rank_base(square), rank_facts_of(pos, square).lower[n]);
}

// Empty squares reachable along the file (rank), up and down (both ways), captures not counted.
inline int file_freedom(const Position* pos, int square) {
  return file_facts_of(pos, square).freedom;
}
inline int rank_empty_count(const Position* pos, int square) {
  return rank_facts_of(pos, square).freedom;
}
inline bool reaches(const Position* pos, int square, uint8_t rank_bit) {
  return (file_facts_of(pos, square).reach & rank_bit) != 0;
}
