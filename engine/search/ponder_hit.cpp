#include "engine/search/ponder_hit.h"

void check_ponder_hit(Worker* w) {
  SearchControl& control = w->shared->control;
  if (control.puzzling.load()) w->abort = 1;
  control.ponder_compared = 1;
  if (!same_move(control.ponder_move.load(), control.opponent_move.load()) ||
      control.force_different_move.load()) {
    w->abort = 1;  // a miss: the waiting think searches afresh
    return;
  }
  // A hit: the search goes on as the real one, timed from when pondering began.
  control.pondering = 0;
  control.timed_search = w->limits.untimed ? 0 : 1;
}
