#pragma once
// The random keys of the position hash and the engine's one random generator. The opening-book
// files store keys made from these values, so the generator, its seed and the order in which
// the keys are drawn are fixed for good.

#include <cstdint>

#include "engine/board/types.h"

// An additive lagged generator of 55 words; the book's random choices continue its stream.
uint32_t random32();
uint64_t random64();    // low half first
void random_restart();  // back to the seed table, as before the first call

struct KeyTables {
  uint64_t piece[15][BOARD_SQUARES];      // by signed code + 7; the row of code 0 is all zero
  uint64_t structure[15][BOARD_SQUARES];  // the same keys for kings, advisors, elephants and
                                          // pawns, zero for rooks, knights and cannons
  uint64_t side[2];                       // by side to move; only the opening book uses them
};
extern KeyTables key_tables;

// Restarts the generator and draws every key.
void keys_initialize();

inline uint64_t piece_key(int code, int square) {
  return key_tables.piece[code + 7][square];
}
inline uint64_t structure_piece_key(int code, int square) {
  return key_tables.structure[code + 7][square];
}
