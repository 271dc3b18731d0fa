#pragma once
// One engine move, as the game control asks for it (Engine::start_think) and takes it back
// (Engine::finish_think): the think plays the opponent's move into the engine, takes over the
// ponder search on a hit, otherwise asks the book or searches, and the engine plays its move and
// starts pondering.

#include "engine/board/types.h"

struct ThinkRequest {
  Move opponent_move = NO_MOVE;             // in: the opponent's move just played, 0 for none
  int side = SIDE_RED;                      // in: the side the engine plays
  Move best_move = NO_MOVE;                 // out: the engine's move, 0 when it has none
  bool game_over = false;                   // out: the game has ended
  GameStatus status = GameStatus::PLAYING;  // out: how it ended
};

// Which side's moves a replayed game charges to the engine's own clock (the other side's go to
// the opponent's clock), or none.
enum class ChargeMode { NONE, ENGINE_RED, ENGINE_BLACK };

struct PvRecord;

// The expected line after the engine's move and the opponent's reply: the first two moves go,
// the length shrinks by two and the depth by two, but never above the new length.
void drop_first_two_moves(PvRecord* line);
