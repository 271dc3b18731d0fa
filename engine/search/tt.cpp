/*
 * Packs, probes, replaces and maintains transposition-table entries. w0 holds score and depth and
 * w1 holds threat, bound, age and move; w2 and w3 hold the key XORed with those two, so a key is
 * checked without storing it plainly. Each bucket has a depth-preferred first slot and two
 * always-replaced slots, picked by the key bit just above the index bits. probe reads the first
 * slot and then the picked slot. store may push a displaced first entry into its own
 * always-replace slot. new_search, enter_stage and forget_scores age the entries or erase their
 * scores between searches.
 */
#include "engine/search/tt.h"

#include <atomic>
#include <cstdlib>

#include "engine/board/large_table.h"
#include "engine/search/null_move.h"

namespace {

constexpr int TT_MIN_BITS = 14;
constexpr size_t MIB = size_t{1} << 20;

// Age 7 makes an empty first slot look like another search's, so store replaces it whenever the
// current age differs. When the age is 7, its depth 0 still lets any store in.
constexpr uint32_t EMPTY_ENTRY_W1 = 0xe0000000u;  // age 7, nothing else
// Scores are biased into 17 bits, e.g. -100 is kept as 65436 and entry_score gives back 65436 -
// 65536 = -100.
constexpr int SCORE_OFFSET = 65536;
constexpr uint32_t SCORE_MASK = 0x1ffff;
// Depth takes the 15 bits above the score, so it is capped at 32767.
constexpr int DEPTH_SHIFT = 17;
constexpr int MAX_STORED_DEPTH = 0x7fff;
constexpr uint32_t DEPTH_FIELD = 0xfffe0000u;
// Bits 27 and 28, the same bits entry_type reads; forget_scores clears them to TT_NO_BOUND.
constexpr uint32_t BOUND_FIELD = 0x18000000u;
constexpr int INFO_SHIFT = 26;  // threat, then two bits of bound, then three of age
// Three age bits, hence AGES = 8.
constexpr int AGE_SHIFT = 29;
constexpr int AGES = 8;
// Repetition rulings score +-(29000 - ply); they depend on the path and must not be stored.
constexpr int RULING_LOW = 28900, RULING_HIGH = 29100;

// No ordering between an entry's words is needed: a mixed read fails the XOR check in matches.
constexpr std::memory_order RELAXED = std::memory_order_relaxed;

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

// The probe rules of one matching entry; PROBE_NONE or PROBE_NO_NULL when it gives no cut.
int judge_entry(const TtEntry& e, int ply, int depth, int reduction, int* alpha, int beta) {
  int value = entry_score(e);
  const int stored_depth = entry_depth(e);
  const int type = entry_type(e);
  // Computed before the depth test, so an entry too shallow to cut can still say that a null-move
  // search at the reduced depth would fail low.
  const int result =
      (type == TT_UPPER || type == TT_EXACT) && value < beta && stored_depth >= depth - reduction
          ? PROBE_NO_NULL
          : PROBE_NONE;
  if (stored_depth < depth) return result;
  // Turns a node-relative mate score back into one counted from the root. Stored at ply 3 as S +
  // 2, it is read at ply 6 as S + 2 - 5.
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
  // A lower bound below beta or an upper bound above alpha cuts nothing.
  return result;
}

// One word as a search reads or writes it: other threads may write it meanwhile.
inline uint32_t load_word(const uint32_t& word) {
  // The const_cast only lets atomic_ref be built; the word is only loaded.
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(word)).load(RELAXED);
}
inline void save_word(uint32_t& word, uint32_t value) {
  std::atomic_ref<uint32_t>(word).store(value, RELAXED);
}

// An entry as one read sees it.
inline TtEntry load(const TtEntry& slot) {
  // Each word is read on its own, so the four may come from different writes.
  return TtEntry{load_word(slot.w0), load_word(slot.w1), load_word(slot.w2), load_word(slot.w3)};
}

inline void save(TtEntry& slot, const TtEntry& e) {
  save_word(slot.w0, e.w0);
  save_word(slot.w1, e.w1);
  save_word(slot.w2, e.w2);
  save_word(slot.w3, e.w3);
}

// An empty entry, written while no search runs.
inline void empty(TtEntry& slot) {
  // A plain assignment, without atomics, which clear alone uses.
  slot = TtEntry{0, EMPTY_ENTRY_W1, 0, 0};
}

template <class Key>
bool matches(const TtEntry& e, Key key) {
  return (e.w0 ^ e.w2) == key.low && (e.w1 ^ e.w3) == key.high;
}

template <class Key>
void write_entry(TtEntry& slot, Key key, uint32_t w0, uint32_t w1) {
  // The XOR words are derived from the new w0 and w1, so an entry matches only when all four words
  // come from one write.
  save(slot, TtEntry{w0, w1, key.low ^ w0, key.high ^ w1});
}

}  // namespace

void TranspositionTable::FreeBuckets::operator()(Bucket* buckets) const {
  // The deleter buckets_ uses for the table's memory.
  std::free(buckets);
}

TranspositionTable::TranspositionTable() = default;
TranspositionTable::~TranspositionTable() = default;

bool TranspositionTable::use(int bits) {
  // For example, 19 bits gives 524288 buckets of 48 bytes: 24 MiB.
  const size_t count = size_t{1} << bits;
  void* memory = allocate_large_table(sizeof(Bucket) * count);
  // buckets_ is untouched on failure, so resize keeps the present table.
  if (!memory) return false;
  // The old table is freed only once the new one exists.
  buckets_.reset(static_cast<Bucket*>(memory));
  bits_ = bits;
  mask_ = static_cast<uint32_t>(count - 1);
  clear();
  return true;
}

bool TranspositionTable::allocate() {
  // Freed first, so a failed allocation leaves no table at all.
  buckets_.reset();
  return use(TT_DEFAULT_BITS);
}

int TranspositionTable::resize(int megabytes) {
  megabytes = megabytes < TT_MIN_MB ? TT_MIN_MB : megabytes > TT_MAX_MB ? TT_MAX_MB : megabytes;
  int bits = TT_MIN_BITS;
  while (sizeof(Bucket) << (bits + 1) <= static_cast<size_t>(megabytes) * MIB) ++bits;
  if (!use(bits)) return 0;
  return size_mb();
}

int TranspositionTable::size_mb() const {
  const size_t megabytes = sizeof(Bucket) * bucket_count() / MIB;
  // The 2^14-bucket table is 0.75 MiB, which rounds to 0 and is reported as 1.
  return megabytes < 1 ? 1 : static_cast<int>(megabytes);
}

void TranspositionTable::clear() {
  // Tolerates a table not yet allocated.
  if (buckets_) {
    for (uint32_t b = 0; b < bucket_count(); ++b)
      for (TtEntry& slot : buckets_[b].entries) empty(slot);
  }
  age_ = 0;
  in_use_ = 0;
  stage_ = 0;
}

void TranspositionTable::new_search() {
  in_use_ = 1;
  age_ = (age_ + 1) % AGES;
  // The age runs 1 to 7 and then wraps to 1, skipping 0.
  if (age_ == 0) age_ = 1;
}

int TranspositionTable::probe(const Position* pos, int ply, int depth, int side, int* alpha,
                              int beta, int* threat, Move* hash_move) const {
  *hash_move = NO_MOVE;
  // The reduction only feeds the PROBE_NO_NULL test.
  const int reduction = null_move_reduction(depth, pos->major_weight[0] + pos->major_weight[1]);
  // The key of the same position differs with the side to move.
  const Key key = key_of(pos, side);
  Bucket& bucket = bucket_of(key);

  int result = PROBE_NONE;
  const TtEntry first = load(bucket.entries[0]);
  if (matches(first, key)) {
    *hash_move = entry_move(first);
    *threat = entry_threat(first);
    result = judge_entry(first, ply, depth, reduction, alpha, beta);
    // A cut from the first slot ends the probe, with that slot's move.
    if (result != PROBE_NONE && result != PROBE_NO_NULL) return result;
  }
  const TtEntry second = load(always_replace_slot(bucket, key.low));
  if (matches(second, key)) {
    // A move from the first slot is preferred over the second's.
    if (*hash_move == NO_MOVE) *hash_move = entry_move(second);
    *threat = entry_threat(second);
    result = judge_entry(second, ply, depth, reduction, alpha, beta);
  }
  return result;
}

void TranspositionTable::store(const Position* pos, int ply, int depth, int side, int type,
                               int score, int threat, Move move) {
  const int magnitude = score < 0 ? -score : score;
  // For example, a score of 28990 or -28990 is dropped.
  if (magnitude > RULING_LOW && magnitude < RULING_HIGH) return;

  // Threat in bit 26, bound in 27-28, age in 29-31. For threat 1, exact and age 2: 1 + 6 + 16 =
  // 23, shifted by 26.
  const uint32_t w1 = static_cast<uint32_t>(threat + 2 * type + 8 * age_) << INFO_SHIFT |
                      static_cast<uint32_t>(move & MOVE_BITS_MASK);
  // Mate scores are stored relative to this node, the reverse of judge_entry's adjustment.
  if (score > MATE_BOUND)
    score += ply - 1;
  else if (score < -MATE_BOUND)
    score -= ply - 1;
  // Depth below zero happens under deep checks; the field holds 0 to 32767.
  const int stored_depth = depth < 0 ? 0 : depth > MAX_STORED_DEPTH ? MAX_STORED_DEPTH : depth;
  // Score 0 lands as 65536, bit 16, below the depth.
  const uint32_t w0 = static_cast<uint32_t>(score + SCORE_OFFSET) |
                      static_cast<uint32_t>(stored_depth) << DEPTH_SHIFT;

  const Key key = key_of(pos, side);
  Bucket& bucket = bucket_of(key);
  const TtEntry first = load(bucket.entries[0]);
  const int first_age = entry_age(first);
  // The first slot is taken when its entry is from an older search or no deeper than this result.
  // An entry of age 0 counts as current.
  if ((first_age != 0 && first_age != age_) || stored_depth >= entry_depth(first)) {
    // A first slot holding another position is kept by moving it to the always-replace slot its
    // own key picks; that key comes from w0 ^ w2.
    if (!matches(first, key)) {
      const uint32_t old_low = first.w0 ^ first.w2;
      save(always_replace_slot(bucket, old_low), first);
    }
    write_entry(bucket.entries[0], key, w0, w1);
  } else {
    // A shallower result for a current, deeper first entry goes to the always-replace slot.
    write_entry(always_replace_slot(bucket, key.low), key, w0, w1);
  }
}

void TranspositionTable::store_pv_move(const Position* pos, int side, Move move) {
  move &= MOVE_BITS_MASK;
  const Key key = key_of(pos, side);
  Bucket& bucket = bucket_of(key);
  const TtEntry first = load(bucket.entries[0]);
  TtEntry& second_slot = always_replace_slot(bucket, key.low);
  const TtEntry second = load(second_slot);
  const uint32_t move_field = static_cast<uint32_t>(MOVE_BITS_MASK);
  // A matching first entry of age 0 is left alone; the move then goes to the second slot.
  if (matches(first, key) && entry_age(first) != 0) {
    write_entry(bucket.entries[0], key, first.w0,
                (first.w1 & ~move_field) | static_cast<uint32_t>(move));
  } else if (matches(second, key)) {
    write_entry(second_slot, key, second.w0,
                (second.w1 & ~move_field) | static_cast<uint32_t>(move));
  } else {
    // A move-only entry: score 0, depth 0, TT_NO_BOUND, no threat and the current age.
    write_entry(second_slot, key, static_cast<uint32_t>(SCORE_OFFSET),
                static_cast<uint32_t>(8 * age_) << INFO_SHIFT | static_cast<uint32_t>(move));
  }
}

bool TranspositionTable::enter_stage(int stage) {
  // The first stage after a clear is only recorded, and nothing is forgotten while in_use_ is 0.
  const bool forget = stage_ != 0 && stage_ != stage && in_use_;
  if (forget) forget_scores();
  stage_ = stage;
  return forget;
}

void TranspositionTable::forget_scores() {
  for (uint32_t b = 0; b < bucket_count(); ++b) {
    for (TtEntry& slot : buckets_[b].entries) {
      const TtEntry e = load(slot);
      // The key is recovered before w0 and w1 change, so the rewritten entry still matches.
      const Key key{e.w2 ^ e.w0, e.w3 ^ e.w1};
      // Keeps the depth, move, threat and age; the score becomes 0 and the bound TT_NO_BOUND.
      write_entry(slot, key, (e.w0 & DEPTH_FIELD) | SCORE_OFFSET, e.w1 & ~BOUND_FIELD);
    }
  }
}

TtEntry TranspositionTable::entry(uint32_t bucket, int index) const {
  // The index is masked, so any bucket number falls inside the table.
  return load(buckets_[bucket & mask_].entries[index]);
}

void TranspositionTable::set_entry(uint32_t bucket, int index, const TtEntry& entry) {
  save(buckets_[bucket & mask_].entries[index], entry);
}
