#include "engine/board/large_table.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Huge pages spare the search a page walk on nearly every probe.
constexpr size_t TABLE_ALIGNMENT = 2 * 1024 * 1024;

}  // namespace

void* allocate_large_table(size_t bytes) {
  // aligned_alloc wants a whole number of alignments; a small table gets the rest unused.
  const size_t rounded = (bytes + TABLE_ALIGNMENT - 1) / TABLE_ALIGNMENT * TABLE_ALIGNMENT;
  void* table = std::aligned_alloc(TABLE_ALIGNMENT, rounded);
  if (table) madvise(table, rounded, MADV_HUGEPAGE);  // a hint; failure costs only speed
  return table;
}
