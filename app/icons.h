#pragma once
// The tool-bar and menu icons and the program's own icon, drawn by our code. Each icon is drawn
// on a 16 x 16 grid; the QIcon holds it at 16 and 32 pixels.

#include <QIcon>

// The icon of a command (command_ids.h); a null icon for a command without one.
QIcon CommandIcon(int command);

// The program's icon: a red piece on an ivory disc.
QIcon ApplicationIcon();
