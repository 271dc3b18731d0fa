#pragma once
// tervalo bench [DEPTH [THREADS]]: searches a fixed set of positions (opening, middle game,
// endgame, a mate) to a fixed depth with empty tables, no book and no clock, and prints the
// nodes and the time of each, then the time and the speed, and last the total node count. With
// one thread (the default) the total is the signature of the search: any change of its
// behaviour changes it. With more the threads race each other and the count varies from run to
// run; the times show what they gain.

int run_bench(int argc, char** argv);
