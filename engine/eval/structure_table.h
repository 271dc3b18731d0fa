#pragma once
// The structure table: the pawn and palace structure results the evaluation has worked out, kept
// by the position's structure key. One per engine, shared by its search threads; allocated with
// the engine and emptied whenever the transposition table's scores are forgotten.
//
// A slot is three words, the first holding the key XOR the other two. A search reads and writes
// each word as a relaxed atomic (std::atomic_ref): a reader that meets a slot another thread is
// writing finds the key wrong and takes it as a miss, so no lock is needed. Between searches
// (clear) the words are plain memory.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/board/types.h"

constexpr int STRUCTURE_BITS = 18;
constexpr uint32_t STRUCTURE_ENTRIES = 1u << STRUCTURE_BITS;

// One structure result; key_low and key_high are the structure key's halves.
struct StructureEntry {
  uint32_t key_low;
  uint32_t key_high;
  int32_t score;
  uint8_t red_pawns;
  uint8_t black_pawns;
  uint8_t red_advisors;
  uint8_t black_advisors;
  uint8_t red_elephants;
  uint8_t black_elephants;
  uint8_t red_defenders;
  uint8_t black_defenders;
  uint8_t red_eye;
  uint8_t black_eye;
  uint8_t red_open_corner;
  uint8_t black_open_corner;
};
static_assert(sizeof(StructureEntry) == 24);

class StructureTable {
 public:
  StructureTable();
  ~StructureTable();
  StructureTable(const StructureTable&) = delete;
  StructureTable& operator=(const StructureTable&) = delete;

  bool allocate();  // false when the memory could not be had
  void clear();     // does nothing before the table is allocated
  // The entry kept for `key`, into *entry; false when there is none.
  bool probe(uint64_t key, StructureEntry* entry) const {
    const Slot& slot = slot_of(key);
    uint64_t words[3];
    for (int i = 0; i < 3; ++i)
      words[i] = std::atomic_ref<uint64_t>(const_cast<uint64_t&>(slot.words[i]))
                     .load(std::memory_order_relaxed);
    words[0] ^= words[1] ^ words[2];
    StructureEntry found;
    std::memcpy(&found, words, sizeof found);
    if (found.key_low != static_cast<uint32_t>(key) ||
        found.key_high != static_cast<uint32_t>(key >> 32))
      return false;
    *entry = found;
    return true;
  }
  // Keeps `entry` under its own key, in place of what its slot held.
  void store(const StructureEntry& entry) {
    uint64_t words[3];
    std::memcpy(words, &entry, sizeof words);
    words[0] ^= words[1] ^ words[2];
    Slot& slot = slot_of(static_cast<uint64_t>(entry.key_high) << 32 | entry.key_low);
    for (int i = 0; i < 3; ++i)
      std::atomic_ref<uint64_t>(slot.words[i]).store(words[i], std::memory_order_relaxed);
  }
  // Empties the slot of `key` (a benchmark makes the next probe miss).
  void forget(uint64_t key);

 private:
  struct Slot {
    uint64_t words[3];
  };
  static_assert(sizeof(Slot) == sizeof(StructureEntry));
  struct FreeSlots {
    void operator()(Slot* table) const;
  };
  Slot& slot_of(uint64_t key) const {
    return slots_[static_cast<uint32_t>(key) & (STRUCTURE_ENTRIES - 1)];
  }
  std::unique_ptr<Slot[], FreeSlots> slots_;
};
