#pragma once
// The command line of tervalo match.

#include <cstdint>
#include <string>

#include "game/match/tournament.h"

struct MatchOptions {
  // The engines, the kind, the limits, the referee's and the clock's margins, the concurrency,
  // the test, the game file and the event; rounds and games as given (0: not given).
  TournamentSettings tournament;
  std::string openings_pgn;
  std::string openings_book;
  int opening_plies = 0;
  uint64_t seed = 0;         // 0: openings in the order of the file, book walks from seed 1
  int crosstable_every = 0;  // print the crosstable after every this many games (0: at the end)
  bool resume = false;       // go on from the games the game file holds
};

// Reads argv[1..argc) (argv[0] is "match"). False with *error on a bad command line.
bool parse_match_options(int argc, char** argv, MatchOptions* options, std::string* error);

extern const char* const MATCH_USAGE;
