#pragma once
// The 难度 setting: the built-in engine's playing levels by the names the program shows, and
// how config.ini keeps the chosen one ([ENGINE] LEVEL, the level's protocol name).

#include <QString>

#include "engine/level.h"

// 入门, 初级, 中级, 高级, 大师, 特级大师, 最强.
QString LevelName(Level level);
// config.ini's value: a level's protocol name or its shown name. Empty (never chosen) is the
// full strength; any other text is refused: the full strength, and *refusal says why.
Level LevelFromSetting(const QString& text, QString* refusal);
