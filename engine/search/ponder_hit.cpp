#include "engine/search/ponder_hit.h"

#include "engine/search/search_state.h"

void check_ponder_hit() {
  if (puzzling.load()) abort_search = 1;
  ponder_compared = 1;
  if (!same_move(ponder_move.load(), opponent_move.load()) || force_different_move.load()) {
    abort_search = 1;  // a miss: the waiting think searches afresh
    return;
  }
  // A hit: the search goes on as the real one, timed from when pondering began.
  pondering = 0;
  timed_search = search_limits.untimed ? 0 : 1;
}
