#pragma once
// tervalo go [--depth N | --movetime MS | --time MS --inc MS] [--nodes N] [--nobook]
//            [FEN [MOVES...]]:
// answers a position (the initial position without a FEN; the ICCS moves are played after it)
// as the engine would in a game: from the opening book when it has a move there ("book move"
// with the book file), otherwise by a search whose principal variations it prints with a
// summary. Ends with "bestmove" and the move in ICCS ("bestmove (none)" when the side to move
// has no move). --nobook always searches.

int run_go(int argc, char** argv);
