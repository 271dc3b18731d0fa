#pragma once
// tervalo match: plays two engine programs against each other through UCCI or UCI, from
// balanced openings each played with both colours, at a clock, a depth or a node count, with
// our own rulings as the referee; prints a line per game with the score, Elo and (under a
// sequential probability ratio test) the LLR, stops after N games or when the test decides,
// and saves the games as one PGN file.

int run_match(int argc, char** argv);
