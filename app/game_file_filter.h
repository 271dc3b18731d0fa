#pragma once
// The file dialogs' filter for the game files the program reads (打开棋局, 导入棋谱): PGN and XQF.

#include <QString>

// Either case: players' XQF files are often named in capitals.
inline const QString GAME_FILE_FILTERS =
    QStringLiteral("棋谱文件 (*.pgn *.xqf *.PGN *.XQF);;所有文件 (*)");
