#pragma once
// The book page's moves: what the engine's main book holds for a position, looked up on the GUI
// thread for the position on the board whoever is to move. This is the program's one look into
// the book outside the engine's own searches.

#include "engine/search/mailbox.h"
#include "game/gui_move.h"

// The main book's moves of `side` in `board`, the most played first, each with its share of the
// games (in percent) and a quality: the annotation when the book has one ("!" good, "?" bad,
// "=" even), else the results of the games it was played in, seen from the side that played it
// (only won or drawn: good; only lost or drawn: bad; drawn only, or won and lost: even). Empty
// when there is no book or the position is not in it.
BookList BookMovesFor(const GuiBoard& board, int side);
