/*
 * Tests the opening-book key scheme, the 24-byte record layout, and opening and reading book
 * files. A book key takes its top 16 bits from the parent position's hash and its low 48 bits from
 * the child's hash mixed with the mover's side table. All replies from one position therefore
 * share a cluster, picked by the parent's top bits. The file tests write bytes with book_bytes and
 * write_file, open them with open_book, then read a cluster with read_book_cluster. That read must
 * yield an empty list for unopened, unknown or damaged books.
 */
#include <gtest/gtest.h>

#include "book_test_util.h"
#include "engine/board/keys.h"

namespace {

// Overwrites a little-endian 32-bit word in place to corrupt an index slot or count; offset plus 4
// must lie inside bytes.
void set_le32(std::string& bytes, size_t offset, uint32_t value) {
  put_le32(reinterpret_cast<uint8_t*>(&bytes[offset]), value);
}

TEST(BookKey, HighBitsFromTheParentTheRestFromTheChildAndTheMover) {
  initialize_engine_tables();
  const uint64_t parent = 0x123456789abcdef0ull, child = 0x0fedcba987654321ull;
  for (int side : {SIDE_BLACK, SIDE_RED}) {
    const uint64_t key = book_key(child, parent, side);
    EXPECT_EQ(key >> 48, parent >> 48);
    EXPECT_EQ(key & 0xffffffffffffull, (child ^ key_tables.side[side]) & 0xffffffffffffull);
    // The cluster is the parent's top 15 bits: 0x1234 >> 1 gives cluster 0x91a here.
    EXPECT_EQ(book_cluster(key), static_cast<int>(parent >> 49));
  }
  // The side tables are the only input that changes between these two keys, so they must differ in
  // the low 48 bits.
  EXPECT_NE(book_key(child, parent, SIDE_RED), book_key(child, parent, SIDE_BLACK));
}

TEST(BookKey, SameMoveFromTwoParentsGivesTwoKeys) {
  initialize_engine_tables();
  // The cannon move h2e2 from the start and from the position after the central pawn moves.
  const uint64_t first = line_keys(START_FEN, {"h2e2"})[0];
  const uint64_t second = line_keys(START_FEN, {"e3e4", "e6e5", "h2e2"})[2];
  EXPECT_NE(first, second);
}

TEST(BookRecordBytes, LittleEndianLayout) {
  const BookRecord record{0x1122334455667788ull, 0x88000005u, 1.5f, BOOK_NO_CAP};
  uint8_t raw[BOOK_RECORD_BYTES];
  encode_book_record(record, raw);
  // The flags word 0x88000005 is stored low byte first as 05 00 00 88, and BOOK_NO_CAP encodes as
  // 0xffff0000.
  const uint8_t expected[BOOK_RECORD_BYTES] = {0x88, 0x77, 0x66, 0x55,
                                               0x44, 0x33, 0x22, 0x11,  // key low, key high
                                               0x05, 0x00, 0x00, 0x88,  // played 5, flags 0x88
                                               0x00, 0x00, 0xc0, 0x3f,  // 1.5f
                                               0x00, 0x00, 0xff, 0xff,  // -65536
                                               0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + 24), std::vector<uint8_t>(expected, expected + 24));
  const BookRecord back = decode_book_record(raw);
  EXPECT_EQ(back.key, record.key);
  EXPECT_EQ(back.learn, 1.5f);
  EXPECT_EQ(back.cap, BOOK_NO_CAP);
  // 0x88 is "!" and the Red-won flag.
  EXPECT_EQ(book_flags(back), BOOK_GOOD | BOOK_RED_WON);
  EXPECT_EQ(book_played(back), 5);
}

class BookFileTest : public BookTest {};

TEST_F(BookFileTest, ReadsTheClusterOfAPosition) {
  const uint64_t parent = 0xabcd000000000000ull;
  // The parent's two records are listed out of key order, and the test expects them back sorted by
  // key. The third record lies in another cluster and must not appear.
  const std::vector<BookRecord> records = {
      {0xabcd000000000002ull, 0x80000003u, 0.0f, BOOK_NO_CAP},
      {0xabcd000000000001ull, 0x20000001u, 0.0f, 150},
      {0x1234000000000001ull, 0x40000009u, 0.0f, BOOK_NO_CAP},  // another cluster
  };
  write_file("openingbook.bin", book_bytes(records));
  ASSERT_TRUE(books().open_book(MAIN_BOOK, "openingbook.bin"));
  std::vector<BookRecord> cluster;
  books().read_book_cluster(MAIN_BOOK, parent, &cluster);
  ASSERT_EQ(cluster.size(), 2u);
  EXPECT_EQ(cluster[0].key, 0xabcd000000000001ull);
  EXPECT_EQ(cluster[0].cap, 150);
  EXPECT_EQ(cluster[1].key, 0xabcd000000000002ull);
  books().read_book_cluster(MAIN_BOOK, 0x5555000000000000ull, &cluster);
  EXPECT_TRUE(cluster.empty());
  books().read_book_cluster(START_BOOK, parent, &cluster);  // not open
  EXPECT_TRUE(cluster.empty());
}

// Damaged books answer "no moves" for the positions they cannot answer and never read outside
// the file.
TEST_F(BookFileTest, DamagedFilesGiveNoMoves) {
  const uint64_t parent = 0xabcd000000000000ull;
  const int cluster = book_cluster(parent);
  const std::string good = book_bytes({{0xabcd000000000001ull, 0x80000003u, 0.0f, BOOK_NO_CAP},
                                       {0xabcd000000000002ull, 0x80000004u, 0.0f, BOOK_NO_CAP}});
  // The index holds one 32-bit offset per cluster, so cluster c's entry starts at byte 4c.
  const size_t slot = 4 * cluster;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", ""});
  cases.push_back({"index cut short", good.substr(0, 4 * cluster + 2)});
  cases.push_back({"records cut short", good.substr(0, good.size() - 10)});
  // The good file ends with a 4-byte version word, so dropping four bytes removes exactly that
  // word.
  cases.push_back({"version word missing", good.substr(0, good.size() - 4)});
  std::string bytes = good;
  set_le32(bytes, slot, static_cast<uint32_t>(good.size() + 100));
  cases.push_back({"offset past the end", bytes});
  bytes = good;
  set_le32(bytes, slot, 64);
  cases.push_back({"offset inside the index", bytes});
  bytes = good;
  set_le32(bytes, slot, 0);
  cases.push_back({"offset zero", bytes});
  bytes = good;
  // The first word after the index is the cluster's record count; the file holds 2, so 3 points
  // one record past the data.
  set_le32(bytes, BOOK_INDEX_BYTES, 3);
  cases.push_back({"count one too large", bytes});
  bytes = good;
  set_le32(bytes, BOOK_INDEX_BYTES, 0x7fffffff);
  cases.push_back({"huge count", bytes});
  bytes = good;
  set_le32(bytes, BOOK_INDEX_BYTES, 0xfffffffe);
  // Read as a signed count, this word is -2.
  cases.push_back({"negative count", bytes});
  for (const Case& c : cases) {
    write_file("openingbook.bin", c.bytes);
    // Opening still succeeds on each damaged file; the damage shows only as an empty cluster.
    ASSERT_TRUE(books().open_book(MAIN_BOOK, "openingbook.bin")) << c.what;
    // The output starts with five elements, so an empty result proves the read clears it rather
    // than only appending.
    std::vector<BookRecord> records(5);
    books().read_book_cluster(MAIN_BOOK, parent, &records);
    EXPECT_TRUE(records.empty()) << c.what;
  }
  write_file("openingbook.bin", good);
  ASSERT_TRUE(books().open_book(MAIN_BOOK, "openingbook.bin"));
  std::vector<BookRecord> records;
  books().read_book_cluster(MAIN_BOOK, parent, &records);
  EXPECT_EQ(records.size(), 2u);
}

TEST_F(BookFileTest, MissingOrUnreadableBookIsAbsent) {
  EXPECT_FALSE(books().open_book(MAIN_BOOK, "openingbook.bin"));
  EXPECT_FALSE(books().book_is_open(MAIN_BOOK));
  // A directory at the path must make open_book fail and leave the slot closed.
  std::filesystem::create_directory(path("openingbooks.bin"));  // a directory, not a book
  EXPECT_FALSE(books().open_book(START_BOOK, "openingbooks.bin"));
  EXPECT_FALSE(books().book_is_open(START_BOOK));
}

}  // namespace
