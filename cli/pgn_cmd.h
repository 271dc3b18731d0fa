#pragma once
// tervalo pgn FILE [--save OUT]: reads a game file (UTF-8, GBK or Big5) and prints its tags,
// each move in Chinese notation and in ICCS coordinates, and the final position's FEN; --save
// writes the game back in our own layout (GBK). Exit code 0 when every move was read (and
// saved), 1 when the reading stopped early or the save failed, 2 on bad arguments or a file
// that holds no game.

int run_pgn(int argc, char** argv);
