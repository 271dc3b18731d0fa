#pragma once
// Why a game file's reading stopped, in the words of the tervalo command's messages.

#include "game/pgn_file.h"

// "names no move of the side to move", ...; "" for a reading that did not stop.
const char* stop_reason(LoadStop stop);
