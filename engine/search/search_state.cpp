#include "engine/search/search_state.h"

#include "engine/search/mailbox.h"
#include "engine/search/time_control.h"

std::atomic<int> abort_search{0};
std::atomic<int> use_book{1};
std::atomic<int> ponder_enabled{1};
std::atomic<int> force_different_move{0};
std::atomic<int> out_of_book_moves{0};
std::atomic<int> max_search_depth{MAX_ITERATIONS};
std::atomic<int> stop_requests{0};

std::atomic<int> pondering{0};
std::atomic<int> puzzling{0};
std::atomic<int> ponder_compared{0};
std::atomic<Move> opponent_move{0};
std::atomic<Move> ponder_move{0};
std::atomic<int> ponder_disabled{0};
std::atomic<int> timed_search{0};
int ponder_score = 0;
int move_number = 1;

int previous_result = 0;
int last_mate_value = 0;
PvRecord kept_variation{};
Move opponent_last_move = NO_MOVE;
int first_think = 1;
int book_move_flag = 0;
int max_positional_score = 400;

int root_side = SIDE_RED;
int iteration_depth = 1;
int root_alpha = 0, root_beta = 0;
int root_value = 0;
int last_value = 0;
int display_flag = 0;
int easy_move = 0;
int time_abort_count = 0;
int draw_score[2] = {0, 0};

SearchLimits search_limits;

namespace {

constexpr int INITIAL_POSITIONAL_MARGIN = 400;
constexpr int INITIAL_CHECK_INTERVAL = 10000;
constexpr int INITIAL_NODES_PER_SECOND = 10000;

}  // namespace

void raise_abort() {
  abort_search = 1;
  wake_mailboxes();
}

void clear_abort() {
  // A request held from before the load to after the store is seen by the second load; one
  // taken after the second load raises the flag again after our store.
  int held;
  do {
    held = stop_requests.load();
    abort_search.store(held != 0);
  } while (stop_requests.load() != held);
}

void hold_stop_request(int which) {
  stop_requests.fetch_or(which);
  raise_abort();
}

void release_stop_request(int which) {
  stop_requests.fetch_and(~which);
}

void note_opponent_last_move(Move move) {
  opponent_last_move = move;
}

void reset_search_memory() {
  previous_result = 0;
  last_mate_value = 0;
  kept_variation = PvRecord{};
  opponent_last_move = NO_MOVE;
  max_positional_score = INITIAL_POSITIONAL_MARGIN;
  time_check_interval = INITIAL_CHECK_INTERVAL;
  nodes_per_second = INITIAL_NODES_PER_SECOND;
  search_limits = SearchLimits{};
}
