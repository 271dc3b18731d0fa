#pragma once
// Several best lines (MultiPV): the K-th line is the best root move once the first K-1 lines'
// moves are left out. Every line deepens one iteration at a time, so that all of them stand at
// the same depth whenever they are posted; each iteration of a line is an ordinary root search
// with the moves of the better lines banned. One line is the ordinary search.

#include "engine/board/types.h"

constexpr int MIN_MULTI_PV = 1;
constexpr int MAX_MULTI_PV = 5;

struct MultiPvLine {
  int score;  // from the side to move's point of view
  PvRecord line;
};

// Searches the game position for `side` in `lines` best lines (clamped to 1..MAX_MULTI_PV and to
// the number of root moves allowed) within the search limits. After every iteration the lines
// are posted best first, line K with PvInfo::line K. Returns the best line's score; its line is
// in pv[0] of the main tree and its first move in *move (0 when `side` has no legal move), as
// choose_move leaves them. With one line this is choose_move.
int choose_lines(int side, int lines, Move* move);

// The lines of the last choose_lines, best first; none when it searched a single line.
int multi_pv_count();
const MultiPvLine& multi_pv_line(int index);
