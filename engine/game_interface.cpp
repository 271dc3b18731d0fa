// The calls the game control makes about the game's position: setting it up, playing on, and
// asking whether a move is legal and whether the game goes on.
#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/start_position.h"
#include "engine/engine.h"

void Engine::set_game(const Move* moves, const int* times, int count, ChargeMode mode,
                      int first_side) {
  // Searches stop before the game tree changes.
  stop_searches();
  shared_->control.out_of_book_moves = 0;
  // The refusal comes before any change, so the game stays as it was.
  if (const char* reason = board_refusal(settings_.game_start_position)) {
    shared_->log.print(1, "set_game: start position refused: %s\n", reason);
    return;
  }
  set_time_control_from_settings();
  set_up_position(game_.get(), settings_.game_start_position);
  clear_stacks();
  for (int j = 0; j < count; ++j) {
    // Moves alternate, starting with first_side on even indices.
    const int side = j % 2 == 0 ? first_side : first_side ^ 1;
    if (!move_is_pseudo_legal(game_.get(), side, moves[j])) {
      // The moves already replayed stay on the board.
      shared_->log.print(1, "set_game: move %d cannot be played, the rest is dropped\n", j + 1);
      break;
    }
    ::make_game_move(game_.get(), moves[j], side);
    if (times == nullptr || mode == ChargeMode::NONE) continue;
    // Example: with ENGINE_RED, Red's move times are charged to the engine's own clock and Black's
    // to the opponent's.
    const int engine_side = mode == ChargeMode::ENGINE_RED ? SIDE_RED : SIDE_BLACK;
    charge_move_time(times[j], side == engine_side ? EngineClock::OWN : EngineClock::OPPONENT);
  }
  // Both tables are emptied after a replay; set_board leaves them as they are.
  shared_->tt.clear();
  shared_->structure_table.clear();
}

int Engine::set_board(const int8_t board[BOARD_SQUARES]) {
  stop_searches();
  shared_->control.out_of_book_moves = 0;
  if (const char* reason = board_refusal(board)) {
    shared_->log.print(1, "set_board: position refused: %s\n", reason);
    return 0;
  }
  set_up_position(game_.get(), board);
  clear_stacks();
  return 1;
}

void Engine::make_game_move(Move move, int side) {
  stop_searches();
  // An unplayable move is logged and ignored, leaving the game unchanged.
  if (!move_is_pseudo_legal(game_.get(), side, move)) {
    shared_->log.print(1, "make_game_move: move %d cannot be played here\n", move);
    return;
  }
  ::make_game_move(game_.get(), move, side);
}

MoveVerdict Engine::check_human_move(int side, Move move) {
  return move_verdict(game_.get(), side, move);
}

GameStatus Engine::game_status(int side) {
  return ::game_status(game_.get(), side);
}

int Engine::side_gives_check(int side) const {
  return gives_check(game_.get(), side);
}
