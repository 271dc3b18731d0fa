#pragma once
// The words the window says about the game: its title and the line above the move list.

#include <QString>

#include "game/game_record.h"

// "红方 vs 黑方 — 文件名 — Hanborel" with the players' names ("红方" and "黑方" themselves for
// players the game does not name); without a file "红方 vs 黑方 — Hanborel". "[*]" stands after
// the file's name (or the players) for Qt's mark of a changed game.
QString WindowTitle(const GameRecord& record, const QString& file_name);

// The players, then the event, date and result the game has: "红方：甲　黑方：乙　赛事：…".
QString GameInfoLine(const GameRecord& record);
