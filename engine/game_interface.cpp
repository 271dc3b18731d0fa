#include "engine/game_interface.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/search/engine_settings.h"
#include "engine/search/log.h"
#include "engine/search/move_order.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"

namespace {

constexpr int SCRATCH_PLY = MAX_PLY;
constexpr int NO_CAPTURE_LIMIT = 100;

// Counts the legal moves of `side` on `tree` (at the scratch ply), stopping at `enough`.
int count_legal_moves(SearchTree* tree, int side, int enough) {
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, 0, side, moves);
  end = generate_quiet_moves(tree, 0, side, end);
  int legal = 0;
  for (const Move* m = moves; m != end && legal < enough; ++m) {
    make_move(tree, SCRATCH_PLY, *m, side);
    legal += move_was_legal(tree, side);
    unmake_move(tree, SCRATCH_PLY, *m, side);
  }
  return legal;
}

}  // namespace

void set_up_tree(SearchTree* tree, const int8_t board[BOARD_SQUARES]) {
  tree->move_list_end[0] = tree->move_list;
  tree->move_list_end[1] = tree->move_list;
  tree->move_list_end[2] = tree->move_list;
  set_up_position(tree, board);
  clear_history(tree);
}

void set_game(const Move* moves, const int* times, int count, int mode, int first_side) {
  search_state.out_of_book_moves = 0;
  if (const char* reason = board_refusal(engine_settings.game_start_position)) {
    engine_log(1, "set_game: start position refused: %s\n", reason);
    return;
  }
  for (SearchTree* tree : {main_tree, gui_tree}) {
    set_time_control_from_settings();
    set_up_tree(tree, engine_settings.game_start_position);
    for (int j = 0; j < count; ++j) {
      const int side = j % 2 == 0 ? first_side : first_side ^ 1;
      if (!move_is_pseudo_legal(tree, side, moves[j])) {
        engine_log(1, "set_game: move %d cannot be played, the rest is dropped\n", j + 1);
        break;
      }
      make_game_move(tree, moves[j], side);
      if (times != nullptr && mode == 1) charge_move_time(times[j], side);
      if (times != nullptr && mode == 0) charge_move_time(times[j], side ^ 1);
    }
  }
  tt_clear();
}

int set_board(const int8_t board[BOARD_SQUARES]) {
  search_state.out_of_book_moves = 0;
  if (const char* reason = board_refusal(board)) {
    engine_log(1, "set_board: position refused: %s\n", reason);
    return 0;
  }
  set_up_tree(main_tree, board);
  set_up_tree(gui_tree, board);
  return 1;
}

int set_board_main(const int8_t board[BOARD_SQUARES]) {
  if (const char* reason = board_refusal(board)) {
    engine_log(1, "set_board_main: position refused: %s\n", reason);
    return 0;
  }
  set_up_tree(main_tree, board);
  return 1;
}

void make_move_both(Move move, int side) {
  if (!move_is_pseudo_legal(main_tree, side, move) || !move_is_pseudo_legal(gui_tree, side, move)) {
    engine_log(1, "make_move_both: move %d cannot be played here\n", move);
    return;
  }
  make_game_move(main_tree, move, side);
  make_game_move(gui_tree, move, side);
}

MoveVerdict check_human_move(int side, Move move) {
  SearchTree* tree = gui_tree;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(tree, 0, side, moves);
  end = generate_quiet_moves(tree, 0, side, end);
  for (const Move* m = moves; m != end; ++m) {
    if (*m != move) continue;
    make_move(tree, SCRATCH_PLY, move, side);
    const int legal = move_was_legal(tree, side);
    const int check = gives_check(tree, side);
    unmake_move(tree, SCRATCH_PLY, move, side);
    if (!legal) return MoveVerdict::ILLEGAL;
    return check ? MoveVerdict::GIVES_CHECK : MoveVerdict::LEGAL;
  }
  return MoveVerdict::ILLEGAL;
}

GameStatus tree_game_status(SearchTree* tree, int side) {
  if (tree->reversible_count >= NO_CAPTURE_LIMIT) return GameStatus::NO_CAPTURE_DRAW;
  return count_legal_moves(tree, side, 1) == 0 ? GameStatus::NO_LEGAL_MOVE : GameStatus::PLAYING;
}

GameStatus game_status(int side) {
  return tree_game_status(main_tree, side);
}

int side_gives_check(int side) {
  return gives_check(gui_tree, side);
}
