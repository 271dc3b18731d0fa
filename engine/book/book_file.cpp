/*
 * Reads the engine's two opening books through descriptors kept in BookFiles, and converts book
 * records to and from their 24-byte little-endian form. open_book and close_book swap a book's
 * descriptor under mutex_, and read_book_cluster reads under the same lock, so a reading search
 * never meets a half-replaced book. A lookup reads the cluster's index word, then its record
 * count, then all its records, and checks each offset against the size taken when the file was
 * opened.
 */
#include "engine/book/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "engine/board/keys.h"
#include "engine/book/book_search.h"

static_assert(std::numeric_limits<float>::is_iec559, "the learn field is an IEEE single");

namespace {

// pread may return fewer bytes than asked, hence the loop. End of file (0) or an error gives
// false, so no partly filled buffer is reported as read.
bool read_exactly(int fd, void* buffer, size_t bytes, int64_t offset) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (bytes > 0) {
    const ssize_t got = pread(fd, out, bytes, offset);
    if (got <= 0) return false;
    out += got;
    bytes -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

}  // namespace

BookFiles::BookFiles() = default;

BookFiles::~BookFiles() {
  close_books();
}

// The caller holds mutex_. OpenBook{} sets fd -1, size 0 and an empty path, which is what
// book_is_open and book_file_path report for an absent book.
void BookFiles::close_locked(BookId book) {
  if (books_[book].fd >= 0) ::close(books_[book].fd);
  books_[book] = OpenBook{};
}

uint64_t book_key(uint64_t child_hash, uint64_t parent_hash, int mover) {
  constexpr uint64_t high16 = 0xffffull << 48;
  return ((child_hash ^ key_tables.side[mover]) & ~high16) | (parent_hash & high16);
}

// The key is stored low word first. The last four bytes are written as zero, and
// decode_book_record ignores them.
void encode_book_record(const BookRecord& record, uint8_t out[BOOK_RECORD_BYTES]) {
  uint32_t learn_bits;
  std::memcpy(&learn_bits, &record.learn, 4);
  put_le32(out, static_cast<uint32_t>(record.key));
  put_le32(out + 4, static_cast<uint32_t>(record.key >> 32));
  put_le32(out + 8, record.status_played);
  put_le32(out + 12, learn_bits);
  put_le32(out + 16, static_cast<uint32_t>(record.cap));
  put_le32(out + 20, 0);
}

BookRecord decode_book_record(const uint8_t in[BOOK_RECORD_BYTES]) {
  BookRecord record;
  record.key = get_le32(in) | static_cast<uint64_t>(get_le32(in + 4)) << 32;
  record.status_played = get_le32(in + 8);
  const uint32_t learn_bits = get_le32(in + 12);
  std::memcpy(&record.learn, &learn_bits, 4);
  record.cap = static_cast<int32_t>(get_le32(in + 16));
  return record;
}

bool BookFiles::open_book(BookId book, const std::string& path) {
  // Opened for update when allowed, as the book format foresees learning; nothing writes yet.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  // The file is opened before the lock is taken. The old descriptor is closed under the lock even
  // when the new open failed, so a failed call leaves the book absent rather than keeping the old
  // one.
  std::lock_guard<std::mutex> lock(mutex_);
  close_locked(book);
  if (fd < 0) return false;
  books_[book].fd = fd;
  books_[book].size = info.st_size;
  books_[book].path = path;
  return true;
}

void BookFiles::close_book(BookId book) {
  std::lock_guard<std::mutex> lock(mutex_);
  close_locked(book);
}

bool BookFiles::book_is_open(BookId book) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return books_[book].fd >= 0;
}

std::string BookFiles::book_file_path(BookId book) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return books_[book].path;
}

void BookFiles::open_books(const std::string& program_folder) {
  for (const BookId book : {MAIN_BOOK, START_BOOK}) {
    const std::string path =
        find_book_file(book == MAIN_BOOK ? MAIN_BOOK_NAME : START_BOOK_NAME, program_folder);
    if (path.empty()) {
      close_book(book);
    } else {
      open_book(book, path);
    }
  }
}

void BookFiles::close_books() {
  close_book(MAIN_BOOK);
  close_book(START_BOOK);
}

void BookFiles::read_book_cluster(BookId book, uint64_t parent_hash,
                                  std::vector<BookRecord>* records) const {
  records->clear();
  std::lock_guard<std::mutex> lock(mutex_);
  const OpenBook& open = books_[book];
  // The clusters lie between the index and the version word.
  const int64_t clusters_end = open.size - 4;
  if (open.fd < 0 || clusters_end < BOOK_INDEX_BYTES) return;
  uint8_t word[4];
  // The cluster's index word sits at 4 * (parent_hash >> 49). With 15 bits that always lies inside
  // the first BOOK_INDEX_BYTES.
  if (!read_exactly(open.fd, word, 4, 4 * static_cast<int64_t>(parent_hash >> 49))) return;
  // The word is read as signed. A word with its top bit set becomes negative, and the check below
  // rejects it.
  const int64_t offset = static_cast<int32_t>(get_le32(word));
  if (offset < BOOK_INDEX_BYTES || offset + 4 > clusters_end) return;
  if (!read_exactly(open.fd, word, 4, offset)) return;
  const int64_t count = static_cast<int32_t>(get_le32(word));
  // The whole block must end before the version word. For example, 100 bytes between offset + 4
  // and clusters_end allow at most 4 records of 24 bytes.
  if (count <= 0 || count > (clusters_end - offset - 4) / BOOK_RECORD_BYTES) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * BOOK_RECORD_BYTES);
  if (!read_exactly(open.fd, bytes.data(), bytes.size(), offset + 4)) return;
  records->resize(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    (*records)[i] = decode_book_record(bytes.data() + i * BOOK_RECORD_BYTES);
}
