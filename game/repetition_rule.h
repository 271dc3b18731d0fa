#pragma once
// Our rule on a repeated position, shared by the match referee and the desktop game: when a
// position stands on the board for the third time since the last capture with the same side to
// move, the engine's repetition ruling ends the game: the side that checks or chases perpetually
// loses, any other repetition is drawn.

#include <cstdint>
#include <vector>

#include "engine/board/position.h"
#include "game/game_info.h"

class MoveList;

enum class RepetitionKind { NONE, PERPETUAL_CHECK, PERPETUAL_CHASE, DRAW };

struct RepetitionEnd {
  RepetitionKind kind = RepetitionKind::NONE;
  int loser = -1;  // the side that checks or chases; -1 for a draw
};

// Who is to blame for a repetition, by the engine's ruling on a position with `side` to move.
RepetitionEnd repetition_end(int ruling, int side);

// Follows a game's positions since its last capture and rules on each repeated one.
class RepetitionWatch {
 public:
  // A game from the position `pos` holds now.
  void Start(const Position& pos);
  // The move just made on `pos`, `side` now being to move: rules on the position after it.
  void Played(const Position& pos, int side, Move move);
  // How often the current position stood on the board with the same side to move.
  int Occurrences() const;
  // The ruling on the current position (RULING_NONE while it is new).
  int Ruling() const { return ruling_; }
  // The position stands for the third time: the ruling ends the game.
  bool Ends() const;

 private:
  std::vector<uint64_t> keys_;  // the positions since the last capture, the current one last
  Move last_moves_[3] = {NO_MOVE, NO_MOVE, NO_MOVE};  // most recent first
  int ruling_ = 0;
};

// The end of a game whose last move completed a repetition that ends it; a result of UNFINISHED
// when it goes on. The moves are played from the list's start, `first_side` moving first.
GameOutcome repetition_outcome(const MoveList& moves, int first_side);
