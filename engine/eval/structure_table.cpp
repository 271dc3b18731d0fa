#include "engine/eval/structure_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/board/large_table.h"

void StructureTable::FreeSlots::operator()(Slot* table) const {
  std::free(table);
}

StructureTable::StructureTable() = default;
StructureTable::~StructureTable() = default;

bool StructureTable::allocate() {
  slots_.reset();
  void* memory = allocate_large_table(sizeof(Slot) * STRUCTURE_ENTRIES);
  if (!memory) return false;
  slots_.reset(static_cast<Slot*>(memory));
  for (uint32_t i = 0; i < STRUCTURE_ENTRIES; ++i) new (&slots_[i]) Slot{};
  return true;
}

void StructureTable::clear() {
  if (!slots_) return;
  for (uint32_t i = 0; i < STRUCTURE_ENTRIES; ++i)
    for (std::atomic<uint64_t>& word : slots_[i].words) word.store(0, std::memory_order_relaxed);
}

bool StructureTable::probe(uint64_t key, StructureEntry* entry) const {
  const Slot& slot = slot_of(key);
  uint64_t words[3];
  for (int i = 0; i < 3; ++i) words[i] = slot.words[i].load(std::memory_order_relaxed);
  words[0] ^= words[1] ^ words[2];
  StructureEntry found;
  std::memcpy(&found, words, sizeof found);
  if (found.key_low != static_cast<uint32_t>(key) ||
      found.key_high != static_cast<uint32_t>(key >> 32))
    return false;
  *entry = found;
  return true;
}

void StructureTable::store(const StructureEntry& entry) {
  uint64_t words[3];
  std::memcpy(words, &entry, sizeof words);
  Slot& slot = slot_of(static_cast<uint64_t>(entry.key_high) << 32 | entry.key_low);
  slot.words[0].store(words[0] ^ words[1] ^ words[2], std::memory_order_relaxed);
  slot.words[1].store(words[1], std::memory_order_relaxed);
  slot.words[2].store(words[2], std::memory_order_relaxed);
}

void StructureTable::forget(uint64_t key) {
  for (std::atomic<uint64_t>& word : slot_of(key).words) word.store(0, std::memory_order_relaxed);
}
