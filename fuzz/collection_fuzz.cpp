// The book builder's collection reader on any bytes, both passes, and then the whole build of a
// book from them. The mirrored pass must read the same games and moves as the first, and a
// build must either find nothing to store or write a book that the prober accepts.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/book/book_build.h"
#include "engine/book/book_file.h"
#include "engine/book/pgn_reader.h"
#include "fuzz_common.h"

namespace {

void count_move(void* context, const PgnBookMove&) {
  ++*static_cast<int64_t*>(context);
}

struct Counts {
  int games;
  int64_t moves;
  int64_t stored;
};

Counts read_pass(const std::string& path, int pass) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) fuzz::fail("cannot read the collection back");
  int64_t stored = 0;
  PgnReader reader;
  pgn_reset(&reader, nullptr);
  reader.pass = pass;
  reader.max_plies = 200;
  reader.report_errors = false;
  reader.sink = count_move;
  reader.sink_context = &stored;
  pgn_read_games(&reader, file);
  std::fclose(file);
  return {reader.games, reader.moves, stored};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = fuzz::engine();
  const std::string collection = "collection.pgn";
  fuzz::write_file(collection, std::string_view(reinterpret_cast<const char*>(data), size));

  const Counts first = read_pass(collection, 0);
  const Counts mirrored = read_pass(collection, 1);
  if (first.games != mirrored.games || first.moves != mirrored.moves)
    fuzz::fail("the mirrored pass reads another game than the first");
  if (first.stored != first.moves) fuzz::fail("the reader counts moves it did not store");

  // A tiny sort buffer makes several sort files out of a small collection, so the merge runs.
  BookBuildRequest request;
  request.book_name = "fuzzbook";
  request.collection = collection;
  request.max_ply = 200;
  request.win_lose_percent = 0;
  request.buffer_records = 7;
  request.log = &engine.log();
  BookBuildStats stats;
  const int built = build_book(request, &stats);
  if (built == BOOK_BUILD_EMPTY) return 0;
  if (built != BOOK_BUILT) fuzz::fail("book building failed on a readable collection");
  if (stats.moves != first.moves) fuzz::fail("the builder stored other moves than read");
  BookFiles books;
  if (!books.open_book(MAIN_BOOK, "fuzzbook.bin")) fuzz::fail("the built book cannot be opened");
  std::vector<BookRecord> records;
  books.read_book_cluster(MAIN_BOOK, engine.position().hash_key, &records);
  return 0;
}
