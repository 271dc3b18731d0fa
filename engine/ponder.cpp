#include "engine/ponder.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/search/engine_settings.h"
#include "engine/search/iterate.h"
#include "engine/search/move_order.h"
#include "engine/search/ponder_hit.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/search/trees.h"
#include "engine/search/tt.h"
#include "engine/think.h"

std::atomic<int> ponder_search_done{0};

namespace {

constexpr int PREDICTION_MIN_TIME = 20;  // hundredths; a shorter prediction is not worth it
constexpr int WIDE_PROBE = 999999;

std::mutex ponder_thread_mutex;
std::thread ponder_thread;
std::atomic<int> ponder_thread_exists{0};  // readable without the lock

bool legal_reply(Move move, int opponent) {
  return move != NO_MOVE && move_is_legal(main_tree, 1, opponent, move);
}

// Finds a reply to expect when the think left none: the table's move, else a short search.
// Returns 0 when there is none (or the opponent has moved meanwhile).
Move predict_reply(int opponent) {
  SearchTree* t = main_tree;
  int alpha = -WIDE_PROBE, threat = 0;
  tt_probe(t, 0, 0, opponent, &alpha, WIDE_PROBE, &threat);
  if (legal_reply(t->hash_move[0], opponent)) return t->hash_move[0];

  allocate_time(SEARCH_PREDICTION);
  if (time_control.time_limit < PREDICTION_MIN_TIME) return NO_MOVE;
  search_state.puzzling = 1;
  search_state.kept_variation = PvRecord{};
  clear_killers(t);
  search_or_book(opponent, SEARCH_PREDICTION);
  clear_killers(t);
  search_state.puzzling = 0;
  // The opponent moved while we guessed: the think is already waiting for us.
  if (search_state.opponent_move.load() != NO_MOVE) return NO_MOVE;
  const PvRecord& line = t->pv[0];
  if (line.path_length < 1) return NO_MOVE;
  const Move reply = line.path[1];
  search_state.kept_variation = PvRecord{};
  for (int i = 2; i <= line.path_length; ++i)
    search_state.kept_variation.path[i - 1] = line.path[i];
  search_state.kept_variation.path_length = static_cast<uint8_t>(line.path_length - 1);
  search_state.kept_variation.path_depth = 0;
  return legal_reply(reply, opponent) ? reply : NO_MOVE;
}

}  // namespace

void ponder_thread_main(int side) {
  if (!engine_settings.ponder_enabled.load() || search_state.ponder_disabled.load()) return;
  SearchTree* t = main_tree;
  const int opponent = side ^ 1;
  const int saved_move_number = search_state.move_number;
  search_state.ponder_compared = 0;
  ponder_search_done = 0;

  Move expected = search_state.ponder_move.load();
  if (!legal_reply(expected, opponent)) {
    expected = predict_reply(opponent);
    search_state.ponder_move = expected;
    if (expected == NO_MOVE) return;
  }

  // Play the expected reply on the main tree only, as a game move would be played.
  make_move(t, 0, expected, opponent);
  const Move saved_last_move = search_state.opponent_last_move;
  const Move saved_game_moves[2] = {t->last_game_moves[0], t->last_game_moves[1]};
  search_state.opponent_last_move = expected;
  t->last_game_moves[1] = t->last_game_moves[0];
  t->last_game_moves[0] = expected;
  const int pushed = t->repetition_index + 1 < REPETITION_SIZE;
  if (pushed) {
    ++t->repetition_index;
    t->repetition_keys[t->repetition_index] = t->hash_key;
    t->repetition_moves[t->repetition_index] = expected;
  }

  search_state.timed_search = 0;
  search_state.pondering = 1;
  if (side == SIDE_RED) ++search_state.move_number;
  bool search = true;
  // The opponent may have moved before the search could look: compare now, since the search
  // only compares at its clock looks and a prediction already used up its one comparison.
  const Move arrived = search_state.opponent_move.load();
  if (arrived != NO_MOVE) {
    search_state.ponder_compared = 1;
    if (!same_move(arrived, expected) || search_state.force_different_move.load()) {
      search = false;
    } else {
      search_state.pondering = 0;
      search_state.timed_search = engine_settings.search_limits.untimed ? 0 : 1;
    }
  }
  if (search) {
    search_state.ponder_score = search_or_book(side, SEARCH_NORMAL);
    ponder_search_done = 1;
  }

  search_state.move_number = saved_move_number;
  search_state.pondering = 0;
  search_state.timed_search = 0;
  if (pushed) --t->repetition_index;
  t->last_game_moves[0] = saved_game_moves[0];
  t->last_game_moves[1] = saved_game_moves[1];
  search_state.opponent_last_move = saved_last_move;
  unmake_move(t, 0, expected, opponent);
}

void start_ponder_thread(int side) {
  std::lock_guard<std::mutex> lock(ponder_thread_mutex);
  if (ponder_thread.joinable()) ponder_thread.join();  // never two at once
  ponder_thread = std::thread(ponder_thread_main, side);
  ponder_thread_exists = 1;
}

void stop_pondering() {
  if (!ponder_thread_exists.load()) return;
  // The abort goes up before the lock: a think that waits for the thread under the lock
  // must not keep us waiting for a whole ponder search.
  hold_stop_request(STOP_PONDER);
  {
    std::lock_guard<std::mutex> lock(ponder_thread_mutex);
    if (ponder_thread.joinable()) ponder_thread.join();
    ponder_thread_exists = 0;
  }
  release_stop_request(STOP_PONDER);
}

int wait_for_ponder_thread() {
  std::lock_guard<std::mutex> lock(ponder_thread_mutex);
  if (!ponder_thread.joinable()) return 0;
  ponder_thread.join();
  ponder_thread_exists = 0;
  return 1;
}

int ponder_thread_running() {
  return ponder_thread_exists.load();
}
