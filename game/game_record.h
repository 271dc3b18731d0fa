#pragma once
// The game as the players see it: the board, the moves played with their times, the position
// the game started from and whose turn it is. There is exactly one record (game_record).

#include <string>

#include "game/gui_move.h"

// What the record tells the windows; the desktop program implements it, tests record it.
class GameListener {
 public:
  virtual ~GameListener() = default;
  virtual void MoveRemoved() = 0;                         // UM_MOVE_REMOVED
  virtual void TakebackDone(GuiMove restored, GuiMove new_last) = 0; // UM_TAKEBACK_DONE
  virtual void DisableInput() = 0;                        // UM_DISABLE_INPUT
  // Clock values after a take back, in hundredths of a second.
  virtual void ClocksAfterTakeBack(int red_time, int black_time, int side_to_move) = 0;
};

struct MoveNode {
  int8_t from;
  int8_t to;
  int8_t piece;
  int8_t captured;
  int32_t time; // hundredths of a second
  MoveNode* next;
  MoveNode* previous;
};

class GameRecord;
extern GameRecord* game_record;
