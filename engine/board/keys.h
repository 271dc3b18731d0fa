#pragma once
// The random keys of the position hash and the engine's one random generator. The opening-book
// files store keys made from these values, so the generator, its seed and the order in which
// the keys are drawn are fixed for good.

#include <cstdint>

#include "engine/board/types.h"

// An additive lagged generator of 55 words. The keys are drawn from it as it starts; each
// engine's book choices continue the stream from where the keys left it.
class RandomStream {
 public:
  RandomStream();  // at the seed table
  uint32_t next32();
  uint64_t next64();  // low half first

 private:
  static constexpr int LAG_WORDS = 55;
  uint32_t x_[LAG_WORDS];
  int j_ = 23;
  int k_ = 54;
};

struct KeyTables {
  uint64_t piece[15][BOARD_SQUARES];      // by signed code + 7; the row of code 0 is all zero
  uint64_t structure[15][BOARD_SQUARES];  // the same keys for kings, advisors, elephants and
                                          // pawns, zero for rooks, knights and cannons
  uint64_t side[2];                       // by side to move; only the opening book uses them
};
extern KeyTables key_tables;

// Draws every key from a fresh stream (once, with the other start-up tables).
void keys_initialize();
// The stream as keys_initialize leaves it.
RandomStream stream_after_keys();

inline uint64_t piece_key(int code, int square) {
  return key_tables.piece[code + 7][square];
}
inline uint64_t structure_piece_key(int code, int square) {
  return key_tables.structure[code + 7][square];
}
