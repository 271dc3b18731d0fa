#pragma once
// The evaluation's weights as one parameter set: material, the piece-square tables and the
// points of the rook, knight, cannon, structure and king-safety terms. The evaluation reads them
// from the set its Evaluator was given; the engine's own set is BUILTIN_EVAL_WEIGHTS, written in
// eval_weights.cpp in the form the tuner writes (`tervalo tune --out`), so that a tuned set is a
// file of the same shape and a diff shows every value that changed.
//
// Every weight is added to the score of the side it describes (penalties are negative; the
// knight's leg table, which holds what a knight loses, is subtracted), and a table holds a side's
// own values by square; Black's tables are written out in full rather than derived from Red's,
// since a few of their squares differ.
//
// One list (EVAL_WEIGHT_FIELDS) names the fields: it declares the struct and drives the writer,
// the reader and the tuner, so a field is named once.

#include <string>
#include <string_view>
#include <vector>

#include "engine/eval/square_tables.h"

// X(name) one value; A(name, count) a row of values; T(name) a table by square.
#define EVAL_WEIGHT_FIELDS(X, A, T)                                                             \
  /* material: the heavy pieces, and pawns and defenders by stage (1-3 middle game, 4           \
     endgame) */                                                                                \
  X(rook_value)                                                                                 \
  X(knight_value)                                                                               \
  X(cannon_value)                                                                               \
  /* pawns gain and defenders lose worth as pieces leave */                                     \
  A(pawn_by_stage, 5)                                                                           \
  A(advisor_by_stage, 5)                                                                        \
  A(elephant_by_stage, 5)                                                                       \
  X(balance_correction)                                                                         \
  X(elephant_eye_bonus)                                                                         \
  X(verdict_shift)                                                                              \
  /* structure: kings, advisors, elephants, pawns */                                            \
  T(red_king)                                                                                   \
  /* Black's king is hurt less on its third rank than Red's */                                  \
  T(black_king)                                                                                 \
  T(red_advisor)                                                                                \
  T(black_advisor)                                                                              \
  T(red_elephant)                                                                               \
  T(black_elephant)                                                                             \
  T(red_pawn)                                                                                   \
  T(black_pawn)                                                                                 \
  /* pawns closing on the enemy king, by distance, when it has one advisor or none; padded past \
   * the largest distance a legal position gives */                                             \
  A(middle_approach_one, 16)                                                                    \
  A(middle_approach_none, 16)                                                                   \
  A(middle_level_one, 8)                                                                        \
  A(middle_level_none, 8)                                                                       \
  A(end_approach_one, 16)                                                                       \
  A(end_approach_none, 16)                                                                      \
  A(end_level_one, 8)                                                                           \
  A(end_level_none, 8)                                                                          \
  X(elephants_apart)                                                                            \
  X(pawn_before_centre_elephant)                                                                \
  X(pawns_side_by_side)                                                                         \
  X(pawn_at_open_corner)                                                                        \
  X(deep_pawn_other_wing)                                                                       \
  X(deep_pawns_one_wing)                                                                        \
  X(deep_centre_pawns_two)                                                                      \
  X(deep_centre_pawns_three)                                                                    \
  X(level_pawn_other_wing)                                                                      \
  X(low_pawn_other_wing)                                                                        \
  X(low_pawn_near)                                                                              \
  X(low_pawn_far)                                                                               \
  /* rooks */                                                                                   \
  T(red_rook)                                                                                   \
  T(black_rook)                                                                                 \
  /* by the rook's mobility total (file plus rank freedom) below 6 */                           \
  A(rook_low_mobility, 6)                                                                       \
  X(rook_open_file)                                                                             \
  X(rook_free_rank)                                                                             \
  X(rook_blocked_rank)                                                                          \
  X(rook_low_mobility_home)                                                                     \
  X(rooks_idle_pair)                                                                            \
  X(rook_screen_knight)                                                                         \
  X(rook_screen_knight_stuck)                                                                   \
  X(rook_screen_cannon)                                                                         \
  X(rook_screen_cannon_near)                                                                    \
  X(rook_screen_cannon_across)                                                                  \
  X(rook_screen_cannon_rank)                                                                    \
  /* knights */                                                                                 \
  T(red_knight_middle)                                                                          \
  /* Black's knights are not hurt beside their king on the back rank */                         \
  T(black_knight_middle)                                                                        \
  T(red_knight_end)                                                                             \
  T(black_knight_end)                                                                           \
  /* what a knight loses (subtracted) when the point in front of it is taken */                 \
  T(red_knight_leg)                                                                             \
  T(black_knight_leg)                                                                           \
  /* an enemy rook in front of a knight at home, by file: worst on the edge */                  \
  A(knight_home_rook_front, 9)                                                                  \
  X(knight_home_blocked)                                                                        \
  X(knight_far_rook_behind)                                                                     \
  X(knight_far_blocked)                                                                         \
  X(knight_edge_rook_guarded)                                                                   \
  X(knight_edge_rook)                                                                           \
  X(knight_edge_blocked)                                                                        \
  X(knight_edge_guarded)                                                                        \
  X(knight_back_blocked)                                                                        \
  X(knight_crowded_corner)                                                                      \
  X(knight_crowded)                                                                             \
  X(knight_blocks_rook_check)                                                                   \
  X(knight_blocks_check)                                                                        \
  X(knight_pair_home)                                                                           \
  X(knight_pair)                                                                                \
  X(pinned_knight_rook_no_defender)                                                             \
  X(pinned_knight_rook)                                                                         \
  X(pinned_knight_cannon_rook_beside)                                                           \
  X(pinned_knight_cannon)                                                                       \
  X(pinned_knight_rook_near)                                                                    \
  X(knight_between_kings)                                                                       \
  /* cannons */                                                                                 \
  T(red_cannon_middle)                                                                          \
  T(black_cannon_middle)                                                                        \
  /* in the endgame a cannon deep in the enemy camp has fewer screens */                        \
  T(red_cannon_end)                                                                             \
  T(black_cannon_end)                                                                           \
  X(rook_at_open_corner)                                                                        \
  X(central_screen_own_rook)                                                                    \
  X(central_screen_their_rook)                                                                  \
  X(central_screen_their_knight)                                                                \
  X(central_screen_their_cannon)                                                                \
  X(central_first_their_knight)                                                                 \
  X(central_centre_empty)                                                                       \
  X(central_centre_taken)                                                                       \
  X(corner_rook)                                                                                \
  X(corner_two_rooks_left)                                                                      \
  X(corner_two_rooks)                                                                           \
  X(corner_own_king_file)                                                                       \
  X(corner_knight_best)                                                                         \
  X(corner_knight_wing)                                                                         \
  X(corner_knight_other_wing)                                                                   \
  X(corner_end_rook)                                                                            \
  X(corner_wing_knight_pawn)                                                                    \
  X(corner_wing_knight)                                                                         \
  X(corner_wing_rook_pawn)                                                                      \
  X(corner_wing_rook)                                                                           \
  X(corner_rook_behind)                                                                         \
  X(side_screen_own_rook)                                                                       \
  X(side_screen_their_rook)                                                                     \
  X(side_screen_minor)                                                                          \
  X(side_first_their_knight)                                                                    \
  X(back_rank_first_knight)                                                                     \
  X(back_rank_their_rook)                                                                       \
  X(back_rank_minor)                                                                            \
  X(cannon_rank_own_knight)                                                                     \
  X(cannon_rank_knight_rook)                                                                    \
  X(cannon_file_own_knight)                                                                     \
  X(cannon_file_knight_rook)                                                                    \
  X(cannon_file_their_knight)                                                                   \
  X(cannon_file_behind_knight_rook)                                                             \
  /* king safety: a palace short of advisors, a cannon facing the king */                       \
  X(one_advisor_rooks_over)                                                                     \
  X(one_advisor_pawn_in)                                                                        \
  X(no_advisor_rooks_over)                                                                      \
  X(no_advisor_knight)                                                                          \
  X(no_advisor_pawn_in)                                                                         \
  X(cannon_facing_rook_over)                                                                    \
  X(cannon_facing)                                                                              \
  X(end_cannon_facing_rook_over)                                                                \
  X(end_cannon_facing)                                                                          \
  A(red_side_file_facing_knight, 4)                                                             \
  A(black_side_file_facing_knight, 4)                                                           \
  X(corner_facing_knight)                                                                       \
  X(centre_facing_knight)                                                                       \
  X(home_facing_knight_near)                                                                    \
  X(home_facing_knight)                                                                         \
  /* king safety: the attack patterns chosen by the square of the king (side file, back corner, \
     front point, centre, home), in the middle game and in the endgame */                       \
  X(king_at_side_front_knight)                                                                  \
  X(king_at_side_knight)                                                                        \
  X(king_at_side_two_rooks)                                                                     \
  X(king_at_side_rook_pawn)                                                                     \
  X(king_at_side_rook_knight_near)                                                              \
  X(king_at_side_rook_knight_pawn)                                                              \
  X(king_at_side_rook_knight)                                                                   \
  X(king_at_side_rook_cannon_knight_near)                                                       \
  X(king_at_side_rook_cannon_knight)                                                            \
  X(king_at_side_rook_cannon_pawn)                                                              \
  X(king_at_side_two_cannons_guarded)                                                           \
  X(king_at_side_two_cannons)                                                                   \
  X(king_at_corner_far_knight)                                                                  \
  X(king_at_corner_near_knight)                                                                 \
  X(king_at_corner_two_rooks)                                                                   \
  X(king_at_corner_rook_knight)                                                                 \
  X(king_at_corner_rook_pawn)                                                                   \
  X(king_at_corner_two_cannons_guarded)                                                         \
  X(king_at_corner_two_cannons)                                                                 \
  X(king_at_front_knight)                                                                       \
  X(king_at_front_knight_cannon)                                                                \
  X(king_at_front_knight_near)                                                                  \
  X(king_at_centre_knight)                                                                      \
  X(king_at_centre_knight_cannon)                                                               \
  X(king_at_home_cannon)                                                                        \
  X(king_at_home_two_rooks)                                                                     \
  X(king_at_home_rook_knight)                                                                   \
  X(king_at_home_two_cannons_guarded)                                                           \
  X(king_at_home_two_cannons)                                                                   \
  X(king_at_home_rook_pawn)                                                                     \
  X(king_at_home_rook_centre_taken)                                                             \
  X(king_at_home_rook_screen)                                                                   \
  X(king_at_home_rooks_apart)                                                                   \
  X(king_at_home_rooks_one_wing)                                                                \
  X(king_at_home_rook_beside)                                                                   \
  X(king_at_home_one_elephant)                                                                  \
  X(king_at_home_one_advisor)                                                                   \
  X(end_king_at_front_knight)                                                                   \
  X(end_king_at_centre_knight)                                                                  \
  X(end_wing_knights)                                                                           \
  X(end_king_at_side_knight)                                                                    \
  X(end_king_at_side_cannon_pawn)                                                               \
  X(end_king_at_side_knight_near)                                                               \
  X(end_king_at_side_knight_pawn)                                                               \
  X(end_king_at_side_rook_knight)                                                               \
  X(end_king_at_side_rook_pawn)                                                                 \
  X(end_king_at_corner_far_knight)                                                              \
  X(end_king_at_corner_near_knight)                                                             \
  X(end_king_at_corner_rook)                                                                    \
  X(end_king_at_corner_knight)                                                                  \
  X(end_king_at_home_knight_pawn_less)                                                          \
  X(end_king_at_home_knight_pawn)                                                               \
  X(end_king_at_home_rook_pawn)                                                                 \
  X(end_king_at_home_rook_centre_taken)                                                         \
  X(end_king_at_home_knight_cannons)                                                            \
  X(end_king_at_home_one_elephant)                                                              \
  X(end_king_at_home_one_advisor)

struct EvalWeights {
#define EVAL_WEIGHT_ONE(name) int name;
#define EVAL_WEIGHT_ROW(name, count) int name[count];
#define EVAL_WEIGHT_TABLE(name) SquareTable name;
  EVAL_WEIGHT_FIELDS(EVAL_WEIGHT_ONE, EVAL_WEIGHT_ROW, EVAL_WEIGHT_TABLE)
#undef EVAL_WEIGHT_ONE
#undef EVAL_WEIGHT_ROW
#undef EVAL_WEIGHT_TABLE
};

// The engine's own weights (eval_weights.cpp).
extern const EvalWeights BUILTIN_EVAL_WEIGHTS;

// One field of the set, as the writer, the reader and the tuner see it: `count` values from
// `values`; a table is BOARD_SQUARES values by square.
struct EvalWeightField {
  const char* name;
  int* values;
  int count;
  bool table;
};

// Calls `visit(EvalWeightField)` for every field, in the list's order.
template <typename Visit>
void for_each_weight_field(EvalWeights& weights, Visit&& visit) {
#define EVAL_WEIGHT_ONE(name) visit(EvalWeightField{#name, &weights.name, 1, false});
#define EVAL_WEIGHT_ROW(name, count) visit(EvalWeightField{#name, weights.name, count, false});
#define EVAL_WEIGHT_TABLE(name) \
  visit(EvalWeightField{#name, weights.name.data(), BOARD_SQUARES, true});
  EVAL_WEIGHT_FIELDS(EVAL_WEIGHT_ONE, EVAL_WEIGHT_ROW, EVAL_WEIGHT_TABLE)
#undef EVAL_WEIGHT_ONE
#undef EVAL_WEIGHT_ROW
#undef EVAL_WEIGHT_TABLE
}

// The set as C++ source in eval_weights.cpp's form: `comment` (lines without the leading "//")
// opens the file, `variable` names the constant it defines.
std::string write_eval_weights(const EvalWeights& weights, std::string_view comment,
                               std::string_view variable);
// Reads the values back from such source into *weights, in the list's order; false with a
// reason in *error when the numbers do not fit the list.
bool read_eval_weights(std::string_view source, EvalWeights* weights, std::string* error);

// The weights of a set in the order of for_each_weight_field, and back.
std::vector<int> weight_values(const EvalWeights& weights);
EvalWeights weights_from_values(const std::vector<int>& values);
