#pragma once
// Small board questions shared by the groups of the evaluation: pieces by index, codes on squares
// that may be "no square", and sets of squares for the pawn masks.

#include <array>
#include <initializer_list>

#include "engine/board/position.h"
#include "engine/board/tables.h"

// The piece index of the first piece of a kind for `side` (1 Red, 0 Black).
constexpr int side_index(int black_index, int side) {
  return black_index + side * SIDE_INDEX_OFFSET;
}

inline int piece_square_of(const Position* pos, int index) {
  return pos->piece_square[index];
}
inline bool present(const Position* pos, int index) {
  return pos->piece_square[index] != NO_SQUARE;
}

inline int king_of(const Position* pos, int side) {
  return pos->king_square[red_first(side)];
}

// across_river[side][square]: a piece of `side` on the square has crossed the river; false for
// NO_SQUARE.
inline constexpr auto across_river = [] {
  std::array<std::array<bool, SQUARE_TABLE_SIZE>, 2> t{};
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    t[SIDE_RED][square] = square % 10 >= 5;
    t[SIDE_BLACK][square] = square % 10 <= 4;
  }
  return t;
}();

// The signed code on `square`, 0 for NO_SQUARE.
inline int piece_on(const Position* pos, int square) {
  return square == NO_SQUARE ? 0 : pos->board[square];
}

// The signed code of a piece kind for `side`.
constexpr int code_of(int kind, int side) {
  return side == SIDE_RED ? kind : -kind;
}

// Whether a signed code is a piece of the side that plays against `side`.
constexpr bool is_enemy(int code, int side) {
  return side == SIDE_RED ? code < 0 : code > 0;
}

constexpr SquareSet square_set(std::initializer_list<int> squares) {
  SquareSet set{};
  for (int square : squares) set.words[square >> 5] |= 1u << (square & 31);
  return set;
}

// Squares of files [file_low, file_high] and ranks [rank_low, rank_high].
constexpr SquareSet area(int file_low, int file_high, int rank_low, int rank_high) {
  SquareSet set{};
  for (int file = file_low; file <= file_high; ++file) {
    for (int rank = rank_low; rank <= rank_high; ++rank) {
      int square = file * 10 + rank;
      set.words[square >> 5] |= 1u << (square & 31);
    }
  }
  return set;
}

// A square named for Red, turned to `Side`'s half of the board (mirrored across the river for
// Black), and a rank counted from `Side`'s back rank.
template <int Side>
constexpr int own_square(int square) {
  return Side == SIDE_RED ? square : square + 9 - 2 * rank_of[square];
}
template <int Side>
constexpr int own_rank(int square) {
  return Side == SIDE_RED ? rank_of[square] : 9 - rank_of[square];
}
