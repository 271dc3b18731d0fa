#pragma once
// Reading a move written in Chinese notation, the one reader that the book builder's collection
// reader and the game-file reader share. A move is four characters: the piece and the file it
// stands on (炮二), or a mark and the piece (前车, 中兵, 二兵) or a mark and a pawn's file
// (前七); then a direction (进 advance, 退 retreat, 平 traverse) and a target (a distance, or a
// file for the knight, advisor and elephant and for 平). Files count from each player's right
// hand. Traditional and variant glyphs, either side's numerals and ASCII or full-width digits
// are all read. Legality is left to the caller: the text may mean more than one move when it
// names a file without telling like pieces on it apart, and the caller keeps the first legal one.

#include <string_view>

#include "engine/board/types.h"
#include "engine/text/notation_reading.h"

// The moves of `side` that `text` (four characters, as code points) may mean on `board`. Each
// moves a piece of the side to another point of the board; whether it is legal is not tested.
NotationReading read_chinese_move(const int8_t board[BOARD_SQUARES], std::u32string_view text,
                                  int side);
