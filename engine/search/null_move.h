#pragma once
// The null move: the side to move passes and a shallower search with a null window asks whether
// the opponent can still get below beta. Its reduction is decided here once, for the search that
// makes the null move and for the table probe that tells it beforehand when one would fail.
// Depths are in sixtieths of a ply.

constexpr int SMALL_NULL_REDUCTION = 180;
constexpr int LARGE_NULL_REDUCTION = 240;
constexpr int LARGE_NULL_MIN_DEPTH = 360;  // the large reduction needs more depth than this
constexpr int NULL_DEPTH_LIMIT = 420;      // no null move this deep with little material
constexpr int NULL_MIN_WEIGHT = 4;         // major-piece weights that make null moves safe

// The reduction of a null move at `depth` with both sides' major-piece weights summing to
// `weights`.
inline int null_move_reduction(int depth, int weights) {
  return depth > LARGE_NULL_MIN_DEPTH && weights >= NULL_MIN_WEIGHT ? LARGE_NULL_REDUCTION
                                                                    : SMALL_NULL_REDUCTION;
}
