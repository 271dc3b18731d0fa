#pragma once
// The transposition table and the evaluation's structure table: allocated once at start-up,
// cleared by every game set-up.

#include "engine/board/types.h"

constexpr int TT_BITS = 19;
constexpr uint32_t TT_BUCKETS = 1u << TT_BITS;
constexpr int STRUCTURE_BITS = 18;
constexpr uint32_t STRUCTURE_ENTRIES = 1u << STRUCTURE_BITS;

// Four words: w0 score and depth, w1 move, threat, bound and age, w2/w3 the key XOR w0/w1.
struct TtEntry {
  uint32_t w0, w1, w2, w3;
};
// Entry 0 is depth-preferred, entries 1 and 2 always replaced.
struct TtBucket {
  TtEntry entries[3];
};
static_assert(sizeof(TtBucket) == 48);

extern TtBucket* transposition_table;
extern StructureEntry* structure_table;
extern int tt_age; // 1-7 during searches, 0 after a clear

int tt_allocate(); // 1 on success, 0 when memory could not be had
void tt_free();
void tt_clear();
