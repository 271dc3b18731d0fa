#pragma once
// Why a game file's reading stopped, in the words of the tervalo command's messages.

#include <string>

#include "game/pgn_file.h"

// "reading stopped at move 3 (Black): "炮九平十" names no move of the side to move", for a
// result whose reading stopped (its stop is not NONE).
std::string stop_text(const LoadResult& result);
