#pragma once
// How the library's windows write a game's date and result.

#include <QString>

#include "library/game_library.h"

// 1996-04-17, 1996-04 or 1996 from the date's number; the date as written when it has none.
QString DisplayDate(const GameRow& row);
// 红胜, 和棋, 黑胜 or "*".
QString ResultWord(GameResult result);
