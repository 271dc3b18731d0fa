#pragma once
// Principal variations travel up the tree: a node at ply p leaves its best line, starting with
// the move into it, in pv[p - 1].

#include "engine/search/search_stack.h"

// The parent's line: the move into this node, then this node's best line.
inline void copy_line_to_parent(SearchStack* ss, int ply) {
  const PvRecord& below = ss->pv[ply];
  PvRecord& above = ss->pv[ply - 1];
  for (int p = ply; p <= below.path_length; ++p) above.path[p] = below.path[p];
  above.path_hash = below.path_hash;
  above.path_length = below.path_length;
  above.path_depth = below.path_depth;
  above.path[ply - 1] = ss->current_move[ply - 1];
}
