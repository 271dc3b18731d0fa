#pragma once
// One game of a match: the referee plays the opening, then asks the engine of the side to move
// for each move until it rules the game over. An engine that crashes, stops answering, loses on
// time, plays an illegal move, resigns or claims a draw no rule gives loses the game; it is
// killed after a fault and started again for its next game.

#include "cli/match_engine.h"
#include "game/match/match_openings.h"
#include "game/match/match_pgn.h"

struct GameSettings {
  MoveLimits limits;
  int margin_ms = 0;           // beyond its clock a move may take this long before it loses
  int no_clock_answer_ms = 0;  // without a clock an engine that stays silent this long loses
  int max_plies = 0;           // 0: no cap
};

// Plays the opening (which must be legal) and the game; `record` gets everything but the
// Event, Date and Round.
void play_match_game(MatchEngine& red, MatchEngine& black, const MatchOpening& opening,
                     const GameSettings& settings, MatchGameRecord* record);
