#include "engine/eval/structure_table.h"

#include <cstdlib>

#include "engine/board/large_table.h"

StructureEntry* structure_table = nullptr;

int structure_table_allocate() {
  structure_table_free();
  structure_table = static_cast<StructureEntry*>(
      allocate_large_table(sizeof(StructureEntry) * STRUCTURE_ENTRIES));
  return structure_table != nullptr;
}

void structure_table_free() {
  std::free(structure_table);
  structure_table = nullptr;
}

void structure_table_clear() {
  if (!structure_table) return;
  for (uint32_t i = 0; i < STRUCTURE_ENTRIES; ++i) structure_table[i] = StructureEntry{};
}
