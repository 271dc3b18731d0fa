// The book prober on damaged book files. Input: a count n of index entries, n entries of a
// cluster number (2 bytes) and a file offset (4 bytes), then the bytes that follow the index;
// the file is the 131072-byte index (-1 where no entry names the cluster) and those bytes. With
// n = 255 the rest of the input is the whole file as it stands. The file serves as both books;
// the start position and a few positions after it are then probed.
//
// What must hold: any move the book gives is legal in its position.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/game_setup.h"
#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "fuzz_common.h"

namespace {

constexpr int ROOT_PLY = 1;  // the ply whose line book_move fills, as the search's root

std::string book_bytes(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  if (data[0] == 255) return std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file(BOOK_INDEX_BYTES, '\xff');
  size_t at = 1;
  for (int n = data[0]; n > 0 && at + 6 <= size; --n, at += 6) {
    const int cluster = (data[at] | data[at + 1] << 8) % BOOK_CLUSTERS;
    std::memcpy(&file[4 * cluster], data + at + 2, 4);
  }
  if (at < size) file.append(reinterpret_cast<const char*>(data) + at, size - at);
  return file;
}

// Probes the game position of `side` to move and checks what the book gives.
void probe(Engine& engine, int side) {
  const BookFiles& books = engine.books();
  Worker& worker = engine.main_worker();
  worker.pos = engine.position();
  std::vector<BookRecord> records;
  books.read_book_cluster(MAIN_BOOK, worker.pos.hash_key, &records);
  books.read_book_cluster(START_BOOK, worker.pos.hash_key, &records);
  RandomStream draws;
  const BookAccess book{&books, &engine.book_settings(), &draws, &engine.log()};
  if (book_move(&worker, book, side, RootList::BUILD)) {
    const PvRecord& line = worker.stack.pv[ROOT_PLY];
    if (line.path_length < 1 || engine.check_human_move(side, line.path[1]) == MoveVerdict::ILLEGAL)
      fuzz::fail("the book gives a move that is not legal");
  }
  (void)book_ponder_move(books, &worker.pos, side);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = fuzz::engine();
  fuzz::write_file(MAIN_BOOK_NAME, book_bytes(data, size));
  engine.books().open_book(MAIN_BOOK, MAIN_BOOK_NAME);
  engine.books().open_book(START_BOOK, MAIN_BOOK_NAME);

  // set_board rather than set_game: the hash tables need no clearing for book probes.
  engine.set_board(initial_position);
  int side = SIDE_RED;
  probe(engine, side);
  // 炮二平五 马８进７ 马二进三 车９平８ and the mirrored 炮八平五: main lines most books hold.
  for (const char* text : {"h2e2", "h9g7", "h0g2", "i9h9"}) {
    const Move move = legal_move_from_text(engine, side, text);
    if (!move) fuzz::fail("a line of the probe is not legal");
    engine.make_game_move(move, side);
    side ^= 1;
    probe(engine, side);
  }
  engine.set_board(initial_position);
  const Move mirrored = legal_move_from_text(engine, SIDE_RED, "b2e2");
  engine.make_game_move(mirrored, SIDE_RED);
  probe(engine, SIDE_BLACK);
  engine.books().close_books();
  return 0;
}
