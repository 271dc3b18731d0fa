#pragma once
// The game named on the command line (`hanborel FILE.pgn`, as a file manager starts the
// program): opened once the program is up, like 打开棋局.

#include <QStringList>

class CHanborelApp;

// Opens the first of the command line's file arguments, if any. A file that cannot be read is
// reported in a message box and leaves the new game as it was; a changed game (one brought back
// after a crash) may be saved first. False when nothing was opened.
bool OpenStartupFile(CHanborelApp& app, const QStringList& files);
