/*
 * Dispatches the book subcommands. create turns positional numbers and --mode/--width options into
 * a BookBuildRequest and runs build_book, with SIGINT and SIGTERM turned into a cancel flag. probe
 * sets a FEN position on an Engine, opens a book file into the engine's BookFiles, and prints each
 * candidate move with its counts, share, result letters and sort value. run_book builds the Engine
 * before picking the subcommand and hands each one the arguments from the subcommand word on, so
 * argv[0] is that word.
 */
#include "cli/book_cmd.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/board/legal_moves.h"
#include "engine/board/start_position.h"
#include "engine/book/book_build.h"
#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "engine/book/book_search.h"
#include "engine/engine.h"

namespace {

constexpr const char* USAGE =
    "usage: tervalo book create BOOKNAME PGNFILE MAXPLY [MINPLAY [WINLOSE%]] [--mode 1|2|3] "
    "[--width N]\n"
    "       tervalo book probe [--book FILE] [FEN]\n";

int usage() {
  std::fputs(USAGE, stderr);
  return 2;
}

// The line a bad number among the positional arguments of `book create` gets.
constexpr const char* CREATE_NUMBERS_USAGE =
    "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n";

// Reads a whole decimal int in [low, high]. errno is cleared first so a strtol overflow is caught,
// and empty text or any trailing character ("12x") fails. value is written only on success.
bool read_int(const char* text, int low, int high, int* value) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || number < low || number > high) return false;
  *value = static_cast<int>(number);
  return true;
}

bool read_percent(const char* text, double* value) {
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // The negated range test also refuses NaN, which fails every comparison.
  if (end == text || *end != '\0' || !(number >= 0 && number <= 100)) return false;
  *value = number;
  return true;
}

// Ctrl-C stops a build cleanly: the old book stays and the sort files go.
std::atomic<int> interrupted{0};
// Only sets the flag; the build sees it through the request's cancelled callback, which reads it.
void on_interrupt(int) {
  interrupted.store(1);
}

// BOOKNAME PGNFILE MAXPLY [MINPLAY [WINLOSE%]] [--mode 1|2|3] [--width N] as a request; false
// (with the usage printed) when they are not.
bool read_create_arguments(int argc, char** argv, BookBuildRequest* request) {
  std::vector<const char*> positional;
  // Options may stand anywhere among the positional words; each takes the next word as its value,
  // which the ++i below skips.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mode" || arg == "--width") {
      const bool ok =
          i + 1 < argc && (arg == "--mode" ? read_int(argv[i + 1], 1, 3, &request->weight_mode)
                                           : read_int(argv[i + 1], 1, 256, &request->width));
      if (!ok) {
        usage();
        return false;
      }
      ++i;
    } else {
      positional.push_back(argv[i]);
    }
  }
  // BOOKNAME, PGNFILE and MAXPLY are required; MINPLAY and WINLOSE% are optional, and WINLOSE%
  // needs MINPLAY before it.
  if (positional.size() < 3 || positional.size() > 5) {
    usage();
    return false;
  }
  request->book_name = positional[0];
  request->collection = positional[1];
  if (!read_int(positional[2], 1, BOOK_MAX_PLY_LIMIT, &request->max_ply) ||
      (positional.size() > 3 && !read_int(positional[3], 0, INT_MAX, &request->min_play)) ||
      (positional.size() > 4 && !read_percent(positional[4], &request->win_lose_percent))) {
    // A bad number gets the shorter line, on standard output rather than standard error, and
    // run_create then exits with 2.
    std::fputs(CREATE_NUMBERS_USAGE, stdout);
    return false;
  }
  return true;
}

int run_create(int argc, char** argv) {
  BookBuildRequest request;
  if (!read_create_arguments(argc, argv, &request)) return 2;
  // Reset so that an earlier interrupt does not cancel this build.
  interrupted.store(0);
  request.cancelled = [] { return interrupted.load() != 0; };
  struct sigaction action {};
  struct sigaction old_int {
  }, old_term{};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // The previous actions are kept and put back after build_book returns, so the handler covers the
  // build only.
  sigaction(SIGINT, &action, &old_int);
  sigaction(SIGTERM, &action, &old_term);
  const int result = build_book(request);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  if (result == BOOK_BUILD_BAD_REQUEST) return 2;
  // BOOK_BUILT gives 0, a refused request 2, and any other result 1.
  return result == BOOK_BUILT ? 0 : 1;
}

// Three fixed places for Red won, drawn and Black won: flags with BOOK_RED_WON and BOOK_DRAWN give
// "RD-".
std::string result_letters(int flags) {
  std::string text;
  text += flags & BOOK_RED_WON ? 'R' : '-';
  text += flags & BOOK_DRAWN ? 'D' : '-';
  text += flags & BOOK_BLACK_WON ? 'B' : '-';
  return text;
}

// The folders the engine searched, for the message that no book was found.
std::string searched_folders() {
  std::string text;
  for (const std::string& folder : book_folders()) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

int run_probe(Engine& engine, int argc, char** argv) {
  BookFiles& books = engine.books();
  std::string book_path;
  std::string fen;
  // Words other than --book and its value are joined with single spaces, so a FEN split over
  // several shell words reads as one.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--book") == 0) {
      if (i + 1 >= argc) return usage();
      book_path = argv[++i];
      continue;
    }
    if (!fen.empty()) fen += ' ';
    fen += argv[i];
  }
  if (book_path.empty()) book_path = books.book_file_path(MAIN_BOOK);  // the engine's own
  if (fen.empty()) fen = START_FEN;
  FenPosition position;
  const char* reason = parse_fen(fen, &position);
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) {
    std::fprintf(stderr, "tervalo book: bad FEN: %s\n", reason);
    return 2;
  }
  // Checked after the FEN, so a bad position is reported first; empty here means neither --book
  // nor the engine's search gave a file.
  if (book_path.empty()) {
    std::fprintf(stderr, "tervalo book: no %s in %s\n", MAIN_BOOK_NAME, searched_folders().c_str());
    return 1;
  }
  if (!books.open_book(MAIN_BOOK, book_path)) {
    std::fprintf(stderr, "tervalo book: cannot open %s\n", book_path.c_str());
    return 1;
  }
  engine.set_board(position.board);
  Position pos = engine.position();
  Move legal[MAX_MOVES];
  const int count = legal_moves(&pos, position.side, legal);
  std::vector<BookCandidate> candidates;
  int total = 0;
  RandomStream unused_draws;  // the candidates are listed, none is drawn
  const BookAccess book{&books, &engine.book_settings(), &unused_draws, &engine.log()};
  book_candidates(book, &engine.main_worker().eval, &pos, position.side, legal, count, false,
                  &candidates, &total);
  std::printf("book %s\n%s\n", book_path.c_str(),
              format_fen(position.board, position.side).c_str());
  if (candidates.empty()) {
    std::printf("no book moves\n");
    return 0;
  }
  std::printf("move  mark  played  share  results  start%%    sortv\n");
  for (const BookCandidate& c : candidates) {
    // The share is played*100/total in 64 bits, truncated, with a zero total read as 1: 30 of 120
    // gives 25%.
    std::printf("%-4s   %s  %6d  %4d%%      %s  %6d  %7.1f\n", move_to_iccs(c.move).c_str(),
                book_mark(c.flags), c.played,
                static_cast<int>(static_cast<int64_t>(c.played) * 100 / (total > 0 ? total : 1)),
                result_letters(c.flags).c_str(), c.percentage, c.sort_value);
  }
  return 0;
}

}  // namespace

int run_book(int argc, char** argv) {
  if (argc < 2) return usage();
  Engine engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "tervalo book: not enough memory for the engine's tables\n");
    return 1;
  }
  if (std::strcmp(argv[1], "create") == 0) return run_create(argc - 1, argv + 1);
  if (std::strcmp(argv[1], "probe") == 0) return run_probe(engine, argc - 1, argv + 1);
  return usage();
}
