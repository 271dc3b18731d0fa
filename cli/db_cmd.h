#pragma once
// tervalo db import LIB FILE...
//   puts every game of the files into the library LIB (made when it does not exist) and reports
//   the games added, the duplicates and each game skipped with its reason;
// tervalo db find LIB [--red X] [--black X] [--player X] [--event X] [--text X] [--ecco CODE]
//                     [--from DATE] [--to DATE] [--result R] [--fen FEN]
//   lists the games that pass every filter given (R: 1-0, 0-1, 1/2-1/2), one a line;
// tervalo db explore LIB [FEN]
//   the moves played from the position (the initial one without a FEN) with their games and
//   the shares of Red wins, draws and Black wins;
// tervalo db export LIB ID...
//   writes the games as one game file (GBK) on standard output.
// The output is the same in every locale. A missing or damaged library exits with 1.

int run_db(int argc, char** argv);
