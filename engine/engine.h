#pragma once
// The engine's chief header: the position record, the move word and every call that the game
// record, the desktop program and the command line make into the engine.

#include "engine/board/types.h"
#include "engine/game_interface.h"
#include "engine/ponder.h"
#include "engine/search/log.h"
#include "engine/search/mailbox.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/think.h"
