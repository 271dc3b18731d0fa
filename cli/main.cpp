// tervalo: the Tervalo engine on the command line; with no arguments an engine for Xiangqi GUIs.
#include <cstdio>
#include <cstring>

#include "cli/bench_cmd.h"
#include "cli/book_cmd.h"
#include "cli/convert_cmd.h"
#include "cli/db_cmd.h"
#include "cli/engine_session.h"
#include "cli/eval_cmd.h"
#include "cli/go_cmd.h"
#include "cli/match_cmd.h"
#include "cli/perft.h"
#include "cli/pgn_cmd.h"
#include "cli/tune_cmd.h"

namespace {

// One subcommand: main compares argv[1] with `name` and calls `run` with the arguments shifted by
// one. `usage` is one or more lines of the help text.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name
  const char* usage;
};

// Searched in order with strcmp. "ucci" and "uci" share run_engine_protocol, which tells them
// apart by its argv[0].
const Command commands[] = {
    {"bench", run_bench,
     "bench [DEPTH [THREADS]]        node count of a fixed set of searches (one thread: the\n"
     "                                 signature)"},
    {"book", run_book,
     "book create BOOKNAME PGNFILE MAXPLY [MINPLAY [WINLOSE%]] [--mode 1|2|3] [--width N]\n"
     "  book probe [--book FILE] [FEN]"},
    {"convert", run_convert,
     "convert IN OUT [--notation chinese|wxf|iccs]\n"
     "                                 a game file to PGN or XQF (by OUT's extension)\n"
     "  convert --batch DIR OUTDIR [--to pgn|xqf] [--notation chinese|wxf|iccs]"},
    {"db", run_db,
     "db import LIB FILE...          put game files into a game library\n"
     "  db find LIB [--red X] [--black X] [--player X] [--event X] [--text X] [--ecco CODE]\n"
     "              [--from DATE] [--to DATE] [--result R] [--fen FEN]\n"
     "  db explore LIB [FEN]           the moves played from a position, with their results\n"
     "  db export LIB ID...            the games as one game file on standard output"},
    {"eval", run_eval, "eval [FEN]                     the evaluation group by group"},
    {"go", run_go,
     "go [LIMITS] [FEN [MOVES...]]   the book move or a search: --depth N, --movetime MS,\n"
     "                                 --time MS --inc MS, --nodes N; --threads N; --nobook:\n"
     "                                 search"},
    {"match", run_match,
     "match --engine cmd=PROGRAM [KEY=VALUE...] --engine ... [--tc S+I | --depth N | --nodes N]\n"
     "                                 [--games N] [--concurrency K] [--openings PGN --plies P]\n"
     "                                 [--book BIN --plies P] [--sprt elo0=E elo1=E] [--pgn OUT]"},
    {"perft", run_perft, "perft DEPTH [FEN] [--divide]   count the leaves of the move tree"},
    {"pgn", run_pgn, "pgn FILE [--save OUT]          print a game file; --save: write it back"},
    {"tune", run_tune,
     "tune PGNFILE|- [--games N] [--positions N] [--passes N] [--out FILE] [...]\n"
     "                                 fit the evaluation's weights to the games' results"},
    {"ucci", run_engine_protocol, "ucci                           the UCCI engine protocol"},
    {"uci", run_engine_protocol, "uci                            the UCI engine protocol"},
};

// Help goes to standard error. Each usage string is indented by two spaces, and its continuation
// lines carry their own indentation.
void print_usage() {
  std::fputs(
      "usage: tervalo [COMMAND [ARGS]]\n"
      "without a command: an engine for Xiangqi GUIs, UCCI (or UCI when the first command is "
      "uci)\ncommands:\n",
      stderr);
  for (const Command& command : commands) std::fprintf(stderr, "  %s\n", command.usage);
}

}  // namespace

int main(int argc, char** argv) {
  // No command: argc 0 lets the first command the GUI sends choose the protocol.
  if (argc < 2) return run_engine_protocol(0, nullptr);
  // "help" and "--help" print the usage and exit 0; an unknown command prints the same text but
  // exits 2.
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    print_usage();
    return 0;
  }
  for (const Command& command : commands) {
    // For example, `tervalo perft 3` calls run_perft with argc 2 and argv {"perft", "3"}.
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "tervalo: unknown command '%s'\n", argv[1]);
  print_usage();
  return 2;
}
