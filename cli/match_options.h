#pragma once
// The command line of tervalo match.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/match_engine.h"
#include "cli/match_game.h"
#include "game/match/match_stats.h"

struct MatchOptions {
  EngineEntry engines[2];
  int games = 0;  // 0: two per opening (or until the test decides)
  int concurrency = 1;
  GameSettings game;
  std::string openings_pgn;
  std::string openings_book;
  int opening_plies = 0;
  bool sprt = false;
  SprtTest test;
  std::string pgn_out;
  std::string event = "Tervalo match";
  uint64_t seed = 0;  // 0: openings in the order of the file, book walks from seed 1
};

// Reads argv[1..argc) (argv[0] is "match"). False with *error on a bad command line.
bool parse_match_options(int argc, char** argv, MatchOptions* options, std::string* error);

extern const char* const MATCH_USAGE;
