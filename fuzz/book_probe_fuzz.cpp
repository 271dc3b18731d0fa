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
void probe(int side) {
  std::vector<BookRecord> records;
  read_book_cluster(MAIN_BOOK, main_tree->hash_key, &records);
  read_book_cluster(START_BOOK, main_tree->hash_key, &records);
  if (book_move(main_tree, side, 0)) {
    const PvRecord& line = main_tree->pv[ROOT_PLY];
    if (line.path_length < 1 || check_human_move(side, line.path[1]) == MoveVerdict::ILLEGAL)
      fuzz::fail("the book gives a move that is not legal");
  }
  (void)book_ponder_move(main_tree, side);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_engine();
  fuzz::write_file(MAIN_BOOK_NAME, book_bytes(data, size));
  open_book(MAIN_BOOK, MAIN_BOOK_NAME);
  open_book(START_BOOK, MAIN_BOOK_NAME);

  // set_board rather than set_game: the hash tables need no clearing for book probes.
  set_board(initial_position);
  int side = SIDE_RED;
  probe(side);
  // 炮二平五 马８进７ 马二进三 车９平８ and the mirrored 炮八平五: main lines most books hold.
  for (const char* text : {"h2e2", "h9g7", "h0g2", "i9h9"}) {
    const Move move = legal_move_from_text(side, text);
    if (!move) fuzz::fail("a line of the probe is not legal");
    make_move_both(move, side);
    side ^= 1;
    probe(side);
  }
  set_board(initial_position);
  const Move mirrored = legal_move_from_text(SIDE_RED, "b2e2");
  make_move_both(mirrored, SIDE_RED);
  probe(SIDE_BLACK);
  close_books();
  return 0;
}
