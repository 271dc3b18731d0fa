/*
 * Turns a finished line into the report its observer receives, and works out the status line's
 * speed.
 */
#include "engine/search/reports.h"

#include <algorithm>

PvInfo pv_info_of(const PvRecord& line, int depth, int score, int side, uint64_t nodes) {
  PvInfo info{};
  info.count = std::clamp(static_cast<int>(line.path_length), 0, PV_INFO_MOVES);
  std::copy(&line.path[1], &line.path[1] + info.count, info.moves);
  info.depth = depth;
  info.score = side == SIDE_RED ? score : -score;
  info.side = side;
  info.nodes = nodes;
  return info;
}

int kilonodes_per_second(uint64_t nodes, int64_t elapsed) {
  // Nodes over ten times the hundredths gives thousands per second: 50,000 nodes in 100 hundredths
  // is 50,000 / 1,000 = 50.
  return elapsed > 0 ? static_cast<int>(nodes / (10ull * elapsed)) : -1;
}
