#pragma once
// What the Chinese and the WXF move readers share: both write a move as four signs (the piece
// and the file it stands on, or a mark that tells like pieces on one file apart; then a
// direction and a target), counting files from each player's right hand, so once each reader
// has said what its signs mean, one resolution finds the squares on the board.

#include <string_view>

#include "engine/board/types.h"

// One move a text may mean, as squares of the board.
struct NotationMove {
  int from;
  int to;
};

struct NotationReading {
  static constexpr int MAX_MOVES = 16;
  NotationMove moves[MAX_MOVES];
  int count = 0;                  // the moves the text may mean, the writer's likeliest first
  const char* failure = nullptr;  // why the text means no move, when count is 0
};

// The meaning of one sign of a move text.
enum class NotationSign {
  NONE,      // no sign of the notation
  PIECE,     // value: the piece kind
  FRONT,     // 前, + before the piece: the most advanced of a pair
  REAR,      // 后, -: the other of a pair
  MIDDLE,    // 中: the middle one of three
  ADVANCE,   // 进, +
  RETREAT,   // 退, -
  TRAVERSE,  // 平, . or =
  NUMBER,    // value 1-9: a file, a distance or an ordinal
};

struct SignMeaning {
  NotationSign sign = NotationSign::NONE;
  int value = 0;
};

constexpr int NOTATION_SIGNS = 4;

// Whether four signs have the form read_notation_signs reads (a head, then a direction and a
// target), whatever the board.
bool has_move_form(const SignMeaning signs[NOTATION_SIGNS]);

// The moves of `side` that four signs may mean on `board`. The head is a piece and its file
// (炮二, C2), a mark and a piece (前车, +R), a mark and a pawn's file (前七, +7) or an ordinal
// and a piece (二兵, 2P); the tail a direction and a target (a distance, or a file for the
// knight, advisor and elephant and for traverses). Each move moves a piece of the side to
// another point of the board; whether it is legal is not tested.
NotationReading read_notation_signs(const int8_t board[BOARD_SQUARES],
                                    const SignMeaning signs[NOTATION_SIGNS], int side);
