#pragma once
// The game file of a tournament: every game is appended as it ends, so the file is also the
// tournament's saved state. A stopped tournament goes on from the games it holds.

#include <string>
#include <vector>

#include "game/match/match_referee.h"

// A game in the file, as far as continuing needs it.
struct PlayedGame {
  int number = 0;  // its Round tag: the game's number in the tournament, from 1
  std::string red;
  std::string black;
  MatchResult result = MatchResult::NONE;
  std::string termination;  // its Termination tag: how it ended
  int plies = 0;
};

// Starts the file afresh (empty). False with *error (the system's reason) on failure.
bool start_game_file(const std::string& path, std::string* error);
// Appends `bytes` (one game's text) with one write. False with *error on failure.
bool append_to_game_file(const std::string& path, const std::string& bytes, std::string* error);

// The finished games of the file (those with a Round and a result), in file order. A missing
// file holds none. False with *error when it cannot be read. The board tables must be ready.
bool read_played_games(const std::string& path, std::vector<PlayedGame>* games, std::string* error);

// The text (UTF-8) of the game with this Round in the file. False with *error ("" when the
// file holds no such game) otherwise.
bool find_game_text(const std::string& path, int number, std::string* text, std::string* error);
