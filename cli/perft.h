#pragma once
// tervalo perft DEPTH [FEN] [--divide]: counts the leaves of the legal move tree and reports
// the time and the speed; --divide also prints the count under each root move.

int run_perft(int argc, char** argv);
