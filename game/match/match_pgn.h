#pragma once
// The games of a match as one PGN collection in our game-file layout (Chinese notation), each
// with its Event, Round, players, Result and the reason it ended (a Termination tag and a
// closing comment), so that our game-file reader and the book builder read them back.

#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/board/types.h"
#include "game/match/match_referee.h"
#include "game/match/match_wording.h"

struct MatchGameRecord {
  std::string event;
  std::string date;  // as the Date tag wants it, e.g. 2026.12.15
  int round = 0;
  std::string red;
  std::string black;
  FenPosition start{};
  std::vector<Move> moves;
  MatchVerdict verdict;
};

// The text of one game (UTF-8), ending with an empty line; the reason it ended in `wording`.
std::string match_game_text(const MatchGameRecord& game, Wording wording);
