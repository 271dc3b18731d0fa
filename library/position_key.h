#pragma once
// The game library's position keys: 64 bits for a board and the side to move, made from keys of
// the library's own (one per piece code and square, one for Black to move). Library files store
// these keys, so the table is fixed for good: a stated generator and seed, computed while
// compiling, and independent of the engine's hash keys.

#include <array>
#include <cstdint>

#include "engine/board/types.h"

namespace position_keys {

constexpr int CODES = 15;  // signed piece codes -7 to 7
constexpr uint64_t SEED = 0x48616E626F72656CULL;

// SplitMix64: a small generator with well-mixed output.
constexpr uint64_t splitmix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct Table {
  std::array<std::array<uint64_t, BOARD_SQUARES>, CODES> piece{};  // row 7 (empty) is zero
  uint64_t black_to_move = 0;
};

inline constexpr Table table = [] {
  Table t;
  uint64_t state = SEED;
  for (int code = -7; code <= 7; ++code) {
    for (int square = 0; square < BOARD_SQUARES; ++square) {
      t.piece[code + 7][square] = code == 0 ? 0 : splitmix(state);
    }
  }
  t.black_to_move = splitmix(state);
  return t;
}();

}  // namespace position_keys

inline uint64_t piece_square_key(int code, int square) {
  return position_keys::table.piece[code + 7][square];
}

// The key of a board (90 signed piece codes) with `side` to move.
uint64_t position_key(const int8_t board[BOARD_SQUARES], int side);
