#pragma once
// A game position as the protocols and `tervalo go` give it: a FEN and the ICCS moves played
// from it. The engine is set to the FEN with set_board and then plays every move with
// make_game_move, so that the repetition rules see the game's history.
//
// Only while the engine does not search.

#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/engine.h"

struct GameSetup {
  FenPosition start;
  std::vector<Move> moves;
  int side_to_move;
};

// Sets `engine` to `fen` (START_FEN for "startpos") with `moves` played. Returns true and fills
// *game on success. Otherwise *reason says what was wrong (a malformed or refused FEN, a
// malformed or illegal move) and the engine holds some other position: set the previous game
// again with apply_game.
bool set_up_game(Engine& engine, const std::string& fen, const std::vector<std::string>& moves,
                 GameSetup* game, std::string* reason);
// Sets `engine` to a game that set_up_game accepted.
void apply_game(Engine& engine, const GameSetup& game);

// The legal move of `side` with this ICCS text in the engine's game position; 0 when the text
// is malformed or names no legal move.
Move legal_move_from_text(Engine& engine, int side, const std::string& text);
// Every legal move of `side` in the engine's game position.
std::vector<Move> legal_moves_of(Engine& engine, int side);
// 1 when `reply` is a legal answer of the other side once `side` has played `move` in `pos`.
bool legal_reply(const Position& pos, int side, Move move, Move reply);

// Moves as ICCS text separated by spaces.
std::string moves_text(const Move* moves, int count);
