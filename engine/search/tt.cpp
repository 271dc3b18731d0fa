#include "engine/search/tt.h"

#include <cstdlib>

TtBucket* transposition_table = nullptr;
StructureEntry* structure_table = nullptr;
int tt_age = 0;

namespace {

constexpr size_t TABLE_ALIGNMENT = 16;
constexpr uint32_t EMPTY_ENTRY_W1 = 0xe0000000u;  // age 7, nothing else

}  // namespace

int tt_allocate() {
  tt_free();
  transposition_table =
      static_cast<TtBucket*>(std::aligned_alloc(TABLE_ALIGNMENT, sizeof(TtBucket) * TT_BUCKETS));
  structure_table = static_cast<StructureEntry*>(
      std::aligned_alloc(TABLE_ALIGNMENT, sizeof(StructureEntry) * STRUCTURE_ENTRIES));
  tt_age = 0;
  if (!transposition_table || !structure_table) {
    tt_free();
    return 0;
  }
  return 1;
}

void tt_free() {
  std::free(transposition_table);
  std::free(structure_table);
  transposition_table = nullptr;
  structure_table = nullptr;
}

void tt_clear() {
  if (transposition_table) {
    for (uint32_t b = 0; b < TT_BUCKETS; ++b) {
      for (TtEntry& e : transposition_table[b].entries) e = TtEntry{0, EMPTY_ENTRY_W1, 0, 0};
    }
  }
  if (structure_table) {
    for (uint32_t i = 0; i < STRUCTURE_ENTRIES; ++i) structure_table[i] = StructureEntry{};
  }
  tt_age = 0;
}
