#pragma once
// The structure table: the pawn and palace structure results the evaluation has worked out, kept
// by the position's structure key. One per engine, shared by its search threads; allocated with
// the engine and emptied whenever the transposition table's scores are forgotten.
//
// A slot is three words, the first holding the key XOR the other two, all read and written as
// relaxed atomics: a reader that meets a slot another thread is writing finds the key wrong and
// takes it as a miss, so no lock is needed.

#include <atomic>
#include <cstdint>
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
  bool probe(uint64_t key, StructureEntry* entry) const;
  // Keeps `entry` under its own key, in place of what its slot held.
  void store(const StructureEntry& entry);
  // Empties the slot of `key` (a benchmark makes the next probe miss).
  void forget(uint64_t key);

 private:
  struct Slot {
    std::atomic<uint64_t> words[3];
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
