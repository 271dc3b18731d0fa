#include "engine/think.h"

#include "engine/board/attacks.h"
#include "engine/book/book_probe.h"
#include "engine/game_interface.h"
#include "engine/ponder.h"
#include "engine/search/engine_settings.h"
#include "engine/search/iterate.h"
#include "engine/search/search_state.h"

namespace {

bool is_mate_score(int score) {
  return score > MATE_BOUND || score < -MATE_BOUND;
}

// The think's outputs when the game has ended; returns the status.
GameStatus game_ends(ThinkRequest* request, GameStatus status) {
  request->game_over = true;
  request->status = status;
  return status;
}

// Keeps the line after the engine's move and the expected reply for the next search, and
// returns the reply to ponder on (0 when the line has none that is legal now).
Move take_expected_reply(int side) {
  PvRecord& kept = search_state.kept_variation;
  if (kept.path_length > 1 && move_is_legal(main_tree, 0, side ^ 1, kept.path[2])) {
    const Move reply = kept.path[2];
    drop_first_two_moves(&kept);
    return reply;
  }
  kept.path_length = 0;
  kept.path_depth = 0;
  return NO_MOVE;
}

}  // namespace

void drop_first_two_moves(PvRecord* line) {
  const int length = line->path_length > 2 ? line->path_length - 2 : 0;
  for (int i = 1; i <= length; ++i) line->path[i] = line->path[i + 2];
  // The depth byte wraps like the line's other bytes: a depth of 0 or 1 gives the length.
  const uint8_t depth = static_cast<uint8_t>(line->path_depth - 2);
  line->path_length = static_cast<uint8_t>(length);
  line->path_depth = length == 0 ? 0 : static_cast<uint8_t>(depth < length ? depth : length);
}

int search_or_book(int side, int kind) {
  start_search(side);
  // The book lists the root moves itself; the search lists them again after a miss.
  if (!search_state.book_search.load() && engine_settings.use_book.load() &&
      book_move(main_tree, side, 0))
    return take_book_move();
  return deepen(side, kind, 0);
}

int choose_move(int side, Move* move) {
  search_state.kept_variation.path_length = 0;
  search_state.kept_variation.path_depth = 0;
  // A protocol starts a ponder search with `pondering` raised: it stays untimed until the
  // protocol's ponder hit turns it into the timed search (as check_ponder_hit does).
  if (!search_state.pondering.load())
    search_state.timed_search = engine_settings.search_limits.untimed ? 0 : 1;
  const int result = search_or_book(side, SEARCH_NORMAL);
  search_state.out_of_book_moves =
      search_state.book_move_flag ? 0 : search_state.out_of_book_moves + 1;
  // A search stopped before its first root move finished has no line of its own yet.
  const int playable = ensure_playable_line(side);
  search_state.kept_variation = main_tree->pv[0];
  search_state.previous_result = result;
  if (is_mate_score(result)) search_state.last_mate_value = result;
  search_state.timed_search = 0;
  *move = playable ? main_tree->pv[0].path[1] : NO_MOVE;
  if (search_state.kept_variation.path_length == 0) search_state.ponder_disabled = 1;
  return result;
}

GameStatus think_thread(ThinkRequest* request) {
  const int side = request->side;
  const Move played = request->opponent_move;
  search_state.book_search = 0;
  // What a running ponder search compares at its next clock look.
  search_state.opponent_move = played;
  request->best_move = NO_MOVE;
  request->game_over = false;
  request->status = GameStatus::PLAYING;

  bool hit = false;
  if (wait_for_ponder_thread()) {
    hit = ponder_search_done && played != NO_MOVE && played == search_state.ponder_move.load() &&
          !search_state.force_different_move.load();
  }
  ponder_search_done = 0;
  search_state.opponent_last_move = played;  // only now: the ponder thread uses it while it runs

  if (played != NO_MOVE) {
    make_move_both(played, side ^ 1);
    const GameStatus status = game_status(side);
    if (status != GameStatus::PLAYING) return game_ends(request, status);
  }
  // On a hit the ponder search has become this move's search; its line must fit the board.
  if (hit && !(main_tree->pv[0].path_length >= 1 &&
               move_is_legal(main_tree, 0, side, main_tree->pv[0].path[1]))) {
    hit = false;
  }

  Move move;
  if (hit) {
    move = main_tree->pv[0].path[1];
    search_state.kept_variation = main_tree->pv[0];
    search_state.previous_result = search_state.ponder_score;
    if (is_mate_score(search_state.ponder_score))
      search_state.last_mate_value = search_state.ponder_score;
  } else {
    choose_move(side, &move);
  }
  // Whoever waited for this think's search has been served; its ponder search may run.
  release_stop_request(STOP_THINK);

  request->best_move = move;
  if (move == NO_MOVE) return game_ends(request, game_status(side));
  make_move_both(move, side);
  const GameStatus status = game_status(side ^ 1);
  if (status != GameStatus::PLAYING) return game_ends(request, status);

  search_state.ponder_move = take_expected_reply(side);
  search_state.opponent_move = NO_MOVE;
  const Move reply = search_state.ponder_move.load();
  if (engine_settings.ponder_enabled.load() && reply != NO_MOVE) {
    const int8_t piece = main_tree->board[move_from(reply)];
    if (side == SIDE_RED ? piece < 0 : piece > 0) start_ponder_thread(side);
  }
  return GameStatus::PLAYING;
}

void stop_engine_thread(std::thread& thread) {
  if (!thread.joinable()) return;
  hold_stop_request(STOP_THINK);
  thread.join();
  release_stop_request(STOP_THINK);
}
