#pragma once
// Reading a move written in WXF notation, the one reader that the book builder's collection
// reader and the game-file reader share. A move is four signs: a piece letter (K king, A
// advisor, E or B elephant, H or N knight, R rook, C cannon, P pawn; either case) and the file
// it stands on, counted from the mover's right hand 1-9; then "+" advance, "-" retreat or "."
// (also "=") traverse; then a distance, or a file for the knight, advisor and elephant and for a
// traverse: C2.5, H8+7. Like pieces on one file: "+" before the letter for the front one and
// "-" for the rear one (+R.1, also written R+.1), "+" or "-" before the file when two files
// each hold two pawns (+7.6), and pawns numbered from the front when three or more share a file
// (2P+1). Legality is left to the caller, as with the Chinese reader.

#include <string_view>

#include "engine/board/types.h"
#include "engine/text/notation_reading.h"

// The moves of `side` that `text` may mean on `board`, the likeliest first.
NotationReading read_wxf_move(const int8_t board[BOARD_SQUARES], std::string_view text, int side);

// True when `text` has the form of a WXF move, whatever the board: for readers that must tell
// moves from other words of a game's text.
bool is_wxf_move_text(std::string_view text);
