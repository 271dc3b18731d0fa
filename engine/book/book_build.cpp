/*
 * Builds an opening book from a PGN collection by an external sort. PgnReader parses the
 * collection twice, the second time as the mirrored pass, and hands each book move to
 * BookBuild::store, which packs it into a 10-byte SortRecord; each full buffer is sorted by key
 * and written as a numbered sort file in a private directory beside the book. The merge then takes
 * the smallest current key over all sort files, gathers equal keys into an Aggregate, drops
 * entries that fail the min-play or win/lose test, and passes the rest to BookWriter, which groups
 * them by cluster and writes the index at the front last. The book is written under a unique name
 * beside the target and renamed over it only once every step succeeded; BookBuild's destructor
 * cleans up on every return path.
 */
#include "engine/book/book_build.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/book/book_file.h"
#include "engine/book/pgn_reader.h"
#include "engine/search/log.h"

namespace {

// Eight key bytes, the flag byte and the mover/percentage byte.
constexpr int SORT_RECORD_BYTES = 10;
// Records each merge input reads at a time, so every open sort file costs a 10,000-byte buffer.
constexpr int MERGE_BUFFER_RECORDS = 1000;
// High bit of byte 9; the percentage shares that byte and is read back with this bit masked off.
constexpr int MOVER_RED = 128;
// A dot every 100,000 records and a line break every 6,000,000, so 60 dots make a line.
constexpr int64_t DOT_RECORDS = 100'000;
constexpr int64_t LINE_RECORDS = 6'000'000;

// key_low, key_high, flag byte, mover (128 for Red) | start-book percentage; little-endian, as
// in the sort files.
struct SortRecord {
  uint8_t bytes[SORT_RECORD_BYTES];
};
static_assert(sizeof(SortRecord) == SORT_RECORD_BYTES);

// The first eight bytes are the key in little-endian order.
uint64_t sort_key(const SortRecord& record) {
  uint64_t key;
  std::memcpy(&key, record.bytes, 8);
  // memcpy yields native byte order; swapping on big-endian hosts makes the integer compare match
  // the little-endian bytes put_le32 wrote, so the sort and the merge agree on every host.
  if constexpr (std::endian::native == std::endian::big) key = __builtin_bswap64(key);
  return key;
}

// Examples: "books/a.bin" gives "books", "a.bin" gives "." and "/a.bin" gives "/".
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Compares device and inode, so different spellings of one path match; false when either path
// cannot be stat'ed.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Everything a build holds: whatever way it ends, the destructor closes the files and removes
// the sort files, their directory and an unfinished book.
struct BookBuild {
  const BookBuildRequest* request = nullptr;
  const EngineLog* log = nullptr;
  // Copied to stats_out by the destructor, so the caller sees the counts reached even when the
  // build stops early.
  BookBuildStats stats;
  BookBuildStats* stats_out = nullptr;
  FILE* pgn = nullptr;
  std::string sort_directory;
  // Sort files are numbered 1 to sort_files, the range the destructor and the merge walk.
  int sort_files = 0;
  SortRecord* buffer = nullptr;
  size_t buffer_capacity = 0;
  size_t buffer_count = 0;
  int64_t records = 0;
  // Set by store when a sort file cannot be written; later moves are dropped and the pass loop
  // stops.
  bool failed = false;
  PgnReader* reader = nullptr;
  // Non-empty while an unfinished book exists; cleared after the rename so the destructor leaves
  // the result alone.
  std::string temporary_book;
  FILE* book = nullptr;

  // Files are closed before anything is unlinked, and rmdir comes last because it only succeeds on
  // an empty directory.
  ~BookBuild() {
    if (stats_out) *stats_out = stats;
    if (pgn) std::fclose(pgn);
    if (book) std::fclose(book);
    if (!temporary_book.empty()) unlink(temporary_book.c_str());
    std::free(buffer);
    for (int i = 1; i <= sort_files; ++i) unlink(sort_path(i).c_str());
    if (!sort_directory.empty()) rmdir(sort_directory.c_str());
  }

  std::string sort_path(int number) const {
    return sort_directory + "/sort." + std::to_string(number);
  }

  // A request without a cancel callback is never cancelled.
  bool cancelled() const { return request->cancelled && request->cancelled(); }

  // Reports the game count only once a reader is attached; the merged count is 0 while parsing.
  void report(BookBuildPhase phase, int64_t merged) const {
    if (!request->progress) return;
    request->progress(
        BookBuildProgress{phase, reader ? reader->games : 0, records, sort_files, merged});
  }

  // Sorts the buffer and writes it as the next sort file.
  bool write_sort_file() {
    // Orders by key alone; records with equal keys may land in any order, which the merge does not
    // mind since it sums them.
    std::sort(buffer, buffer + buffer_count,
              [](const SortRecord& a, const SortRecord& b) { return sort_key(a) < sort_key(b); });
    const std::string path = sort_path(sort_files + 1);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
      log->print(LOG_BOOK, "ERROR.  unable to open sort output file\n");
      return false;
    }
    // Counted before writing so that a partly written file is still unlinked by the destructor.
    ++sort_files;
    const bool written = std::fwrite(buffer, SORT_RECORD_BYTES, buffer_count, file) == buffer_count;
    if (std::fclose(file) != 0 || !written) {
      log->print(LOG_BOOK, "ERROR!  write failed, disk probably full.\n");
      return false;
    }
    // The buffer is emptied only after a successful write.
    buffer_count = 0;
    return true;
  }

  // Sink callback of PgnReader; context is the BookBuild. Because a full buffer is flushed before
  // returning, buffer_count is below capacity on every entry, so the slot taken here always
  // exists.
  static void store(void* context, const PgnBookMove& move) {
    auto* build = static_cast<BookBuild*>(context);
    if (build->failed) return;
    SortRecord& record = build->buffer[build->buffer_count++];
    // Low 32 key bits first, then the high 32, matching sort_key's byte order.
    put_le32(record.bytes, static_cast<uint32_t>(move.key));
    put_le32(record.bytes + 4, static_cast<uint32_t>(move.key >> 32));
    record.bytes[8] = static_cast<uint8_t>(move.flags);
    record.bytes[9] = static_cast<uint8_t>((move.side ? MOVER_RED : 0) | move.percentage);
    ++build->records;
    if (build->records % DOT_RECORDS == 0) {
      build->log->print(LOG_BOOK, ".");
      if (build->records % LINE_RECORDS == 0)
        build->log->print(LOG_BOOK, " (%dk)\n", static_cast<int>(build->records / 1000));
      build->report(BOOK_PHASE_PARSING, 0);
    }
    // If the flush fails the buffer stays full; failed keeps later calls from writing past its
    // end.
    if (build->buffer_count == build->buffer_capacity && !build->write_sort_file())
      build->failed = true;
  }
};

// Reads one sort file through a small buffer.
struct SortFileReader {
  FILE* file = nullptr;
  SortRecord records[MERGE_BUFFER_RECORDS];
  size_t count = 0;
  size_t next = 0;
  bool read_error = false;

  ~SortFileReader() {
    if (file) std::fclose(file);
  }

  // The current record, or null when the file is used up.
  const SortRecord* current() {
    // Refills only when every buffered record has been taken; the caller advances next itself.
    if (next == count) {
      if (!file) return nullptr;
      count = std::fread(records, SORT_RECORD_BYTES, MERGE_BUFFER_RECORDS, file);
      next = 0;
      // A short read means end of file or an error; the file is closed at once, so a later call
      // with next == count returns null.
      if (count < MERGE_BUFFER_RECORDS) {
        read_error = std::ferror(file) != 0;
        std::fclose(file);
        file = nullptr;
      }
      if (count == 0) return nullptr;
    }
    return &records[next];
  }
};

// Equal keys gathered into one book entry.
struct Aggregate {
  uint64_t key = 0;
  int64_t occurrences = 0;
  int flags = 0;
  int percentage = 0;
  int64_t wins = 0, draws = 0, losses = 0;

  void add(const SortRecord& record) {
    const int record_flags = record.bytes[8];
    // Outcomes are counted from the mover's view: a Red move in a game flagged BOOK_BLACK_WON
    // counts as a loss, the same flag on a Black move as a win.
    const bool red_moved = record.bytes[9] & MOVER_RED;
    ++occurrences;
    flags |= record_flags;
    // Percentages of equal keys are combined by OR, not summed, so equal values come through
    // unchanged.
    percentage |= record.bytes[9] & ~MOVER_RED;
    const int won = red_moved ? BOOK_RED_WON : BOOK_BLACK_WON;
    const int lost = red_moved ? BOOK_BLACK_WON : BOOK_RED_WON;
    if (record_flags & won) ++wins;
    if (record_flags & lost) ++losses;
    if (record_flags & BOOK_DRAWN) ++draws;
  }
};

// Writes the clustered book from the merged records. A cluster's records are gathered in memory
// (a cluster holds the children of the positions that share its 15 key bits: a few hundred
// records even in a big book) and written behind their count when the next cluster begins.
struct BookWriter {
  FILE* file;
  // -1 marks a cluster with no records; written last, at offset 0.
  int32_t index[BOOK_CLUSTERS];
  int cluster = -1;
  std::vector<uint8_t> records;  // the current cluster's records
  // Starts past the index block that the constructor reserves.
  int64_t position = BOOK_INDEX_BYTES;
  bool ok = true;

  explicit BookWriter(FILE* f) : file(f) {
    std::fill(std::begin(index), std::end(index), -1);
    // Reserves the index block with 0xff bytes; finish overwrites it with the real offsets.
    const std::vector<uint8_t> blank(BOOK_INDEX_BYTES, 0xff);
    ok = std::fwrite(blank.data(), 1, blank.size(), file) == blank.size();
  }

  void write_bytes(const void* bytes, size_t size) {
    if (!ok || size == 0) return;
    ok = std::fwrite(bytes, 1, size, file) == size;
    position += static_cast<int64_t>(size);
    // Offsets in the index are 32-bit.
    if (position > INT32_MAX) ok = false;
  }

  void finish_cluster() {
    if (cluster < 0) return;
    // The index points at the count word, which precedes the cluster's records.
    index[cluster] = static_cast<int32_t>(position);
    uint8_t count[4];
    put_le32(count, static_cast<uint32_t>(records.size() / BOOK_RECORD_BYTES));
    write_bytes(count, 4);
    write_bytes(records.data(), records.size());
    records.clear();
  }

  // A change of cluster closes the previous one, so records of one cluster are expected back to
  // back.
  void add(const BookRecord& record, BookBuildStats* stats) {
    const int record_cluster = book_cluster(record.key);
    if (record_cluster != cluster) {
      finish_cluster();
      cluster = record_cluster;
    }
    uint8_t bytes[BOOK_RECORD_BYTES];
    encode_book_record(record, bytes);
    records.insert(records.end(), bytes, bytes + BOOK_RECORD_BYTES);
    const int count = static_cast<int>(records.size() / BOOK_RECORD_BYTES);
    // Tracks the record count of the cluster being gathered, so the maximum covers every cluster
    // by the end.
    stats->longest_cluster = std::max(stats->longest_cluster, count);
    ++stats->unique_positions;
  }

  // The last cluster, the version word at the end, then the index at the start.
  bool finish() {
    finish_cluster();
    uint8_t word[4];
    put_le32(word, static_cast<uint32_t>(BOOK_VERSION));
    write_bytes(word, 4);
    std::vector<uint8_t> index_bytes(BOOK_INDEX_BYTES);
    for (int i = 0; i < BOOK_CLUSTERS; ++i)
      put_le32(index_bytes.data() + 4 * i, static_cast<uint32_t>(index[i]));
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0 &&
         std::fwrite(index_bytes.data(), 1, index_bytes.size(), file) == index_bytes.size();
    ok = ok && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    return ok;
  }
};

// A new file beside `target` that no one else has; created with the usual permissions.
FILE* create_beside(const std::string& target, std::string* path) {
  // Names look like "<target>.new<pid>-<attempt>"; O_EXCL makes creation fail on any existing
  // file, and only EEXIST leads to another attempt, at most 100.
  for (int attempt = 0; attempt < 100; ++attempt) {
    *path = target + ".new" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      FILE* file = fdopen(fd, "wb+");
      if (!file) {
        close(fd);
        unlink(path->c_str());
      }
      return file;
    }
    if (errno != EEXIST) break;
  }
  // Cleared so the caller's cleanup never unlinks a file this call did not create.
  path->clear();
  return nullptr;
}

// Start books keep the aggregated percentage. Otherwise, for 3 wins, 2 draws and 1 loss, mode 1
// gives 6, mode 3 gives 10 and the default mode 2 gives 8.
int played_value(const Aggregate& entry, bool start_book, int mode) {
  if (start_book) return entry.percentage;
  int64_t value = 0;
  switch (mode) {
    case 1:
      value = entry.wins + entry.draws + entry.losses;
      break;
    case 3:
      value = 3 * entry.wins + entry.draws - entry.losses;
      break;
    default:
      value = 2 * entry.wins + entry.draws;
      break;
  }
  // A negative sum would spill into the flag byte.
  return static_cast<int>(std::clamp<int64_t>(value, 0, BOOK_PLAYED_MASK));
}

// Why a request cannot be built, or null.
const char* request_refusal(const BookBuildRequest& request) {
  // The negated range test for the percentage also turns away a NaN.
  if (request.book_name.empty()) return "no book name";
  if (request.max_ply < 1 || request.max_ply > BOOK_MAX_PLY_LIMIT) return "max ply out of range";
  if (request.min_play < 0) return "min play below 0";
  if (!(request.win_lose_percent >= 0 && request.win_lose_percent <= 100))
    return "win/lose percentage out of 0-100";
  if (request.weight_mode < 1 || request.weight_mode > 3) return "weight mode not 1, 2 or 3";
  if (request.width < 0) return "book width below 0";
  return nullptr;
}

}  // namespace

int build_book(const BookBuildRequest& request, BookBuildStats* stats_out) {
  const EngineLog standard_output;
  const EngineLog& log = request.log ? *request.log : standard_output;
  if (const char* refusal = request_refusal(request)) {
    log.print(LOG_BOOK, "ERROR.  book request refused: %s\n", refusal);
    return BOOK_BUILD_BAD_REQUEST;
  }
  // The width goes to the engine settings before the collection is opened, so it applies even if
  // the build then fails.
  if (request.engine_book_settings && request.width > 0)
    request.engine_book_settings->width = request.width;
  std::string target = request.book_name;
  // ".bin" is added only when it appears nowhere in the name.
  if (target.find(".bin") == std::string::npos) target += ".bin";
  // Any name without the main book name builds a start book, whose entries carry percentages
  // instead of played counts.
  const bool start_book = target.find(MAIN_BOOK_NAME) == std::string::npos;
  const double win_lose_ratio = request.win_lose_percent / 100;
  const char* const collection = request.collection.c_str();

  BookBuild build;
  build.request = &request;
  build.log = &log;
  build.stats_out = stats_out;
  build.pgn = std::fopen(collection, "rb");
  if (!build.pgn) {
    log.print(LOG_BOOK, "file %s does not exist.\n", collection);
    return BOOK_BUILD_NO_INPUT;
  }

  // The sort files go into a directory of their own beside the book.
  std::string directory = directory_of(target) + "/.book-sort-XXXXXX";
  // mkdtemp fills in the XXXXXX in place and creates the directory only for this build.
  if (!mkdtemp(directory.data())) {
    log.print(LOG_BOOK, "ERROR.  unable to open sort output file\n");
    return BOOK_BUILD_FAILED;
  }
  build.sort_directory = directory;

  // Pages of the buffer are only touched as records arrive, so a small collection costs little.
  build.buffer_capacity = std::max<size_t>(request.buffer_records, 1);
  build.buffer = static_cast<SortRecord*>(std::malloc(build.buffer_capacity * SORT_RECORD_BYTES));
  if (!build.buffer) {
    log.print(LOG_BOOK, "out of memory.  aborting. \n");
    return BOOK_BUILD_FAILED;
  }

  log.print(LOG_BOOK, "parsing pgn move file (100k moves/dot)\n");
  PgnReader reader;
  build.reader = &reader;
  reader.max_plies = request.max_ply;
  reader.sink = &BookBuild::store;
  reader.sink_context = &build;
  reader.cancelled = request.cancelled;
  reader.log = log;
  build.report(BOOK_PHASE_PARSING, 0);
  // Pass 0 reads the games as written and pass 1 as the mirrored pass; both feed the same sort
  // files.
  for (int pass = 0; pass < 2 && !build.failed && !build.cancelled(); ++pass) {
    pgn_reset(&reader, nullptr);
    reader.pass = pass;
    // The mirrored pass meets the same games and the same errors again.
    reader.report_errors = pass == 0;
    // The second pass needs a seekable input; a stream that cannot rewind ends the build.
    if (pass == 1 && std::fseek(build.pgn, 0, SEEK_SET) != 0) {
      log.print(LOG_BOOK, "ERROR.  %s cannot be read a second time\n", collection);
      return BOOK_BUILD_NO_INPUT;
    }
    pgn_read_games(&reader, build.pgn);
    // A collection cut off by a read error would give a book that quietly lacks its end.
    if (std::ferror(build.pgn)) {
      log.print(LOG_BOOK, "ERROR.  unable to read %s: %s\n", collection, std::strerror(errno));
      return BOOK_BUILD_NO_INPUT;
    }
    // Stats come from the first pass only, so the mirrored pass does not double the counts.
    if (pass == 0) {
      build.stats.games = reader.games;
      build.stats.moves = reader.moves;
      build.stats.errors = reader.errors;
      build.stats.deepest_line = reader.deepest_line;
    }
  }
  if (build.failed) return BOOK_BUILD_FAILED;
  if (build.cancelled()) {
    log.print(LOG_BOOK, "book building cancelled\n");
    return BOOK_BUILD_CANCELLED;
  }
  // Writes the last, partly full buffer; after this every record is in a sort file.
  if (build.buffer_count > 0 && !build.write_sort_file()) return BOOK_BUILD_FAILED;
  log.print(LOG_BOOK, "S  <done>\n");
  // With no records there is no sort file to merge.
  if (build.records == 0) {
    log.print(LOG_BOOK, "ERROR - empty input PGN file\n");
    return BOOK_BUILD_EMPTY;
  }
  // Freed before the merge opens its inputs; nulled so the destructor's free does nothing.
  std::free(build.buffer);
  build.buffer = nullptr;
  build.stats.sort_files = build.sort_files;

  log.print(LOG_BOOK, "merging sorted files (%d) (100k/dot)\n", build.sort_files);
  build.report(BOOK_PHASE_MERGING, 0);
  std::vector<std::unique_ptr<SortFileReader>> inputs;
  for (int i = 1; i <= build.sort_files; ++i) {
    // Each reader holds its 1000-record buffer, hence the heap allocation and the nothrow check.
    auto input = std::unique_ptr<SortFileReader>(new (std::nothrow) SortFileReader());
    if (!input) {
      log.print(LOG_BOOK, "out of memory.  aborting. \n");
      return BOOK_BUILD_FAILED;
    }
    input->file = std::fopen(build.sort_path(i).c_str(), "rb");
    if (!input->file) {
      log.print(LOG_BOOK, "unable to open sort.%d file, may be too many files open.\n", i);
      return BOOK_BUILD_FAILED;
    }
    inputs.push_back(std::move(input));
  }
  build.book = create_beside(target, &build.temporary_book);
  if (!build.book) {
    log.print(LOG_BOOK, "ERROR.  unable to create book file %s\n", target.c_str());
    return BOOK_BUILD_FAILED;
  }
  auto writer = std::unique_ptr<BookWriter>(new (std::nothrow) BookWriter(build.book));
  if (!writer) {
    log.print(LOG_BOOK, "Unable to malloc() index block, aborting\n");
    return BOOK_BUILD_FAILED;
  }

  BookBuildStats& stats = build.stats;
  int64_t merged = 0;
  Aggregate entry;
  // Tests min play first, then the win/lose ratio: with 50 percent, 2 wins against 5 losses falls
  // below 2.5 and is dropped. Kept entries pack the flags into the top byte above the played
  // value.
  const auto flush_entry = [&]() {
    if (entry.occurrences == 0) return;
    if (entry.occurrences < request.min_play) {
      ++stats.discarded_minplay;
    } else if (static_cast<double>(entry.wins) <
               static_cast<double>(entry.losses) * win_lose_ratio) {
      ++stats.discarded_win_lose;
    } else {
      const uint32_t played =
          static_cast<uint32_t>(played_value(entry, start_book, request.weight_mode));
      const BookRecord record{entry.key, static_cast<uint32_t>(entry.flags) << 24 | played, 0.0f,
                              BOOK_NO_CAP};
      writer->add(record, &stats);
    }
    // Resets so the next key starts from zero counts.
    entry = Aggregate{};
  };
  for (;;) {
    // The smallest current key; the first file wins ties.
    SortFileReader* smallest = nullptr;
    uint64_t smallest_key = 0;
    for (auto& input : inputs) {
      const SortRecord* record = input->current();
      if (!record) continue;
      const uint64_t key = sort_key(*record);
      if (!smallest || key < smallest_key) {
        smallest = input.get();
        smallest_key = key;
      }
    }
    if (!smallest) break;
    // current() has already loaded the record; advancing next consumes it.
    const SortRecord& record = smallest->records[smallest->next++];
    // Keys come out in nondecreasing order, so equal keys arrive consecutively and one Aggregate
    // collects them all.
    if (entry.occurrences > 0 && entry.key != smallest_key) flush_entry();
    entry.key = smallest_key;
    entry.add(record);
    // Progress and cancellation are checked once every 100,000 merged records.
    if (++merged % DOT_RECORDS == 0) {
      log.print(LOG_BOOK, ".");
      build.report(BOOK_PHASE_MERGING, merged);
      if (build.cancelled()) {
        log.print(LOG_BOOK, "book building cancelled\n");
        return BOOK_BUILD_CANCELLED;
      }
    }
  }
  // The last key has no following key to trigger its flush.
  flush_entry();
  // A failed read looks like end of file to current(), so errors are checked only now, before the
  // book is finished.
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i]->read_error) {
      log.print(LOG_BOOK, "unable to open sort.%d file, may be too many files open.\n",
                static_cast<int>(i) + 1);
      return BOOK_BUILD_FAILED;
    }
  }
  const bool written = writer->finish();
  // Closed even when writing failed; nulled so the destructor does not close it again.
  const int closed = std::fclose(build.book);
  build.book = nullptr;
  if (!written || closed != 0) {
    log.print(LOG_BOOK, "ERROR!  write failed, disk probably full.\n");
    return BOOK_BUILD_FAILED;
  }
  // Cancelling this late still leaves the target untouched; the destructor removes the new file.
  if (build.cancelled()) {
    log.print(LOG_BOOK, "book building cancelled\n");
    return BOOK_BUILD_CANCELLED;
  }
  // The new file lies in the target's directory, so rename replaces the target in one step.
  if (std::rename(build.temporary_book.c_str(), target.c_str()) != 0) {
    log.print(LOG_BOOK, "ERROR.  unable to replace %s: %s\n", target.c_str(), std::strerror(errno));
    return BOOK_BUILD_FAILED;
  }
  build.temporary_book.clear();

  // A book built in the working folder, where the engine looks first, takes the place of the
  // book it had (a bundled one included) at once.
  const std::string main_path = std::string(BOOK_DIRECTORY) + "/" + MAIN_BOOK_NAME;
  const std::string start_path = std::string(BOOK_DIRECTORY) + "/" + START_BOOK_NAME;
  // The inode comparison holds only after the rename, when the target is the new book.
  if (request.engine_books && (same_file(target, main_path) || same_file(target, start_path)))
    request.engine_books->open_books();

  // The summary is printed only for a finished book.
  log.print(LOG_BOOK, "\n\nparsed %d moves (%d games).\n", static_cast<int>(stats.moves),
            stats.games);
  log.print(LOG_BOOK, "found %d errors during parsing.\n", stats.errors);
  log.print(LOG_BOOK, "discarded %d moves (maxply=%d).\n", static_cast<int>(stats.discarded_maxply),
            request.max_ply);
  log.print(LOG_BOOK, "discarded %d moves (minplayed=%d).\n",
            static_cast<int>(stats.discarded_minplay), request.min_play);
  log.print(LOG_BOOK, "discarded %d moves (win/lose=%.1f%%).\n",
            static_cast<int>(stats.discarded_win_lose), request.win_lose_percent);
  log.print(LOG_BOOK, "book contains %d unique positions.\n",
            static_cast<int>(stats.unique_positions));
  log.print(LOG_BOOK, "deepest book line was %d plies.\n", stats.deepest_line);
  log.print(LOG_BOOK, "longest cluster of moves was %d.\n", stats.longest_cluster);
  // The final report carries the total number of merged records.
  build.report(BOOK_PHASE_DONE, merged);
  return BOOK_BUILT;
}
