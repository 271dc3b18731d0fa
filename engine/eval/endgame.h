#pragma once
// Verdicts on well-known endings in which one side has no rook, knight or cannon left, read from
// the material alone.

#include "engine/board/types.h"

enum Verdict : int {
  VERDICT_NONE = 0,
  VERDICT_DRAWN = 1,
  VERDICT_RED_BETTER = 2,
  VERDICT_BLACK_BETTER = 3,
};

// Asked only when at least one side's major-piece weight is 0; reads the counts that the
// structure evaluation left in structure_entry.
Verdict endgame_verdict(const SearchTree* tree);
