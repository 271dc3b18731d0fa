/*
 * Converts a game's moves and start to and from the forms the library stores: two bytes a move for
 * the main line, one index word per move, and an empty string or a FEN for the start. The readers
 * report words and texts that give no move or position.
 */
#include "library/stored_moves.h"

#include <cstring>

#include "engine/board/start_position.h"
#include "game/pgn_file.h"

std::string encode_moves(const std::vector<GuiMove>& moves) {
  std::string stored;
  stored.reserve(moves.size() * 2);
  for (const GuiMove& move : moves) {
    stored += static_cast<char>(move.from);
    // With 90 squares, each square fits in one byte. Piece and capture are not stored; a replay
    // takes them from the board.
    stored += static_cast<char>(move.to);
  }
  return stored;
}

int index_move_code(int from, int to) {
  // For example, from 0 to 9 gives 10 and from 89 to 89 gives 8100, so codes run from 1 to 8100
  // and 0 stays free for none.
  return 1 + from * BOARD_SQUARES + to;
}

bool index_move_squares(int64_t code, int* from, int* to) {
  if (code < 1 || code > BOARD_SQUARES * BOARD_SQUARES) {
    return false;
  }
  *from = static_cast<int>((code - 1) / BOARD_SQUARES);
  *to = static_cast<int>((code - 1) % BOARD_SQUARES);
  // Codes in range whose squares are equal, such as 1 for 0 to 0, are rejected.
  return *from != *to;
}

std::string start_fen_of(const GuiBoard& start, int first_side) {
  // Only the initial position with Red to move is stored empty. The same board with Black to move
  // gets a FEN.
  if (first_side == SIDE_RED && std::memcmp(start.squares, initial_position, BOARD_SQUARES) == 0) {
    return "";
  }
  return fen_tag_value(start, first_side);
}

bool start_of_fen(const std::string& fen, GuiBoard* start, int* first_side) {
  if (fen.empty()) {
    std::memcpy(start->squares, initial_position, BOARD_SQUARES);
    *first_side = SIDE_RED;
    return true;
  }
  // A null return from the reader means the text gave a position.
  return read_fen_tag_value(fen, start, first_side) == nullptr;
}
