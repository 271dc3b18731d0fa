#pragma once
// The input of the move-text fuzz targets: the side to move, a count of pieces to change on the
// initial position, (square, piece) byte pairs, then the move text.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/board/start_position.h"
#include "game/gui_move.h"

namespace fuzz {

struct MoveInput {
  int side;
  GuiBoard board;
  std::string_view text;
};

// nullopt for an input too short to name a side.
inline std::optional<MoveInput> read_move_input(const uint8_t* data, size_t size) {
  if (size < 2) return std::nullopt;
  MoveInput input;
  input.side = data[0] & 1;
  std::memcpy(input.board.squares, initial_position, BOARD_SQUARES);
  size_t changes = data[1];
  size_t at = 2;
  for (; changes > 0 && at + 1 < size; --changes, at += 2) {
    input.board.squares[data[at] % BOARD_SQUARES] = static_cast<int8_t>(data[at + 1] % 15 - 7);
  }
  at = std::min(at, size);
  input.text = std::string_view(reinterpret_cast<const char*>(data) + at, size - at);
  return input;
}

}  // namespace fuzz
