#pragma once
// Building an opening book from a PGN collection. The collection is read twice, the second
// time mirrored left to right; every move becomes a 10-byte sort record (book key, flag byte,
// mover and start-book percentage). Full buffers are sorted into sort files, the files are
// merged, equal keys are aggregated into one book record each, weak entries are discarded and
// the clustered book is written.
//
// The book is written beside the target under a temporary name and renamed over it only when
// the whole build succeeded, so a failed or cancelled build leaves the user's book as it was.
// The sort files live in a private directory beside the target that is removed on every way
// out. Progress and statistics go to the engine log.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "engine/search/log.h"

enum BookBuildPhase : int { BOOK_PHASE_PARSING, BOOK_PHASE_MERGING, BOOK_PHASE_DONE };

struct BookBuildProgress {
  BookBuildPhase phase;
  int games;        // games read so far (both passes)
  int64_t records;  // sort records made so far
  int sort_files;   // sort files written so far
  int64_t merged;   // sort records merged so far
};

// The figures of the statistics lines.
struct BookBuildStats {
  int64_t moves = 0;  // moves of the collection stored (each gives two records, one mirrored)
  int games = 0;
  int errors = 0;
  int64_t discarded_maxply = 0;
  int64_t discarded_minplay = 0;
  int64_t discarded_win_lose = 0;
  int64_t unique_positions = 0;  // book records written
  int deepest_line = 0;
  int longest_cluster = 0;
  int sort_files = 0;
};

enum BookBuildResult : int {
  BOOK_BUILT = 0,
  BOOK_BUILD_BAD_REQUEST,  // a value of the request out of its range
  BOOK_BUILD_NO_INPUT,     // the collection cannot be opened
  BOOK_BUILD_EMPTY,        // no move could be read from it
  BOOK_BUILD_FAILED,       // a file could not be written or memory was short
  BOOK_BUILD_CANCELLED,
};

constexpr int BOOK_MAX_PLY_LIMIT = 1'000'000;

// What to build, from what and how.
struct BookBuildRequest {
  // ".bin" is appended when missing; a name that does not contain "openingbook.bin" makes a
  // start book, whose played values are the {play N} percentages. A book built over the
  // engine's main or start book is opened in its place.
  std::string book_name;
  std::string collection;              // the PGN collection
  int max_ply = 0;                     // plies read per game, 1 to BOOK_MAX_PLY_LIMIT
  int min_play = 1;                    // the fewest occurrences a move needs to stay (0 or more)
  double win_lose_percent = 50;        // a move stays when wins >= losses * percent / 100 (0-100)
  int weight_mode = 2;                 // played value: 1 w + d + l, 2 2w + d, 3 3w + d - l
  int width = 0;                       // book moves the engine then chooses among; 0 keeps its own
  size_t buffer_records = 10'000'000;  // sort records held in memory before a sort file

  // Both may be called from the building thread: how far it has come, and whether to stop
  // (asked between games and blocks of records; true stops the build, the old book stays).
  std::function<void(const BookBuildProgress&)> progress;
  std::function<bool()> cancelled;

  // The engine the book is built for, when there is one: its book files, where the new book is
  // opened in place of the one it replaces, and its book settings, which take the width. Its
  // owner keeps it from searching while the build runs.
  BookFiles* engine_books = nullptr;
  BookSettings* engine_book_settings = nullptr;
  const EngineLog* log = nullptr;  // progress and statistics; nullptr: standard output
};

// Builds the book; progress and statistics go to the request's log, and the figures to `stats`
// when given, however the build ends. Returns a BookBuildResult.
int build_book(const BookBuildRequest& request, BookBuildStats* stats = nullptr);
