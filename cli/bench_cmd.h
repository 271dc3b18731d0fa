#pragma once
// tervalo bench [DEPTH]: searches a fixed set of positions (opening, middle game, endgame, a
// mate) to a fixed depth with empty tables, no book and no clock, and prints the nodes of each,
// then the time and the speed, and last the total node count. The total is the signature of
// the search: any change of its behaviour changes it.

int run_bench(int argc, char** argv);
