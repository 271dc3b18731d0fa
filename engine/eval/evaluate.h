#pragma once
// The static evaluation: the value of a position in points for the side to move.
//
// Two sets of terms: the middle-game set while both sides together still have a major-piece
// weight of 6 or more, the endgame set below that. Each set adds four groups in a fixed order:
// structure (kings, advisors, elephants, pawns; cached), material, the piece terms (knights,
// cannons, rooks, the elephant eye and, in the endgame, the verdict) and king safety.

#include <cstdint>

#include "engine/board/position.h"
#include "engine/eval/eval_weights.h"
#include "engine/eval/structure_table.h"

// Builds the evaluation's own line tables; called once, with the other start-up tables.
void eval_initialize();

// The search meets many positions more than once (transposed captures, null-window re-searches),
// so it keeps the sums of the groups other than the structure by a key of the piece list: 16384
// entries (128 KB) stay in the second-level cache, where a larger table would find more sums but
// wait longer for each.
constexpr int PIECE_CACHE_BITS = 14;

// One search thread's evaluation state: the weights it evaluates with, the structure result of
// the last position evaluated (which the other groups read), the engine's structure table it
// probes and fills, its own cache of the piece groups, and counts. The caches hold results of
// these weights only: an evaluator with other weights needs its own structure table (or
// evaluate_afresh).
struct Evaluator {
  Evaluator() = default;
  explicit Evaluator(const EvalWeights* set) : weights(set) {}

  const EvalWeights* weights = &BUILTIN_EVAL_WEIGHTS;
  StructureEntry structure{};
  StructureTable* table = nullptr;
  uint64_t piece_cache[1 << PIECE_CACHE_BITS] = {};
  uint64_t evaluations = 0;
  uint64_t structure_hits = 0;
};

int evaluate(Evaluator* eval, const Position* pos, int side);
// The same value, with the groups other than the structure looked up in the piece cache first;
// for the search.
int evaluate_cached(Evaluator* eval, const Position* pos, int side);
// The same value, using nothing kept from earlier evaluations: for a tuner that changes the
// weights between calls. The evaluator's structure table must not be shared with another
// evaluator.
int evaluate_afresh(Evaluator* eval, const Position* pos, int side);

// Middle-game stage by the sum of both major-piece weights (0-16): 1 with most pieces on the
// board, 4 in the endgame.
constexpr int stage_by_weight[17] = {4, 4, 4, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1};
constexpr int ENDGAME_WEIGHT_SUM = 5;  // weight sums up to this run the endgame set

// The groups of one evaluation, each from Red's point of view.
struct EvalBreakdown {
  int endgame;  // 1 when the endgame set ran
  int stage;    // 1-3 in the middle game, 4 in the endgame
  int structure;
  int material;
  int knights;
  int cannons;
  int rooks;
  int elephant_eye;
  int verdict_code;  // a Verdict (endgame.h); VERDICT_NONE when none was taken
  int verdict;       // what the verdict changed in the piece-terms group
  int king_safety;
  int total;
};

// The same evaluation as `evaluate`, with its groups written to `parts`.
int evaluate_breakdown(Evaluator* eval, const Position* pos, int side, EvalBreakdown* parts);

// The two core groups on their own (the benchmark compares them with the full evaluation).
int structure_group(Evaluator* eval, const Position* pos, int endgame);
int material_group(const Position* pos, const StructureEntry& structure, int endgame,
                   const EvalWeights& w = BUILTIN_EVAL_WEIGHTS);
