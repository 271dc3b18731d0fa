/*
 * Keeps the table's memory from allocate_large_table and releases it with std::free. allocate
 * empties a new table through clear, and clear zeroes every slot at once, while forget zeroes only
 * the slot of one key.
 */
#include "engine/eval/structure_table.h"

#include <cstdlib>
#include <cstring>

#include "engine/board/large_table.h"

void StructureTable::FreeSlots::operator()(Slot* table) const {
  std::free(table);
}

StructureTable::StructureTable() = default;
StructureTable::~StructureTable() = default;

bool StructureTable::allocate() {
  // Old slots are freed first, so a failed allocation leaves the table unallocated and clear does
  // nothing.
  slots_.reset();
  void* memory = allocate_large_table(sizeof(Slot) * STRUCTURE_ENTRIES);
  if (!memory) return false;
  slots_.reset(static_cast<Slot*>(memory));
  clear();
  return true;
}

void StructureTable::clear() {
  if (slots_) std::memset(static_cast<void*>(slots_.get()), 0, sizeof(Slot) * STRUCTURE_ENTRIES);
}

void StructureTable::forget(uint64_t key) {
  for (uint64_t& word : slot_of(key).words)
    std::atomic_ref<uint64_t>(word).store(0, std::memory_order_relaxed);
}
