#pragma once
// The opening-book file: an index of 32768 cluster offsets, then one block per non-empty
// cluster (a record count and that many 24-byte records sorted by key), then a version word.
// All integers are little-endian whatever the host.
//
// A record stands for one (parent position, move) pair and is found by its book key: the hash
// key of the position after the move XOR the mover's side key, with the top 16 bits taken from
// the parent's hash key. So every child of a parent lies in the parent's cluster (key >> 49)
// and one read fetches every book move of a position.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

constexpr int BOOK_CLUSTERS = 32768;
constexpr int64_t BOOK_INDEX_BYTES = BOOK_CLUSTERS * 4;
constexpr int BOOK_RECORD_BYTES = 24;
constexpr int32_t BOOK_VERSION = 19 * 65536 + 18;
constexpr int32_t BOOK_NO_CAP = -65536;  // a record without a cap score
constexpr uint32_t BOOK_PLAYED_MASK = 0xffffff;

constexpr const char* BOOK_DIRECTORY = ".";  // searched first; the builder writes here
constexpr const char* MAIN_BOOK_NAME = "openingbook.bin";
constexpr const char* START_BOOK_NAME = "openingbooks.bin";

// The flag byte (bits 24-31 of status_played): annotations of the move, then the results of the
// games it was played in.
enum BookFlag : int {
  BOOK_BLUNDER = 1,     // "??"
  BOOK_MISTAKE = 2,     // "?"
  BOOK_EVEN = 4,        // "="
  BOOK_GOOD = 8,        // "!"
  BOOK_EXCELLENT = 16,  // "!!"
  BOOK_BLACK_WON = 32,
  BOOK_DRAWN = 64,
  BOOK_RED_WON = 128,
};
constexpr int BOOK_BAD_FLAGS = BOOK_BLUNDER | BOOK_MISTAKE;
constexpr int BOOK_ANNOTATION_FLAGS = 31;

struct BookRecord {
  uint64_t key;
  uint32_t status_played;  // flag byte << 24 | played value
  float learn;             // learned score in points
  int32_t cap;             // score attached to the move, BOOK_NO_CAP when none
};

inline int book_flags(const BookRecord& record) {
  return record.status_played >> 24;
}
inline int book_played(const BookRecord& record) {
  return static_cast<int>(record.status_played & BOOK_PLAYED_MASK);
}

// The book key of the position with hash `child_hash` reached by a move of `mover` from the
// position with hash `parent_hash`.
uint64_t book_key(uint64_t child_hash, uint64_t parent_hash, int mover);
inline int book_cluster(uint64_t key) {
  return static_cast<int>(key >> 49);
}

inline void put_le32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}
inline uint32_t get_le32(const uint8_t* in) {
  return in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24;
}

void encode_book_record(const BookRecord& record, uint8_t out[BOOK_RECORD_BYTES]);
BookRecord decode_book_record(const uint8_t in[BOOK_RECORD_BYTES]);

// Which of the engine's two books.
enum BookId : int { MAIN_BOOK = 0, START_BOOK = 1 };

// An engine's two book files, open for reading. The searching thread reads them while the owner
// of the engine may put a new main book in place (the book builder), so every call takes the
// lock.
class BookFiles {
 public:
  BookFiles();
  ~BookFiles();  // closes both
  BookFiles(const BookFiles&) = delete;
  BookFiles& operator=(const BookFiles&) = delete;

  // Opens both books (at engine start-up), each from the first folder of the book search
  // (book_search.h, from `program_folder` or the running program's folder when it is empty)
  // that holds it: the working folder, the installed data folder, the program's folder. A book
  // found nowhere, or that cannot be opened, is absent and the engine plays without it.
  void open_books(const std::string& program_folder = "");
  void close_books();
  // Opens `path` as one of the books in place of the file it had (closed first). Returns false
  // and leaves the book absent when the file cannot be opened.
  bool open_book(BookId book, const std::string& path);
  void close_book(BookId book);
  bool book_is_open(BookId book) const;
  // The path the book was opened from, "" when it is not open.
  std::string book_file_path(BookId book) const;

  // Reads the cluster of the position with hash `parent_hash`. Offsets and counts are checked
  // against the file's size before anything is read, so a truncated or damaged file yields no
  // records for the positions it cannot answer; records.size() is then 0.
  void read_book_cluster(BookId book, uint64_t parent_hash, std::vector<BookRecord>* records) const;

 private:
  struct OpenBook {
    int fd = -1;
    int64_t size = 0;
    std::string path;  // as it was opened, for the user to see which file answers
  };
  void close_locked(BookId book);

  mutable std::mutex mutex_;
  OpenBook books_[2];
};
