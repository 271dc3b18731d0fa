#include "engine/search/tt.h"

#include <cstdlib>

#include "engine/board/large_table.h"
#include "engine/eval/structure_table.h"

TtBucket* transposition_table = nullptr;
uint32_t tt_bucket_mask = (1u << TT_DEFAULT_BITS) - 1;
int tt_age = 0;
int tt_in_use = 0;
int tt_stage = 0;

namespace {

constexpr int TT_MIN_BITS = 14;
constexpr size_t MIB = size_t{1} << 20;
int tt_bits = TT_DEFAULT_BITS;

uint32_t bucket_count() {
  return tt_bucket_mask + 1;
}

constexpr uint32_t EMPTY_ENTRY_W1 = 0xe0000000u;  // age 7, nothing else
constexpr int SCORE_OFFSET = 65536;
constexpr uint32_t SCORE_MASK = 0x1ffff;
constexpr int DEPTH_SHIFT = 17;
constexpr int MAX_STORED_DEPTH = 0x7fff;
constexpr uint32_t DEPTH_FIELD = 0xfffe0000u;
constexpr uint32_t BOUND_FIELD = 0x18000000u;
constexpr int INFO_SHIFT = 26;  // threat, then two bits of bound, then three of age
constexpr int AGE_SHIFT = 29;
constexpr int AGES = 8;
// Repetition rulings score +-(29000 - ply); they depend on the path and must not be stored.
constexpr int RULING_LOW = 28900, RULING_HIGH = 29100;

// The table's key: the position key, complemented when Black is to move.
struct TableKey {
  uint32_t low, high;
};

TableKey table_key(const SearchTree* tree, int side) {
  const uint64_t key = side == SIDE_RED ? tree->hash_key : ~tree->hash_key;
  return TableKey{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)};
}

TtBucket& bucket_of(TableKey key) {
  return transposition_table[key.low & tt_bucket_mask];
}

// The always-replace entry a key uses: the key's first bit above the bucket index.
TtEntry& always_replace_entry(TtBucket& bucket, uint32_t key_low) {
  return bucket.entries[1 + ((key_low >> tt_bits) & 1)];
}

bool matches(const TtEntry& e, TableKey key) {
  return (e.w0 ^ e.w2) == key.low && (e.w1 ^ e.w3) == key.high;
}

void write_entry(TtEntry& e, TableKey key, uint32_t w0, uint32_t w1) {
  e.w0 = w0;
  e.w1 = w1;
  e.w2 = key.low ^ w0;
  e.w3 = key.high ^ w1;
}

int entry_score(const TtEntry& e) {
  return static_cast<int>(e.w0 & SCORE_MASK) - SCORE_OFFSET;
}
int entry_depth(const TtEntry& e) {
  return static_cast<int>(e.w0 >> DEPTH_SHIFT);
}
int entry_type(const TtEntry& e) {
  return (e.w1 >> 27) & 3;
}
int entry_age(const TtEntry& e) {
  return static_cast<int>(e.w1 >> AGE_SHIFT);
}
Move entry_move(const TtEntry& e) {
  return static_cast<Move>(e.w1 & MOVE_BITS_MASK);
}
int entry_threat(const TtEntry& e) {
  return (e.w1 >> INFO_SHIFT) & 1;
}

int null_move_reduction(const SearchTree* tree, int depth) {
  return depth <= 360 || tree->major_weight[0] + tree->major_weight[1] < 4 ? 180 : 240;
}

// The probe rules of one matching entry; PROBE_NONE or PROBE_NO_NULL when it gives no cut.
int judge_entry(const TtEntry& e, int ply, int depth, int reduction, int* alpha, int beta) {
  int value = entry_score(e);
  const int stored_depth = entry_depth(e);
  const int type = entry_type(e);
  const int result =
      (type == TT_UPPER || type == TT_EXACT) && value < beta && stored_depth >= depth - reduction
          ? PROBE_NO_NULL
          : PROBE_NONE;
  if (stored_depth < depth) return result;
  if (value > MATE_BOUND)
    value -= ply - 1;
  else if (value < -MATE_BOUND)
    value += ply - 1;
  if (type == TT_LOWER && value >= beta) return PROBE_LOWER_CUT;
  if (type == TT_UPPER && *alpha >= value) return PROBE_UPPER_CUT;
  if (type == TT_EXACT) {
    *alpha = value;
    return PROBE_EXACT;
  }
  return result;
}

}  // namespace

int tt_allocate() {
  tt_free();
  transposition_table =
      static_cast<TtBucket*>(allocate_large_table(sizeof(TtBucket) * bucket_count()));
  const int structure_allocated = structure_table_allocate();
  tt_age = 0;
  if (!transposition_table || !structure_allocated) {
    tt_free();
    return 0;
  }
  return 1;
}

int tt_resize(int megabytes) {
  megabytes = megabytes < TT_MIN_MB ? TT_MIN_MB : megabytes > TT_MAX_MB ? TT_MAX_MB : megabytes;
  int bits = TT_MIN_BITS;
  while (sizeof(TtBucket) << (bits + 1) <= static_cast<size_t>(megabytes) * MIB) ++bits;
  auto* table = static_cast<TtBucket*>(allocate_large_table(sizeof(TtBucket) << bits));
  if (!table) return 0;
  std::free(transposition_table);
  transposition_table = table;
  tt_bits = bits;
  tt_bucket_mask = (1u << bits) - 1;
  tt_clear();
  return tt_size_mb();
}

int tt_size_mb() {
  const size_t megabytes = sizeof(TtBucket) * bucket_count() / MIB;
  return megabytes < 1 ? 1 : static_cast<int>(megabytes);
}

void tt_free() {
  std::free(transposition_table);
  transposition_table = nullptr;
  structure_table_free();
}

void tt_clear() {
  if (transposition_table) {
    for (uint32_t b = 0; b < bucket_count(); ++b) {
      for (TtEntry& e : transposition_table[b].entries) e = TtEntry{0, EMPTY_ENTRY_W1, 0, 0};
    }
  }
  structure_table_clear();
  tt_age = 0;
  tt_in_use = 0;
  tt_stage = 0;
}

void tt_new_search() {
  tt_in_use = 1;
  tt_age = (tt_age + 1) % AGES;
  if (tt_age == 0) tt_age = 1;
}

int tt_probe(SearchTree* tree, int ply, int depth, int side, int* alpha, int beta, int* threat) {
  tree->hash_move[ply] = NO_MOVE;
  const int reduction = null_move_reduction(tree, depth);
  const TableKey key = table_key(tree, side);
  TtBucket& bucket = bucket_of(key);

  int result = PROBE_NONE;
  const TtEntry& first = bucket.entries[0];
  if (matches(first, key)) {
    tree->hash_move[ply] = entry_move(first);
    *threat = entry_threat(first);
    result = judge_entry(first, ply, depth, reduction, alpha, beta);
    if (result != PROBE_NONE && result != PROBE_NO_NULL) return result;
  }
  const TtEntry& second = always_replace_entry(bucket, key.low);
  if (matches(second, key)) {
    if (tree->hash_move[ply] == NO_MOVE) tree->hash_move[ply] = entry_move(second);
    *threat = entry_threat(second);
    result = judge_entry(second, ply, depth, reduction, alpha, beta);
  }
  return result;
}

void tt_store(SearchTree* tree, int ply, int depth, int side, int type, int score, int threat) {
  const int magnitude = score < 0 ? -score : score;
  if (magnitude > RULING_LOW && magnitude < RULING_HIGH) return;

  Move move = NO_MOVE;
  if (type == TT_EXACT) {
    if (tree->pv[ply].path_length >= ply) move = tree->pv[ply].path[ply];
  } else if (type == TT_LOWER) {
    move = tree->current_move[ply];
  }
  const uint32_t w1 = static_cast<uint32_t>(threat + 2 * type + 8 * tt_age) << INFO_SHIFT |
                      static_cast<uint32_t>(move & MOVE_BITS_MASK);
  if (score > MATE_BOUND)
    score += ply - 1;
  else if (score < -MATE_BOUND)
    score -= ply - 1;
  // Depth below zero happens under deep checks; the field holds 0 to 32767.
  const int stored_depth = depth < 0 ? 0 : depth > MAX_STORED_DEPTH ? MAX_STORED_DEPTH : depth;
  const uint32_t w0 = static_cast<uint32_t>(score + SCORE_OFFSET) |
                      static_cast<uint32_t>(stored_depth) << DEPTH_SHIFT;

  const TableKey key = table_key(tree, side);
  TtBucket& bucket = bucket_of(key);
  TtEntry& first = bucket.entries[0];
  const int first_age = entry_age(first);
  if ((first_age != 0 && first_age != tt_age) || stored_depth >= entry_depth(first)) {
    if (!matches(first, key)) {
      const uint32_t old_low = first.w0 ^ first.w2;
      always_replace_entry(bucket, old_low) = first;
    }
    write_entry(first, key, w0, w1);
  } else {
    write_entry(always_replace_entry(bucket, key.low), key, w0, w1);
  }
}

void tt_store_pv_move(SearchTree* tree, int ply, int side) {
  const Move move = tree->pv[0].path[ply] & MOVE_BITS_MASK;
  const TableKey key = table_key(tree, side);
  TtBucket& bucket = bucket_of(key);
  TtEntry& first = bucket.entries[0];
  TtEntry& second = always_replace_entry(bucket, key.low);
  const uint32_t move_field = static_cast<uint32_t>(MOVE_BITS_MASK);
  if (matches(first, key) && entry_age(first) != 0) {
    write_entry(first, key, first.w0, (first.w1 & ~move_field) | static_cast<uint32_t>(move));
  } else if (matches(second, key)) {
    write_entry(second, key, second.w0, (second.w1 & ~move_field) | static_cast<uint32_t>(move));
  } else {
    write_entry(second, key, static_cast<uint32_t>(SCORE_OFFSET),
                static_cast<uint32_t>(8 * tt_age) << INFO_SHIFT | static_cast<uint32_t>(move));
  }
}

void tt_enter_stage(SearchTree* tree, int stage) {
  if (tt_stage != 0 && tt_stage != stage) tt_forget_scores(tree);
  tt_stage = stage;
}

void tt_forget_scores(SearchTree* tree) {
  tree->structure_entry.key_low = ~static_cast<uint32_t>(tree->structure_key);
  tree->structure_entry.key_high = 0;
  if (!tt_in_use) return;
  for (uint32_t b = 0; b < bucket_count(); ++b) {
    for (TtEntry& e : transposition_table[b].entries) {
      const TableKey key{e.w2 ^ e.w0, e.w3 ^ e.w1};
      write_entry(e, key, (e.w0 & DEPTH_FIELD) | SCORE_OFFSET, e.w1 & ~BOUND_FIELD);
    }
  }
  structure_table_clear();
}
