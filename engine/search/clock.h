#pragma once
// The clocks the engine reads: the searches time themselves with them, the game control charges
// moves by them. An engine may be given a hook in their place (tests drive the clock with one).

#include <functional>

#include "engine/board/types.h"

using ClockHook = std::function<int(ClockKind kind)>;

// The real clocks, in hundredths of a second.
int system_clock(ClockKind kind);
