// Pondering: after its move the engine searches on the opponent's time, assuming the reply it
// expects (`ponder_move`). When the opponent plays that move, the running ponder search becomes
// the real, timed search and the next think plays its result at once (a hit); any other move
// aborts it and the think searches afresh (a miss). The ponder search works on the main
// worker's own copy of the position after the expected reply; the game's position is not
// touched.
#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/engine.h"
#include "engine/search/move_order.h"
#include "engine/search/ponder_hit.h"

namespace {

constexpr int PREDICTION_MIN_TIME = 20;  // hundredths; a shorter prediction is not worth it
constexpr int WIDE_PROBE = 999999;

bool legal_reply(Position* pos, Move move, int opponent) {
  return move != NO_MOVE && move_is_legal(pos, 1, opponent, move);
}

}  // namespace

void Engine::start_ponder(int side) {
  SearchSetup setup = take_setup(settings_.search_limits, settings_.use_book);
  shared_->control.stop_requested = 0;  // a stop for the think was for its search only
  ponder_thread_ = std::thread(&Engine::ponder, this, side, std::move(setup));
}

void Engine::stop_pondering() {
  if (!ponder_thread_.joinable()) return;
  stop();
  ponder_thread_.join();
  ponder_search_done_ = false;
  shared_->control.stop_requested = 0;
}

Move Engine::predict_reply(int opponent, int use_book) {
  Worker& main = main_worker();
  SearchControl& control = shared_->control;
  SearchMemory& memory = shared_->memory;
  int alpha = -WIDE_PROBE, threat = 0;
  Move hash_move = NO_MOVE;
  shared_->tt.probe(&main.pos, 0, 0, opponent, &alpha, WIDE_PROBE, &threat, &hash_move);
  if (legal_reply(&main.pos, hash_move, opponent)) return hash_move;

  allocate_time(&main, SearchKind::PREDICTION);
  if (main.time_limit < PREDICTION_MIN_TIME) return NO_MOVE;
  control.puzzling = 1;
  memory.kept_variation = PvRecord{};
  clear_killers(&main.stack);
  search_or_book(opponent, SearchKind::PREDICTION, use_book);
  clear_killers(&main.stack);
  control.puzzling = 0;
  // The opponent moved while we guessed: the think is already waiting for us.
  if (control.opponent_move.load() != NO_MOVE) return NO_MOVE;
  const PvRecord& line = main.stack.pv[0];
  if (line.path_length < 1) return NO_MOVE;
  const Move reply = line.path[1];
  memory.kept_variation = PvRecord{};
  for (int i = 2; i <= line.path_length; ++i) memory.kept_variation.path[i - 1] = line.path[i];
  memory.kept_variation.path_length = static_cast<uint8_t>(line.path_length - 1);
  memory.kept_variation.path_depth = 0;
  return legal_reply(&main.pos, reply, opponent) ? reply : NO_MOVE;
}

void Engine::ponder(int side, SearchSetup setup) {
  if (thread_hook_) thread_hook_();
  SearchControl& control = shared_->control;
  SearchMemory& memory = shared_->memory;
  if (!setup.ponder_enabled || control.ponder_disabled.load()) return;
  apply_setup(setup);
  Worker& main = main_worker();
  Position* pos = &main.pos;
  const int opponent = side ^ 1;
  const int saved_move_number = memory.move_number;
  control.ponder_compared = 0;
  ponder_search_done_ = false;

  Move expected = control.ponder_move.load();
  if (!legal_reply(pos, expected, opponent)) {
    expected = predict_reply(opponent, setup.use_book);
    control.ponder_move = expected;
    if (expected == NO_MOVE) return;
  }

  // Play the expected reply as a game move would be played, on the worker's position.
  const Move saved_last_move = memory.opponent_last_move;
  memory.opponent_last_move = expected;
  ::make_game_move(pos, expected, opponent);

  control.timed_search = 0;
  control.pondering = 1;
  if (side == SIDE_RED) ++memory.move_number;
  bool search = true;
  // The opponent may have moved before the search could look: compare now, since the search
  // only compares at its clock looks and a prediction already used up its one comparison.
  const Move arrived = control.opponent_move.load();
  if (arrived != NO_MOVE) {
    control.ponder_compared = 1;
    if (!same_move(arrived, expected) || control.force_different_move.load()) {
      search = false;
    } else {
      control.pondering = 0;
      control.timed_search = main.limits.untimed ? 0 : 1;
    }
  }
  if (search) {
    memory.ponder_score = search_or_book(side, SearchKind::NORMAL, setup.use_book);
    ponder_search_done_ = true;
  }

  memory.move_number = saved_move_number;
  control.pondering = 0;
  control.timed_search = 0;
  memory.opponent_last_move = saved_last_move;
}
