#pragma once
// The engine's reasons for refusing a position (board_refusal, position_refusal), said to the
// player in Chinese.

#include <string>

// The Chinese sentence for a reason the engine gives; a reason without one is returned as it
// stands, so that nothing the engine says is lost.
std::string refusal_text(const char* reason);
