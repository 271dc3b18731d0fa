/*
 * Turns a FEN plus ICCS move texts into an engine game. set_up_game checks and loads the FEN, then
 * plays each move only after legal_move_from_text accepts it. It keeps the Move values so that
 * apply_game can replay the same game later without reading the text again.
 */
#include "cli/game_setup.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/start_position.h"

Move legal_move_from_text(Engine& engine, int side, const std::string& text) {
  const Move move = iccs_move(&engine.position(), side, text);
  // A parsed move is accepted when check_human_move gives any verdict other than ILLEGAL.
  return move != NO_MOVE && engine.check_human_move(side, move) != MoveVerdict::ILLEGAL ? move
                                                                                        : NO_MOVE;
}

std::vector<Move> legal_moves_of(Engine& engine, int side) {
  // legal_moves takes a non-const position, so it works on a copy and the engine's position is
  // left as it is.
  Position pos = engine.position();
  Move moves[MAX_MOVES];
  const int count = legal_moves(&pos, side, moves);
  return std::vector<Move>(moves, moves + count);
}

bool legal_reply(const Position& pos, int side, Move move, Move reply) {
  if (move == NO_MOVE || reply == NO_MOVE) return false;
  // Only the copy is changed; `pos` itself stays untouched.
  Position after = pos;
  make_move(&after, 0, move, side);
  return move_is_legal(&after, 1, side ^ 1, reply);
}

std::string moves_text(const Move* moves, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += move_to_iccs(moves[i]);
  }
  return text;
}

bool set_up_game(Engine& engine, const std::string& fen, const std::vector<std::string>& moves,
                 GameSetup* game, std::string* reason) {
  // Built locally and copied to *game only at the end, so a failure leaves *game as it was.
  GameSetup setup;
  if (const char* why = parse_fen(fen, &setup.start)) {
    *reason = std::string("bad FEN: ") + why;
    return false;
  }
  if (const char* why = position_refusal(setup.start.board, setup.start.side)) {
    *reason = std::string("refused FEN: ") + why;
    return false;
  }
  engine.set_board(setup.start.board);
  int side = setup.start.side;
  for (const std::string& text : moves) {
    const Move move = legal_move_from_text(engine, side, text);
    if (move == NO_MOVE) {
      int from, to;
      *reason = (iccs_squares(text, &from, &to) ? "illegal move " : "malformed move ") + text;
      return false;
    }
    engine.make_game_move(move, side);
    setup.moves.push_back(move);
    // Sides alternate by XOR with 1, starting from the FEN's side to move.
    side ^= 1;
  }
  setup.side_to_move = side;
  *game = setup;
  return true;
}

void apply_game(Engine& engine, const GameSetup& game) {
  engine.set_board(game.start.board);
  int side = game.start.side;
  for (const Move move : game.moves) {
    engine.make_game_move(move, side);
    side ^= 1;
  }
}
