// One engine move: the book or the search, the move chosen and the reply expected; the
// engine's searches on the calling thread.
#include "engine/think.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"

namespace {

bool is_mate_score(int score) {
  return score > MATE_BOUND || score < -MATE_BOUND;
}

// The think's outputs when the game has ended.
void game_ends(ThinkRequest* request, GameStatus status) {
  request->game_over = true;
  request->status = status;
}

// Keeps the line after the engine's move and the expected reply for the next search, and
// returns the reply to ponder on (0 when the line has none that is legal in `pos`, the position
// after the engine's move).
Move take_expected_reply(PvRecord* kept, Position* pos, int side) {
  if (kept->path_length > 1 && move_is_legal(pos, 0, side ^ 1, kept->path[2])) {
    const Move reply = kept->path[2];
    drop_first_two_moves(kept);
    return reply;
  }
  kept->path_length = 0;
  kept->path_depth = 0;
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

int Engine::search_or_book(int side, SearchKind kind, int use_book) {
  Worker* main = &main_worker();
  ::start_search(main, side);
  // The book lists the root moves itself; the search lists them again after a miss.
  if (!shared_->control.book_search.load() && use_book &&
      book_move(main, book_access(), side, RootList::BUILD))
    return take_book_move(main);
  return deepen(main, side, kind, RootList::BUILD);
}

int Engine::choose_move_here(int side, Move* move, int use_book) {
  Worker& main = main_worker();
  SearchMemory& memory = shared_->memory;
  SearchControl& control = shared_->control;
  memory.kept_variation.path_length = 0;
  memory.kept_variation.path_depth = 0;
  // A protocol starts a ponder search with `pondering` raised: it stays untimed until the
  // protocol's ponder hit turns it into the timed search (as check_ponder_hit does).
  if (!control.pondering.load()) control.timed_search = main.limits.untimed ? 0 : 1;
  const int result = search_or_book(side, SearchKind::NORMAL, use_book);
  control.out_of_book_moves = memory.book_move_flag ? 0 : control.out_of_book_moves.load() + 1;
  // A search stopped before its first root move finished has no line of its own yet.
  const int playable = ensure_playable_line(&main, side);
  memory.kept_variation = main.stack.pv[0];
  memory.previous_result = result;
  if (is_mate_score(result)) memory.last_mate_value = result;
  control.timed_search = 0;
  *move = playable ? main.stack.pv[0].path[1] : NO_MOVE;
  if (memory.kept_variation.path_length == 0) control.ponder_disabled = 1;
  return result;
}

void Engine::start_think(const ThinkRequest& request, std::function<void()> done) {
  if (search_thread_.joinable()) search_thread_.join();  // a think whose result nobody took
  thinking_ = false;
  const Move played = request.opponent_move;
  // Without the opponent's move there is nothing for a ponder search to hit.
  if (played == NO_MOVE) stop_pondering();
  SearchControl& control = shared_->control;
  control.book_search = 0;
  control.stop_requested = 0;
  // What a running ponder search compares at its next clock look.
  control.opponent_move = played;
  if (played != NO_MOVE) {
    if (move_is_pseudo_legal(game_.get(), request.side ^ 1, played))
      ::make_game_move(game_.get(), played, request.side ^ 1);
    else
      shared_->log.print(1, "start_think: move %d cannot be played here\n", played);
  }
  SearchSetup setup = take_setup(settings_.search_limits, settings_.use_book);
  thinking_ = true;
  search_thread_ = std::thread([this, request, setup = std::move(setup), done = std::move(done)] {
    if (thread_hook_) thread_hook_();
    think(request, setup);
    if (done) done();
  });
}

void Engine::think(ThinkRequest request, SearchSetup setup) {
  SearchControl& control = shared_->control;
  SearchMemory& memory = shared_->memory;
  const int side = request.side;
  const Move played = request.opponent_move;
  request.best_move = NO_MOVE;
  request.game_over = false;
  request.status = GameStatus::PLAYING;

  // The ponder thread is the owner's to start and to stop, but while the think runs the owner
  // leaves it to the think, which waits for it here.
  bool hit = false;
  if (ponder_thread_.joinable()) {
    ponder_thread_.join();
    hit = ponder_search_done_ && played != NO_MOVE && played == control.ponder_move.load() &&
          !control.force_different_move.load() && setup.level == Level::STRONGEST;
  }
  ponder_search_done_ = false;
  memory.opponent_last_move = played;  // only now: the ponder thread uses it while it runs

  Position& root = setup.root;  // the game's position, the opponent's move played
  think_result_ = request;
  if (played != NO_MOVE) {
    const GameStatus status = ::game_status(&root, side);
    if (status != GameStatus::PLAYING) return game_ends(&think_result_, status);
  }
  // On a hit the ponder search has become this move's search; its line must fit the board.
  Worker& main = main_worker();
  const PvRecord& ponder_line = main.stack.pv[0];
  if (hit && !(ponder_line.path_length >= 1 && move_is_legal(&root, 0, side, ponder_line.path[1])))
    hit = false;

  Move move;
  if (hit) {
    move = ponder_line.path[1];
    memory.kept_variation = ponder_line;
    memory.previous_result = memory.ponder_score;
    if (is_mate_score(memory.ponder_score)) memory.last_mate_value = memory.ponder_score;
  } else {
    apply_setup(setup);
    if (setup.level == Level::STRONGEST)
      choose_move_here(side, &move, setup.use_book);
    else
      choose_at_level(side, setup.level, &move);
  }

  think_result_.best_move = move;
  if (move == NO_MOVE) return game_ends(&think_result_, ::game_status(&root, side));
  make_move(&root, 0, move, side);
  const GameStatus status = ::game_status(&root, side ^ 1);
  if (status != GameStatus::PLAYING) return game_ends(&think_result_, status);
  control.ponder_move = take_expected_reply(&memory.kept_variation, &root, side);
  control.opponent_move = NO_MOVE;
}

ThinkRequest Engine::finish_think() {
  if (search_thread_.joinable()) search_thread_.join();
  thinking_ = false;
  const ThinkRequest result = think_result_;
  think_result_ = ThinkRequest{};
  if (result.best_move == NO_MOVE) return result;
  ::make_game_move(game_.get(), result.best_move, result.side);
  if (result.game_over) return result;
  const Move reply = shared_->control.ponder_move.load();
  // A limited level's reply would come from a full-strength ponder search: it does not ponder.
  if (settings_.ponder_enabled && settings_.level == Level::STRONGEST && reply != NO_MOVE) {
    const int8_t piece = game_->board[move_from(reply)];
    if (result.side == SIDE_RED ? piece < 0 : piece > 0) start_ponder(result.side);
  }
  return result;
}
