#pragma once
// The position shown as another engine is told it: the game's start position as a FEN and the
// ICCS moves played from it to the position shown (so that the engine sees the repetitions).

#include <string>
#include <vector>

std::vector<std::string> RecordIccsMoves(std::string* fen);
