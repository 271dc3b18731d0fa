#pragma once
// tervalo convert IN OUT [--notation chinese|wxf|iccs]: converts a game file, PGN (a whole
// collection) or XQF of any version, to the format OUT's extension names: .xqf writes XQF 1.0
// (one game, its main line), anything else PGN in the chosen notation (Chinese by default).
// tervalo convert --batch DIR OUTDIR [--to pgn|xqf] [--notation ...]: converts every .pgn and
// .xqf file of DIR into OUTDIR (made when missing) under the same name with the new extension,
// printing a line for each file that failed or was read only in part, then a summary.
//
// Exit code 0 when every file was converted whole, 1 when any failed or lost moves (a file read
// in part is still written, with everything that could be read), 2 on bad arguments.

int run_convert(int argc, char** argv);
