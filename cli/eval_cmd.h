#pragma once
// tervalo eval [FEN]: the static evaluation of a position (the initial position without a FEN),
// group by group from Red's point of view, then the total and the value for the side to move.

int run_eval(int argc, char** argv);
