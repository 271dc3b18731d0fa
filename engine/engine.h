#pragma once
// The engine's chief header: the position record, the move word and every call that the game
// record, the desktop program and the command line make into the engine.

#include "engine/board/types.h"
#include "engine/game_interface.h"
#include "engine/multipv.h"
#include "engine/ponder.h"
#include "engine/search/engine_settings.h"
#include "engine/search/log.h"
#include "engine/search/mailbox.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/think.h"

// The program and the protocols change the engine's settings only through calls: set_use_book,
// set_ponder_enabled, set_max_search_depth, set_search_limits, set_time_settings and
// set_game_start_position (engine/search/engine_settings.h), set_time_control and
// set_clock_times (engine/search/time_control.h), set_force_different_move,
// set_out_of_book_moves and allow_pondering_again (engine/search/search_state.h), set_book_width
// (engine/book/book_probe.h). They read engine_settings, search_state, time_control and
// book_settings.

// Stops a ponder search, puts every setting back to its start-up value, forgets what earlier
// searches left and the shared flags, and gives the clock back to the real one: the engine as
// the program finds it after engine_initialize (the trees and tables stay as they are).
void reset_engine_settings();
