/*
 * Holds the single SearchState and the calls through which the game control and protocols change
 * it. Raising abort also wakes threads waiting in a mailbox. Lowering it always defers to held
 * stop requests. The two resets split what one search leaves for the next from the flags shared
 * with the running threads.
 */
#include "engine/search/search_state.h"

#include "engine/search/engine_settings.h"
#include "engine/search/mailbox.h"
#include "engine/search/time_control.h"

SearchState search_state;

void raise_abort() {
  search_state.abort_search = 1;
  // Without the wake, a thread blocked in a mailbox would not see the raised flag until something
  // else woke it.
  wake_mailboxes();
}

void clear_abort() {
  // A request held from before the load to after the store is seen by the second load; one
  // taken after the second load raises the flag again after our store.
  int held;
  do {
    held = search_state.stop_requests.load();
    search_state.abort_search.store(held != 0);
  } while (search_state.stop_requests.load() != held);
}

void hold_stop_request(int which) {
  // The bit is set before the flag goes up, so a clear_abort running between the two already sees
  // the request and keeps the flag raised.
  search_state.stop_requests.fetch_or(which);
  raise_abort();
}

void release_stop_request(int which) {
  // Releasing never lowers the flag; only the next clear_abort does.
  search_state.stop_requests.fetch_and(~which);
}

void note_opponent_last_move(Move move) {
  search_state.opponent_last_move = move;
}

void reset_search_memory() {
  search_state.previous_result = 0;
  search_state.last_mate_value = 0;
  search_state.kept_variation = PvRecord{};
  search_state.opponent_last_move = NO_MOVE;
  search_state.max_positional_score = INITIAL_POSITIONAL_MARGIN;
  time_control.time_check_interval = INITIAL_CHECK_INTERVAL;
  time_control.nodes_per_second = INITIAL_NODES_PER_SECOND;
  set_search_limits(SearchLimits{});
}

void reset_search_flags() {
  search_state.abort_search = 0;
  search_state.force_different_move = 0;
  search_state.out_of_book_moves = 0;
  search_state.book_search = 0;
  search_state.pondering = 0;
  search_state.puzzling = 0;
  search_state.ponder_compared = 0;
  search_state.opponent_move = NO_MOVE;
  search_state.ponder_move = NO_MOVE;
  search_state.ponder_disabled = 0;
  search_state.timed_search = 0;
  search_state.move_number = 1;
}

void set_force_different_move(int on) {
  search_state.force_different_move = on ? 1 : 0;
}

void set_out_of_book_moves(int count) {
  search_state.out_of_book_moves = count;
}

void allow_pondering_again() {
  search_state.ponder_disabled = 0;
}

void begin_protocol_search(int ponder) {
  search_state.timed_search = 0;
  search_state.pondering = ponder ? 1 : 0;
}

void protocol_ponder_hit(int untimed) {
  // With untimed set, timed_search stays 0 and the search runs until abort or its depth limit.
  if (!untimed) search_state.timed_search = 1;
  search_state.pondering = 0;
}

void end_protocol_pondering() {
  search_state.pondering = 0;
}
