#include "engine/board/large_table.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Huge pages spare the search a page walk on nearly every probe.
constexpr size_t TABLE_ALIGNMENT = 2 * 1024 * 1024;

}  // namespace

void* allocate_large_table(size_t bytes) {
  void* table = std::aligned_alloc(TABLE_ALIGNMENT, bytes);
  if (table) madvise(table, bytes, MADV_HUGEPAGE);  // a hint; failure costs only speed
  return table;
}
