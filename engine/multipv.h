#pragma once
// Several best lines (MultiPV): the K-th line is the best root move once the first K-1 lines'
// moves are left out. Every line deepens one iteration at a time, so that all of them stand at
// the same depth whenever they are reported; each iteration of a line is an ordinary root search
// of the main worker with the moves of the better lines banned in its limits. One line is the
// ordinary search (Engine::choose_lines).

#include "engine/search/search_stack.h"

constexpr int MIN_MULTI_PV = 1;
constexpr int MAX_MULTI_PV = 5;

struct MultiPvLine {
  int score;  // from the side to move's point of view
  PvRecord line;
};
