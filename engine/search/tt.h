#pragma once
// The transposition table: allocated at start-up (with the evaluation's structure table) in
// its default size, which a protocol's Hash option may change; cleared by every game set-up.

#include <cstddef>

#include "engine/board/types.h"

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
// Entry 0 is depth-preferred, entries 1 and 2 always replaced.
struct TtBucket {
  TtEntry entries[3];
};
static_assert(sizeof(TtBucket) == 48);

static_assert((sizeof(TtBucket) << TT_DEFAULT_BITS) == std::size_t{TT_DEFAULT_MB} << 20);

extern TtBucket* transposition_table;
extern uint32_t tt_bucket_mask;  // the number of buckets less one (a power of two less one)
extern int tt_age;               // 1-7 during searches, 0 after a clear
// 0 after a clear until a search starts writing the tables: forgetting the scores of empty
// tables changes nothing and is skipped then.
extern int tt_in_use;
// The game stage (which sets the evaluation's weights) the stored scores were evaluated in; 0
// after a clear. It belongs to the table, not to a set-up: a protocol sets the position up
// afresh before every move, and the table's scores stay good as long as the stage does.
extern int tt_stage;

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

int tt_allocate();  // 1 on success, 0 when memory could not be had
// Allocates a cleared table of the most buckets that fit in `megabytes` MiB (within TT_MIN_MB to
// TT_MAX_MB) in place of the present one, and returns the MiB it takes; returns 0 and keeps the
// present table when the memory cannot be had. Only while no search runs.
int tt_resize(int megabytes);
// The present table's size in MiB (rounded down; at least 1).
int tt_size_mb();
void tt_free();
void tt_clear();

// Looks the position (with `side` to move) up; sets hash_move[ply] and *threat from a matching
// entry and returns one of the PROBE_ codes.
int tt_probe(SearchTree* tree, int ply, int depth, int side, int* alpha, int beta, int* threat);
// Stores a search result of bound `type`. Repetition rulings are never stored; mate scores are
// stored relative to the node.
void tt_store(SearchTree* tree, int ply, int depth, int side, int type, int score, int threat);
// Makes pv[0].path[ply], the previous iteration's move here, the stored move of the position.
void tt_store_pv_move(SearchTree* tree, int ply, int side);
// Keeps every entry's key, depth, move, age and threat but forgets its score and bound; empties
// the structure table and makes the tree's structure entry miss.
void tt_forget_scores(SearchTree* tree);
// A search starts in `stage`: the scores of another stage are forgotten, once per change.
void tt_enter_stage(SearchTree* tree, int stage);
// Asks the processor to start loading a cache line. GCC 12 drops a pair of
// __builtin_prefetch calls in some inlined contexts, so x86-64 says it directly.
inline void prefetch_line(const void* address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

// Starts loading the bucket of the position with `side` to move, which is probed soon.
inline void tt_prefetch(const SearchTree* tree, int side) {
  const uint64_t key = side == SIDE_RED ? tree->hash_key : ~tree->hash_key;
  const char* bucket = reinterpret_cast<const char*>(
      &transposition_table[static_cast<uint32_t>(key) & tt_bucket_mask]);
  prefetch_line(bucket);
  prefetch_line(bucket + sizeof(TtBucket) - 1);  // a bucket may straddle two lines
}

// Moves the age on by one (1 to 7, never 0) for a new search.
void tt_new_search();
