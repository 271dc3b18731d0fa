#pragma once
// Verdicts on well-known endings in which one side has no rook, knight or cannon left, read from
// the material alone.

#include "engine/board/position.h"
#include "engine/eval/structure_table.h"

enum Verdict : int {
  VERDICT_NONE = 0,
  VERDICT_DRAWN = 1,
  VERDICT_RED_BETTER = 2,
  VERDICT_BLACK_BETTER = 3,
};

// Asked only when at least one side's major-piece weight is 0; reads the counts that the
// structure evaluation left in its entry.
Verdict endgame_verdict(const Position* pos, const StructureEntry& structure);
