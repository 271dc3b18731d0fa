#pragma once
// Principal variations travel up the tree: a node at ply p leaves its best line, starting with
// the move into it, in pv[p - 1].

#include "engine/board/types.h"

// The parent's line: the move into this node, then this node's best line.
inline void copy_line_to_parent(SearchTree* tree, int ply) {
  const PvRecord& below = tree->pv[ply];
  PvRecord& above = tree->pv[ply - 1];
  for (int p = ply; p <= below.path_length; ++p) above.path[p] = below.path[p];
  above.path_hash = below.path_hash;
  above.path_length = below.path_length;
  above.path_depth = below.path_depth;
  above.path[ply - 1] = tree->current_move[ply - 1];
}
