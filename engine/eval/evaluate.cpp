#include "engine/eval/evaluate.h"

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

int count_pair(const Position* pos, int black_index, int side) {
  const int index = side_index(black_index, side);
  return present(pos, index) + present(pos, index + 1);
}

// With equal major-piece weight: a rook is worth more than the minor pieces that make up its
// weight, and two knights or two cannons alone work worse than one of each.
int balance_corrections(const Position* pos, int correction) {
  const int red_rooks = count_pair(pos, BLACK_ROOK_INDEX, SIDE_RED);
  const int black_rooks = count_pair(pos, BLACK_ROOK_INDEX, SIDE_BLACK);
  int score = 0;
  if (red_rooks > 0 && black_rooks == 0) score += correction;
  if (red_rooks == 0 && black_rooks > 0) score -= correction;
  const int red_knights = count_pair(pos, BLACK_KNIGHT_INDEX, SIDE_RED);
  const int red_cannons = count_pair(pos, BLACK_CANNON_INDEX, SIDE_RED);
  if ((red_knights == 2 && red_cannons == 0) || (red_knights == 0 && red_cannons == 2)) {
    score -= correction;
  }
  const int black_knights = count_pair(pos, BLACK_KNIGHT_INDEX, SIDE_BLACK);
  const int black_cannons = count_pair(pos, BLACK_CANNON_INDEX, SIDE_BLACK);
  if ((black_knights == 2 && black_cannons == 0) || (black_knights == 0 && black_cannons == 2)) {
    score += correction;
  }
  return score;
}

// Elephants whose eye is free guard each other.
int elephant_eye_correction(const Position* pos, const StructureEntry& entry, int bonus) {
  int score = 0;
  if (entry.red_eye != 0 && pos->board[entry.red_eye] == 0) score += bonus;
  if (entry.black_eye != 0 && pos->board[entry.black_eye] == 0) score -= bonus;
  return score;
}

int weight_sum(const Position* pos) {
  return pos->major_weight[0] + pos->major_weight[1];
}

// Red's rooks, knights and cannons minus Black's at the given values; the position keeps the
// sum at the built-in values as it makes moves.
int heavy_material(const Position* pos, const EvalWeights& w) {
  const auto difference = [pos](int black_index) {
    return count_pair(pos, black_index, SIDE_RED) - count_pair(pos, black_index, SIDE_BLACK);
  };
  return difference(BLACK_ROOK_INDEX) * w.rook_value +
         difference(BLACK_KNIGHT_INDEX) * w.knight_value +
         difference(BLACK_CANNON_INDEX) * w.cannon_value;
}

}  // namespace

void eval_initialize() {
  build_line_facts();
}

int structure_group(Evaluator* eval, const Position* pos, int endgame) {
  const StructureEntry& entry = eval->structure;
  if (entry.key_low == static_cast<uint32_t>(pos->structure_key) &&
      entry.key_high == static_cast<uint32_t>(pos->structure_key >> 32)) {
    ++eval->structure_hits;
    return entry.score;
  }
  return endgame ? evaluate_structure_end(eval, pos) : evaluate_structure(eval, pos);
}

int material_group(const Position* pos, const StructureEntry& entry, int endgame,
                   const EvalWeights& w) {
  const int stage = endgame ? 4 : stage_by_weight[weight_sum(pos)];
  // The kings' values cancel.
  const int heavy = &w == &BUILTIN_EVAL_WEIGHTS ? pos->material : heavy_material(pos, w);
  int score = heavy + (entry.red_pawns - entry.black_pawns) * w.pawn_by_stage[stage] +
              (entry.red_elephants - entry.black_elephants) * w.elephant_by_stage[stage] +
              (entry.red_advisors - entry.black_advisors) * w.advisor_by_stage[stage];
  if (pos->major_weight[0] == pos->major_weight[1])
    score += balance_corrections(pos, w.balance_correction);
  return score;
}

namespace {

// Every group but the structure, written to `p`; returns their sum. They depend on the pieces'
// places alone (the structure's score may come from its table, filled in another stage). Forced
// inline into both evaluations, where GCC would otherwise call it.
[[gnu::always_inline]] inline int piece_groups(const Position* pos, const EvalWeights& w,
                                               const StructureEntry& s, EvalBreakdown& p) {
  p.material = material_group(pos, s, p.endgame, w);
  if (!p.endgame) {
    p.knights = evaluate_knights(pos, s, w);
    p.cannons = evaluate_cannons(pos, s, w);
    p.rooks = evaluate_rooks(pos, w);
    p.elephant_eye = elephant_eye_correction(pos, s, w.elephant_eye_bonus);
    p.king_safety = king_safety(pos, s, w);
  } else {
    p.knights = evaluate_knights_end(pos, s, w);
    p.cannons = evaluate_cannons_end(pos, s, w);
    p.rooks = evaluate_rooks(pos, w);
    p.elephant_eye = elephant_eye_correction(pos, s, w.elephant_eye_bonus);
    if (pos->major_weight[0] == 0 || pos->major_weight[1] == 0) {
      p.verdict_code = endgame_verdict(pos, s);
      if (p.verdict_code == VERDICT_DRAWN) {
        p.verdict = -(p.knights + p.cannons + p.rooks + p.elephant_eye);
      } else if (p.verdict_code == VERDICT_RED_BETTER) {
        p.verdict = w.verdict_shift;
      } else if (p.verdict_code == VERDICT_BLACK_BETTER) {
        p.verdict = -w.verdict_shift;
      }
    }
    p.king_safety = king_safety_end(pos, s, w);
  }
  return p.material + p.knights + p.cannons + p.rooks + p.elephant_eye + p.verdict + p.king_safety;
}

// The piece cache keeps the piece groups' sums by piece_list_key. An entry is one word: the key
// with its low PIECE_CACHE_BITS (the entry's place) replaced by the sum plus CACHE_OFFSET, 0 for
// an empty entry; a sum that does not fit is not kept.
constexpr uint64_t CACHE_MASK = (1u << PIECE_CACHE_BITS) - 1;
constexpr int CACHE_OFFSET = 1 << (PIECE_CACHE_BITS - 1);

// The cache's key. hash_key tells every board apart but not two pieces of one kind that have
// traded places, which some terms tell apart by their index; the piece list (the squares of the
// indices 1-32, read as four words) does. Each word is multiplied by its own odd constant, so a
// change in any one word alone always changes the key. Independent products: the key is ready
// a few cycles after the loads.
uint64_t piece_list_key(const Position* pos) {
  static constexpr uint64_t multipliers[4] = {0x9e3779b97f4a7c15u, 0xbf58476d1ce4e5b9u,
                                              0x94d049bb133111ebu, 0xff51afd7ed558ccdu};
  static_assert(4 * sizeof(uint64_t) == PIECE_INDICES - 1);
  uint64_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    uint64_t word;  // one word at a time: an array would go through the stack
    std::memcpy(&word, &pos->piece_square[1 + 8 * i], sizeof word);
    sum += word * multipliers[i];
  }
  return pos->hash_key ^ sum;
}

}  // namespace

int evaluate_breakdown(Evaluator* eval, const Position* pos, int side, EvalBreakdown* parts) {
  ++eval->evaluations;
  const int sum = weight_sum(pos);
  EvalBreakdown p{};
  p.endgame = sum <= ENDGAME_WEIGHT_SUM;
  p.stage = stage_by_weight[sum];
  // The structure runs first: material reads the counts it leaves in the structure entry.
  p.structure = structure_group(eval, pos, p.endgame);
  p.total = p.structure + piece_groups(pos, *eval->weights, eval->structure, p);
  *parts = p;
  return side == SIDE_RED ? p.total : -p.total;
}

int evaluate(Evaluator* eval, const Position* pos, int side) {
  EvalBreakdown parts;
  return evaluate_breakdown(eval, pos, side, &parts);
}

int evaluate_cached(Evaluator* eval, const Position* pos, int side) {
  ++eval->evaluations;
  // The entry is read first so that its load overlaps the structure's work.
  const uint64_t key = piece_list_key(pos);
  uint64_t& entry = eval->piece_cache[key & CACHE_MASK];
  const uint64_t word = entry;
  const int endgame = weight_sum(pos) <= ENDGAME_WEIGHT_SUM;
  const int structure = structure_group(eval, pos, endgame);
  int pieces;
  if ((word & ~CACHE_MASK) == (key & ~CACHE_MASK) && (word & CACHE_MASK) != 0) {
    pieces = static_cast<int>(word & CACHE_MASK) - CACHE_OFFSET;
  } else {
    EvalBreakdown p{};
    p.endgame = endgame;
    pieces = piece_groups(pos, *eval->weights, eval->structure, p);
    if (pieces > -CACHE_OFFSET && pieces < CACHE_OFFSET)
      entry = (key & ~CACHE_MASK) | static_cast<uint64_t>(pieces + CACHE_OFFSET);
  }
  const int total = structure + pieces;
  return side == SIDE_RED ? total : -total;
}

int evaluate_afresh(Evaluator* eval, const Position* pos, int side) {
  eval->structure = StructureEntry{};
  eval->table->forget(pos->structure_key);
  return evaluate(eval, pos, side);
}
