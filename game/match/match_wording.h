#pragma once
// How a game of a match ended, and what went wrong with an engine, in words: English for the
// command and its game files, Chinese for the program and its own.

#include <string>

#include "game/match/engine_fault.h"
#include "game/match/match_referee.h"

enum class Wording { ENGLISH, CHINESE };

// E.g. "did not answer ucci" or "没有应答 ucci".
std::string failure_text(const EngineFailure& failure, Wording wording);

// E.g. "perpetual check", "red-engine played the illegal move a0a5" or "长将判负".
std::string verdict_text(const MatchVerdict& verdict, Wording wording);
