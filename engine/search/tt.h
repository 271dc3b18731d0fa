#pragma once
// The transposition table: one per engine, shared by its search threads. Allocated with the
// engine in its default size, which a protocol's Hash option may change; cleared by every game
// set-up. Its entries are four words, the last two holding the key XOR the first two; a search
// reads and writes each word as a relaxed atomic (std::atomic_ref), so that an entry another
// thread is writing simply fails to match and no lock is needed. Between searches (clear,
// resize) the words are plain memory.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/board/position.h"

// 2^19 buckets of 48 bytes: 24 MiB, what the program uses.
constexpr int TT_DEFAULT_BITS = 19;
constexpr int TT_DEFAULT_MB = 24;  // what the protocols' Hash option reports as its default
// The sizes a protocol may ask for, in MiB: the smallest table has 2^14 buckets; the largest
// 2^26 (3 GiB), since a bucket's index and its always-replace choice come from 32 key bits.
constexpr int TT_MIN_MB = 1;
constexpr int TT_MAX_MB = 3072;

// Four words: w0 score and depth, w1 move, threat, bound and age, w2/w3 the key XOR w0/w1.
struct TtEntry {
  uint32_t w0, w1, w2, w3;
};

// Bound types of an entry.
constexpr int TT_NO_BOUND = 0;  // the entry only holds a move
constexpr int TT_LOWER = 1;     // score >= value
constexpr int TT_UPPER = 2;     // score <= value
constexpr int TT_EXACT = 3;

// Probe results.
constexpr int PROBE_NONE = 0;
constexpr int PROBE_LOWER_CUT = 1;  // a lower bound >= beta: the caller returns beta
constexpr int PROBE_UPPER_CUT = 2;  // an upper bound <= alpha: the caller returns alpha
constexpr int PROBE_EXACT = 3;      // *alpha holds the exact score
constexpr int PROBE_NO_NULL = 4;    // no cut, but a null move would fail here

class TranspositionTable {
 public:
  TranspositionTable();
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  bool allocate();  // the default size, cleared; false when memory could not be had
  // A cleared table of the most buckets that fit in `megabytes` MiB (within TT_MIN_MB to
  // TT_MAX_MB) in place of the present one; returns the MiB it takes, or 0 with the present
  // table kept when the memory cannot be had. Only while no search runs.
  int resize(int megabytes);
  int size_mb() const;  // rounded down; at least 1
  // Every entry empty, the age 0, the stage forgotten. Only while no search runs.
  void clear();

  // A search starts: the age moves on by one (1 to 7, never 0).
  void new_search();
  int age() const { return age_; }
  // A search starts in `stage` (which sets the evaluation's weights): the scores stored in
  // another stage are forgotten, once per change. True when they were (the caller empties the
  // structure table as well).
  bool enter_stage(int stage);
  // From here on the searches fill the table: forgetting its scores is no longer a no-op.
  void mark_in_use() { in_use_ = 1; }
  // Keeps every entry's key, depth, move, age and threat but forgets its score and bound.
  void forget_scores();

  // Looks the position (with `side` to move) up; sets *hash_move and *threat from a matching
  // entry and returns one of the PROBE_ codes.
  int probe(const Position* pos, int ply, int depth, int side, int* alpha, int beta, int* threat,
            Move* hash_move) const;
  // Stores a search result of bound `type` with `move`. Repetition rulings are never stored;
  // mate scores are stored relative to the node.
  void store(const Position* pos, int ply, int depth, int side, int type, int score, int threat,
             Move move);
  // Makes `move` (the previous iteration's move here) the stored move of the position.
  void store_pv_move(const Position* pos, int side, Move move);
  // Starts loading the bucket of the position with `side` to move, which is probed soon.
  void prefetch(const Position* pos, int side) const;

  // The entry `index` (0 to 2) of bucket `bucket`, as it stands (for tests).
  TtEntry entry(uint32_t bucket, int index) const;
  void set_entry(uint32_t bucket, int index, const TtEntry& entry);

 private:
  struct Bucket {
    TtEntry entries[3];  // entry 0 is depth-preferred, entries 1 and 2 always replaced
  };
  static_assert(sizeof(Bucket) == 48);
  struct FreeBuckets {
    void operator()(Bucket* buckets) const;
  };
  struct Key {
    uint32_t low, high;
  };

  static Key key_of(const Position* pos, int side);
  Bucket& bucket_of(Key key) const { return buckets_[key.low & mask_]; }
  TtEntry& always_replace_slot(Bucket& bucket, uint32_t key_low) const {
    return bucket.entries[1 + ((key_low >> bits_) & 1)];
  }
  uint32_t bucket_count() const { return mask_ + 1; }
  bool use(int bits);

  std::unique_ptr<Bucket[], FreeBuckets> buckets_;
  int bits_ = TT_DEFAULT_BITS;
  uint32_t mask_ = (1u << TT_DEFAULT_BITS) - 1;
  int age_ = 0;     // 1-7 during searches, 0 after a clear
  int in_use_ = 0;  // 0 after a clear until a search starts writing the table
  int stage_ = 0;   // the stage the stored scores were evaluated in; 0 after a clear
};

// Asks the processor to start loading a cache line. GCC 12 drops a pair of
// __builtin_prefetch calls in some inlined contexts, so x86-64 says it directly.
inline void prefetch_line(const void* address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

inline TranspositionTable::Key TranspositionTable::key_of(const Position* pos, int side) {
  const uint64_t key = side == SIDE_RED ? pos->hash_key : ~pos->hash_key;
  return Key{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)};
}

inline void TranspositionTable::prefetch(const Position* pos, int side) const {
  const char* bucket = reinterpret_cast<const char*>(&bucket_of(key_of(pos, side)));
  prefetch_line(bucket);
  prefetch_line(bucket + sizeof(Bucket) - 1);  // a bucket may straddle two lines
}
