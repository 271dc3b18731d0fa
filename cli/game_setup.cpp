#include "cli/game_setup.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"

Move legal_move_from_text(int side, const std::string& text) {
  const Move move = iccs_move(gui_tree, side, text);
  return move != NO_MOVE && check_human_move(side, move) != MoveVerdict::ILLEGAL ? move : NO_MOVE;
}

std::vector<Move> legal_moves(int side) {
  Move moves[MAX_MOVES];
  Move* end = generate_captures(gui_tree, 0, side, moves);
  end = generate_quiet_moves(gui_tree, 0, side, end);
  std::vector<Move> legal;
  for (const Move* m = moves; m != end; ++m)
    if (check_human_move(side, *m) != MoveVerdict::ILLEGAL) legal.push_back(*m);
  return legal;
}

bool legal_reply(int side, Move move, Move reply) {
  if (move == NO_MOVE || reply == NO_MOVE) return false;
  make_move(main_tree, 0, move, side);
  const bool legal = move_is_legal(main_tree, 1, side ^ 1, reply);
  unmake_move(main_tree, 0, move, side);
  return legal;
}

std::string moves_text(const Move* moves, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += move_to_iccs(moves[i]);
  }
  return text;
}

bool set_up_game(const std::string& fen, const std::vector<std::string>& moves, GameSetup* game,
                 std::string* reason) {
  GameSetup setup;
  if (const char* why = parse_fen(fen, &setup.start)) {
    *reason = std::string("bad FEN: ") + why;
    return false;
  }
  if (const char* why = position_refusal(setup.start.board, setup.start.side)) {
    *reason = std::string("refused FEN: ") + why;
    return false;
  }
  set_board(setup.start.board);
  int side = setup.start.side;
  for (const std::string& text : moves) {
    const Move move = legal_move_from_text(side, text);
    if (move == NO_MOVE) {
      int from, to;
      *reason = (iccs_squares(text, &from, &to) ? "illegal move " : "malformed move ") + text;
      return false;
    }
    make_move_both(move, side);
    setup.moves.push_back(move);
    side ^= 1;
  }
  setup.side_to_move = side;
  *game = setup;
  return true;
}

void apply_game(const GameSetup& game) {
  set_board(game.start.board);
  int side = game.start.side;
  for (const Move move : game.moves) {
    make_move_both(move, side);
    side ^= 1;
  }
}
