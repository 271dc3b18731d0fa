#pragma once
// The positions a tuner learns from: from each game of a PGN collection, every position after
// the opening plies whose side to move is not in check, taken at the end of the capture line a
// capture-only search finds there (so that no capture is pending), with the game's result.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/board/types.h"

struct QuietPosition {
  int8_t board[BOARD_SQUARES];
  uint8_t red_score;  // the game's result for Red in half points: 0, 1 or 2
  bool held_out;      // from a game kept apart to measure over-fitting
};

struct QuietPositionOptions {
  int skip_plies = 10;        // the opening plies of each game, left out
  int64_t max_games = 0;      // games read at most; 0: all
  int64_t max_positions = 0;  // positions taken at most; 0: no limit
  int held_out_every = 10;    // every n-th game with a result is held out; 0: none
};

struct QuietPositionCounts {
  int64_t games = 0;                 // games read
  int64_t games_without_result = 0;  // with moves but not used: no 1-0, 0-1 or 1/2-1/2 result
  int64_t held_out_games = 0;
  int64_t positions = 0;
  int64_t in_check = 0;  // positions passed over
  int64_t errors = 0;    // unreadable or illegal moves (the rest of such a game is skipped)
};

// Reads the games of `file`, appending their positions to *positions; false when the memory for
// the evaluation's tables could not be had.
bool collect_quiet_positions(FILE* file, const QuietPositionOptions& options,
                             std::vector<QuietPosition>* positions, QuietPositionCounts* counts);
