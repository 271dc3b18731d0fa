#include "engine/eval/evaluate.h"

#include <atomic>
#include <cstring>

#include "engine/eval/board_questions.h"
#include "engine/eval/cannon.h"
#include "engine/eval/endgame.h"
#include "engine/eval/king_safety.h"
#include "engine/eval/knight.h"
#include "engine/eval/line_counts.h"
#include "engine/eval/rook.h"
#include "engine/eval/structure.h"

namespace {

// Points per pawn, advisor and elephant: pawns gain and defenders lose worth as pieces leave.
struct StageWeights {
  int pawn;
  int advisor;
  int elephant;
};
constexpr StageWeights stage_weights[5] = {
    {0, 0, 0},                                                        // no stage 0
    {40, 170, 160}, {60, 160, 150}, {80, 150, 140}, {110, 130, 120},  // the endgame set
};

constexpr int BALANCE_CORRECTION = 120;
constexpr int ELEPHANT_EYE_BONUS = 20;
constexpr int VERDICT_SHIFT = 300;

int count_pair(const SearchTree* tree, int black_index, int side) {
  const int index = side_index(black_index, side);
  return present(tree, index) + present(tree, index + 1);
}

// With equal major-piece weight: a rook is worth more than the minor pieces that make up its
// weight, and two knights or two cannons alone work worse than one of each.
int balance_corrections(const SearchTree* tree) {
  const int red_rooks = count_pair(tree, BLACK_ROOK_INDEX, SIDE_RED);
  const int black_rooks = count_pair(tree, BLACK_ROOK_INDEX, SIDE_BLACK);
  int score = 0;
  if (red_rooks > 0 && black_rooks == 0) score += BALANCE_CORRECTION;
  if (red_rooks == 0 && black_rooks > 0) score -= BALANCE_CORRECTION;
  const int red_knights = count_pair(tree, BLACK_KNIGHT_INDEX, SIDE_RED);
  const int red_cannons = count_pair(tree, BLACK_CANNON_INDEX, SIDE_RED);
  if ((red_knights == 2 && red_cannons == 0) || (red_knights == 0 && red_cannons == 2)) {
    score -= BALANCE_CORRECTION;
  }
  const int black_knights = count_pair(tree, BLACK_KNIGHT_INDEX, SIDE_BLACK);
  const int black_cannons = count_pair(tree, BLACK_CANNON_INDEX, SIDE_BLACK);
  if ((black_knights == 2 && black_cannons == 0) || (black_knights == 0 && black_cannons == 2)) {
    score += BALANCE_CORRECTION;
  }
  return score;
}

// Elephants whose eye is free guard each other.
int elephant_eye_correction(const SearchTree* tree) {
  const StructureEntry& entry = tree->structure_entry;
  int score = 0;
  if (entry.red_eye != 0 && tree->board[entry.red_eye] == 0) score += ELEPHANT_EYE_BONUS;
  if (entry.black_eye != 0 && tree->board[entry.black_eye] == 0) score -= ELEPHANT_EYE_BONUS;
  return score;
}

int weight_sum(const SearchTree* tree) {
  return tree->major_weight[0] + tree->major_weight[1];
}

}  // namespace

void eval_initialize() {
  build_line_facts();
}

int structure_group(SearchTree* tree, int endgame) {
  const StructureEntry& entry = tree->structure_entry;
  if (entry.key_low == static_cast<uint32_t>(tree->structure_key) &&
      entry.key_high == static_cast<uint32_t>(tree->structure_key >> 32)) {
    ++tree->structure_hits;
    return entry.score;
  }
  return endgame ? evaluate_structure_end(tree) : evaluate_structure(tree);
}

int material_group(const SearchTree* tree, int endgame) {
  const StructureEntry& entry = tree->structure_entry;
  const StageWeights& weights = stage_weights[endgame ? 4 : stage_by_weight[weight_sum(tree)]];
  int score = tree->material + (entry.red_pawns - entry.black_pawns) * weights.pawn +
              (entry.red_elephants - entry.black_elephants) * weights.elephant +
              (entry.red_advisors - entry.black_advisors) * weights.advisor;
  if (tree->major_weight[0] == tree->major_weight[1]) score += balance_corrections(tree);
  return score;
}

namespace {

// Every group but the structure, written to `p`; returns their sum. They depend on the pieces'
// places alone (the structure's score may come from its table, filled in another stage). Forced
// inline into both evaluations, where GCC would otherwise call it.
[[gnu::always_inline]] inline int piece_groups(SearchTree* tree, EvalBreakdown& p) {
  p.material = material_group(tree, p.endgame);
  if (!p.endgame) {
    p.knights = evaluate_knights(tree);
    p.cannons = evaluate_cannons(tree);
    p.rooks = evaluate_rooks(tree);
    p.elephant_eye = elephant_eye_correction(tree);
    p.king_safety = king_safety(tree);
  } else {
    p.knights = evaluate_knights_end(tree);
    p.cannons = evaluate_cannons_end(tree);
    p.rooks = evaluate_rooks(tree);
    p.elephant_eye = elephant_eye_correction(tree);
    if (tree->major_weight[0] == 0 || tree->major_weight[1] == 0) {
      p.verdict_code = endgame_verdict(tree);
      if (p.verdict_code == VERDICT_DRAWN) {
        p.verdict = -(p.knights + p.cannons + p.rooks + p.elephant_eye);
      } else if (p.verdict_code == VERDICT_RED_BETTER) {
        p.verdict = VERDICT_SHIFT;
      } else if (p.verdict_code == VERDICT_BLACK_BETTER) {
        p.verdict = -VERDICT_SHIFT;
      }
    }
    p.king_safety = king_safety_end(tree);
  }
  return p.material + p.knights + p.cannons + p.rooks + p.elephant_eye + p.verdict + p.king_safety;
}

// The search meets many positions more than once (transposed captures, null-window re-searches),
// so it keeps the piece groups' sums by piece_list_key. An entry is one word: the key with its
// low CACHE_BITS (the entry's place) replaced by the sum plus CACHE_OFFSET, 0 for an empty entry;
// a sum that does not fit is not kept. Relaxed atomics: a reader never sees half an entry.
// 16384 entries (128 KB) stay in the second-level cache: a larger table finds more sums but
// waits longer for each.
constexpr int CACHE_BITS = 14;
constexpr uint64_t CACHE_MASK = (1u << CACHE_BITS) - 1;
constexpr int CACHE_OFFSET = 1 << (CACHE_BITS - 1);
std::atomic<uint64_t> piece_group_cache[1 << CACHE_BITS];

// The cache's key. hash_key tells every board apart but not two pieces of one kind that have
// traded places, which some terms tell apart by their index; the piece list (the squares of the
// indices 1-32, read as four words) does. Each word is multiplied by its own odd constant, so a
// change in any one word alone always changes the key. Independent products: the key is ready
// a few cycles after the loads.
uint64_t piece_list_key(const SearchTree* tree) {
  static constexpr uint64_t multipliers[4] = {0x9e3779b97f4a7c15u, 0xbf58476d1ce4e5b9u,
                                              0x94d049bb133111ebu, 0xff51afd7ed558ccdu};
  static_assert(4 * sizeof(uint64_t) == PIECE_INDICES - 1);
  uint64_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    uint64_t word;  // one word at a time: an array would go through the stack
    std::memcpy(&word, &tree->piece_square[1 + 8 * i], sizeof word);
    sum += word * multipliers[i];
  }
  return tree->hash_key ^ sum;
}

}  // namespace

int evaluate_breakdown(SearchTree* tree, int side, EvalBreakdown* parts) {
  ++tree->evaluation_count;
  const int sum = weight_sum(tree);
  EvalBreakdown p{};
  p.endgame = sum <= ENDGAME_WEIGHT_SUM;
  p.stage = stage_by_weight[sum];
  // The structure runs first: material reads the counts it leaves in structure_entry.
  p.structure = structure_group(tree, p.endgame);
  p.total = p.structure + piece_groups(tree, p);
  *parts = p;
  return side == SIDE_RED ? p.total : -p.total;
}

int evaluate(SearchTree* tree, int side) {
  EvalBreakdown parts;
  return evaluate_breakdown(tree, side, &parts);
}

int evaluate_cached(SearchTree* tree, int side) {
  ++tree->evaluation_count;
  // The entry is read first so that its load overlaps the structure's work.
  const uint64_t key = piece_list_key(tree);
  std::atomic<uint64_t>& entry = piece_group_cache[key & CACHE_MASK];
  const uint64_t word = entry.load(std::memory_order_relaxed);
  const int endgame = weight_sum(tree) <= ENDGAME_WEIGHT_SUM;
  const int structure = structure_group(tree, endgame);
  int pieces;
  if ((word & ~CACHE_MASK) == (key & ~CACHE_MASK) && (word & CACHE_MASK) != 0) {
    pieces = static_cast<int>(word & CACHE_MASK) - CACHE_OFFSET;
  } else {
    EvalBreakdown p{};
    p.endgame = endgame;
    pieces = piece_groups(tree, p);
    if (pieces > -CACHE_OFFSET && pieces < CACHE_OFFSET) {
      entry.store((key & ~CACHE_MASK) | static_cast<uint64_t>(pieces + CACHE_OFFSET),
                  std::memory_order_relaxed);
    }
  }
  const int total = structure + pieces;
  return side == SIDE_RED ? total : -total;
}
