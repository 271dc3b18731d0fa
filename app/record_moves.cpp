/*
 * Turns the global game record's move list into its start position as a FEN and every move of that
 * list, from the first on, in ICCS notation.
 */
#include "app/record_moves.h"

#include "engine/board/fen.h"
#include "game/game_record.h"

std::vector<std::string> RecordIccsMoves(std::string* fen) {
  const MoveList& moves = game_record->Moves();
  *fen = format_fen(moves.start().squares, game_record->FirstSide());
  std::vector<std::string> played;
  for (const MoveNode* node = moves.first(); node; node = node->next)
    played.push_back(move_to_iccs(engine_move_of(gui_move_of(*node))));
  return played;
}
