#pragma once
// The FEN of the position shown, with its real counters: the plies since the last capture and
// the move number, counted on from the start position's.

#include <string>

#include "game/game_record.h"

std::string position_fen(const GameRecord& record);
