#include "engine/search/ponder_hit.h"

#include "engine/search/engine_settings.h"
#include "engine/search/search_state.h"

void check_ponder_hit() {
  if (search_state.puzzling.load()) search_state.abort_search = 1;
  search_state.ponder_compared = 1;
  if (!same_move(search_state.ponder_move.load(), search_state.opponent_move.load()) ||
      search_state.force_different_move.load()) {
    search_state.abort_search = 1;  // a miss: the waiting think searches afresh
    return;
  }
  // A hit: the search goes on as the real one, timed from when pondering began.
  search_state.pondering = 0;
  search_state.timed_search = engine_settings.search_limits.untimed ? 0 : 1;
}
