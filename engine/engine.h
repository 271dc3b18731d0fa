#pragma once
// The engine's chief header: the position record, the move word and every call that the game
// record, the desktop program and the command line make into the engine.

#include "engine/board/game_interface.h"
#include "engine/board/types.h"
