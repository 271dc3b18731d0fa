/*
 * Builds the FEN of the record's current position: the engine's placement and side to move, with
 * its trailing zero counters replaced by the plies since the last capture and the move number.
 */
#include "game/position_fen.h"

#include "engine/board/fen.h"

std::string position_fen(const GameRecord& record) {
  int quiet_plies = 0;
  bool captured = false;
  for (const MoveNode* node = record.LastNode(); node != nullptr; node = node->previous) {
    if (node->captured != 0) {
      captured = true;
      break;
    }
    ++quiet_plies;
  }
  // With no capture in the game, the start position's quiet plies carry on into the count.
  if (!captured) {
    quiet_plies += record.StartQuietPlies();
  }
  // The number goes up after each Black move.
  const int first_black = record.FirstSide() == SIDE_BLACK ? 1 : 0;
  const int black_moves = (record.MoveCount() + first_black) / 2;
  const int move_number = record.StartMoveNumber() + black_moves;

  std::string fen = format_fen(record.Board().squares, record.SideToMove());
  fen.erase(fen.rfind(" 0 1"));
  return fen + " " + std::to_string(quiet_plies) + " " + std::to_string(move_number);
}
