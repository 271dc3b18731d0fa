#pragma once
// tervalo go [--depth N | --movetime MS | --time MS --inc MS] [--nodes N] [FEN [MOVES...]]:
// searches a position (the initial position without a FEN; the ICCS moves are played after
// it), prints each principal variation the engine reports, a summary of the search and finally
// "bestmove" with the move in ICCS ("bestmove (none)" when the side to move has no move).

int run_go(int argc, char** argv);
