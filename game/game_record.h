#pragma once
// The game as the players see it: the board, the moves played with their times, the position
// the game started from and whose turn it is. There is exactly one record (game_record).

#include <string>

#include "game/gui_move.h"

// What the record tells the windows; the desktop program implements it, tests record it.
class GameListener {
 public:
  virtual ~GameListener() = default;
  virtual void MoveRemoved() = 0;                                     // UM_MOVE_REMOVED
  virtual void TakebackDone(GuiMove restored, GuiMove new_last) = 0;  // UM_TAKEBACK_DONE
  virtual void DisableInput() = 0;                                    // UM_DISABLE_INPUT
  // Clock values after a take back, in hundredths of a second.
  virtual void ClocksAfterTakeBack(int red_time, int black_time, int side_to_move) = 0;
  // Sent by the game-file reader while it replaces the game.
  virtual void NewGameFrame() {}               // UM_NEWGAME_FRAME
  virtual void NewGameView() {}                // UM_NEWGAME_VIEW
  virtual void MoveAdded(GuiMove /*move*/) {}  // UM_MOVE_ADDED
};

struct MoveNode {
  int8_t from;
  int8_t to;
  int8_t piece;
  int8_t captured;
  int32_t time;  // hundredths of a second
  MoveNode* next;
  MoveNode* previous;
};

inline GuiMove gui_move_of(const MoveNode& node) {
  return GuiMove{node.piece, node.captured, node.from, node.to};
}

// The moves of the game line, owned here, with the position they start from.
class MoveList {
 public:
  MoveList() = default;
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;
  ~MoveList() { Clear(); }

  // Frees every node and takes a fresh copy of the process-wide start position.
  void Clear();
  // False when the node cannot be allocated.
  bool Append(GuiMove move, int time);
  // Unlinks and frees the last node; the list must not be empty.
  GuiMove RemoveLast();

  const MoveNode* first() const { return first_; }
  const MoveNode* last() const { return last_; }
  int count() const { return count_; }
  const GuiBoard& start() const { return start_; }

 private:
  MoveNode* first_ = nullptr;
  MoveNode* last_ = nullptr;
  int count_ = 0;
  GuiBoard start_{};
};

class GameRecord {
 public:
  GameRecord();
  GameRecord(const GameRecord&) = delete;
  GameRecord& operator=(const GameRecord&) = delete;

  void SetListener(GameListener* listener) { listener_ = listener; }
  GameListener* Listener() const { return listener_; }

  // A new game from the process-wide start position, `first_side` to move.
  void NewGame(int first_side);
  // Appends a move played on the board; `time` in hundredths of a second. False (and nothing
  // changed) when there is no memory for it.
  bool AddMove(GuiMove move, int time);
  // Removes the last move of each side (`side` is the side to move when asked), reopens a game
  // that had ended, hands the engine the remaining game and tells the clocks their values.
  void TakeBack(int side);

  void SetRedName(const std::string& name);  // an empty name keeps the previous one
  void SetBlackName(const std::string& name);
  void SetRemainingTime(int time) { remaining_time_ = time; }
  bool IsGameOver() const { return game_over_; }
  void MarkGameOver();

  const GuiBoard& Board() const { return board_; }
  const MoveList& Moves() const { return moves_; }
  const MoveNode* FirstNode() const { return moves_.first(); }
  const MoveNode* LastNode() const { return moves_.last(); }
  int MoveCount() const { return move_count_; }
  int SideToMove() const { return side_to_move_; }
  int FirstSide() const { return first_side_; }
  const std::string& RedName() const { return red_name_; }
  const std::string& BlackName() const { return black_name_; }
  int RemainingTime() const { return remaining_time_; }
  Move LastMoveWord() const { return last_move_word_; }

 private:
  void RemoveLastMove();

  MoveList moves_;
  GuiBoard board_{};
  bool game_over_ = false;
  std::string red_name_;
  std::string black_name_;
  int remaining_time_ = 0;
  int side_to_move_ = SIDE_RED;
  int move_count_ = 0;
  Move last_move_word_ = NO_MOVE;
  int first_side_ = SIDE_RED;
  GameListener* listener_ = nullptr;
};

extern GameRecord* game_record;
