#pragma once
// Shared by the book tests: a private directory per test, files written and read whole, and
// books read back record by record.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/board/make_move.h"
#include "engine/book/book_build.h"
#include "engine/book/book_file.h"
#include "engine/engine_fixture.h"
#include "file_bytes.h"

// A fresh directory that the test works in (it becomes the current directory, where the
// engine looks for its books), with an engine started there; removed with everything in it
// afterwards.
class BookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hanborel-book-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(engine_->ready());
  }

  void TearDown() override {
    engine_.reset();  // closes its books
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(dir);
  }

  Engine& engine() { return *engine_; }
  BookFiles& books() { return engine_->books(); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
  }

  std::string read_file(const std::string& name) const { return file_bytes(path(name)); }

  // Files in the test's directory, hidden ones included.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A request for `book` from `collection`, the first `max_ply` plies of every game.
  static BookBuildRequest request(std::string book, std::string collection, int max_ply = 40,
                                  int min_play = 1, double win_lose_percent = 50) {
    BookBuildRequest request;
    request.book_name = std::move(book);
    request.collection = std::move(collection);
    request.max_ply = max_ply;
    request.min_play = min_play;
    request.win_lose_percent = win_lose_percent;
    return request;
  }

  // Runs build_book for the test's engine, its log captured into `log`.
  int build(BookBuildRequest request, BookBuildStats* stats = nullptr, std::string* log = nullptr) {
    request.engine_books = &engine_->books();
    request.engine_book_settings = &engine_->mutable_book_settings();
    testing::internal::CaptureStdout();
    const int result = build_book(request, stats);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    return result;
  }

  std::filesystem::path dir;
  std::filesystem::path old_dir;
  std::unique_ptr<Engine> engine_;
};

// Every record of a book file, cluster by cluster as the index lists them.
inline std::vector<BookRecord> book_records(const std::string& bytes) {
  std::vector<BookRecord> records;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (int cluster = 0; cluster < BOOK_CLUSTERS; ++cluster) {
    const int32_t offset = static_cast<int32_t>(get_le32(data + 4 * cluster));
    if (offset < 0) continue;
    const int32_t count = static_cast<int32_t>(get_le32(data + offset));
    for (int i = 0; i < count; ++i)
      records.push_back(decode_book_record(data + offset + 4 + i * BOOK_RECORD_BYTES));
  }
  return records;
}

// The book keys of the moves of a line given in ICCS text, played from `fen`.
inline std::vector<uint64_t> line_keys(const std::string& fen,
                                       const std::vector<std::string>& moves) {
  const FenPosition start = fen_position(fen);
  auto tree = std::make_unique<Position>();
  set_up_position(tree.get(), start.board);
  std::vector<uint64_t> keys;
  int side = start.side;
  for (const std::string& text : moves) {
    const Move move = find_move(tree.get(), side, text);
    EXPECT_NE(move, NO_MOVE) << text;
    const uint64_t parent = tree->hash_key;
    make_move(tree.get(), 0, move, side);
    keys.push_back(book_key(tree->hash_key, parent, side));
    side ^= 1;
  }
  return keys;
}

// A book file laid out by hand from records (clustered and sorted here), independent of the
// builder.
inline std::string book_bytes(std::vector<BookRecord> records) {
  std::sort(records.begin(), records.end(),
            [](const BookRecord& a, const BookRecord& b) { return a.key < b.key; });
  std::map<int, std::vector<BookRecord>> clusters;
  for (const BookRecord& record : records) clusters[book_cluster(record.key)].push_back(record);
  std::string bytes(BOOK_INDEX_BYTES, '\xff');
  for (const auto& [cluster, members] : clusters) {
    put_le32(reinterpret_cast<uint8_t*>(&bytes[4 * cluster]), static_cast<uint32_t>(bytes.size()));
    uint8_t word[4];
    put_le32(word, static_cast<uint32_t>(members.size()));
    bytes.append(reinterpret_cast<char*>(word), 4);
    for (const BookRecord& record : members) {
      uint8_t raw[BOOK_RECORD_BYTES];
      encode_book_record(record, raw);
      bytes.append(reinterpret_cast<char*>(raw), sizeof raw);
    }
  }
  uint8_t version[4];
  put_le32(version, BOOK_VERSION);
  bytes.append(reinterpret_cast<char*>(version), 4);
  return bytes;
}
