#pragma once
// Positions as FEN text and moves as ICCS coordinates (files a-i, ranks 0-9, e.g. h2e2).
// FEN rows run from rank 9 down to rank 0, files a to i left to right; Red pieces are
// K A B N R C P (E and H are read for the elephant and the knight), Black's the same in lower
// case; the side is w or r for Red, b for Black; the fields after the side are optional.

#include <string>
#include <string_view>

#include "engine/board/position.h"

constexpr const char* START_FEN =
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

struct FenPosition {
  int8_t board[BOARD_SQUARES];
  int side;
};

// Reads the board and side of a FEN text. Returns nullptr on success, else a one-line reason
// (the text itself is malformed; whether the engine can hold the position is position_refusal's
// question).
const char* parse_fen(const std::string& text, FenPosition* position);

// Writes the board and side as FEN, with "- - 0 1" after the side.
std::string format_fen(const int8_t board[BOARD_SQUARES], int side);

// ICCS text of a move ("h2e2"), and the from/to squares of such a text (false when malformed).
// The one reader of ICCS moves: it takes either case and one separator between the squares
// ("H2-E2", as game files write them).
std::string move_to_iccs(Move move);
bool iccs_squares(std::string_view text, int* from, int* to);
// The move word of the ICCS text for `side` on `pos`'s board: NO_MOVE when the text is
// malformed or its from-square holds no piece of `side`. Whether the move is legal is the
// caller's question (move_is_legal in a search, check_human_move in the game).
Move iccs_move(const Position* pos, int side, const std::string& text);
