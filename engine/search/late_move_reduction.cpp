#include "engine/search/late_move_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/board/types.h"

namespace {

constexpr int TABLE_SIZE = 64;  // depths in plies and move counts beyond this share the last row
constexpr double BASE_PLIES = 0.5;
constexpr double DIVISOR = 2.25;
constexpr int PV_RELIEF = ONE_PLY;

using Table = std::array<std::array<int, TABLE_SIZE>, TABLE_SIZE>;

// Filled once before the first search: the search itself neither allocates nor computes logs.
const Table reductions = [] {
  Table table{};
  for (int depth = 1; depth < TABLE_SIZE; ++depth)
    for (int count = 1; count < TABLE_SIZE; ++count)
      table[depth][count] =
          static_cast<int>(ONE_PLY * (BASE_PLIES + std::log(depth) * std::log(count) / DIVISOR));
  return table;
}();

}  // namespace

int late_move_reduction(int depth, int searched, bool pv_node) {
  const int plies = std::min(depth / ONE_PLY, TABLE_SIZE - 1);
  const int reduction = reductions[plies][std::min(searched, TABLE_SIZE - 1)];
  return pv_node ? std::max(reduction - PV_RELIEF, 0) : reduction;
}
