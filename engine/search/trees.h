#pragma once
// The engine's two trees with the same game position: the main tree, which the think and ponder
// searches work on, and the GUI tree, which answers the board's legality and check questions
// while a search runs on the main tree. engine_initialize allocates them; the calls in
// engine/game_interface.h keep them in step.

#include "engine/board/types.h"

extern SearchTree* main_tree;
extern SearchTree* gui_tree;
