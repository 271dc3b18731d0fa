#include "engine/search/reports.h"

#include <algorithm>

namespace {

constexpr uint8_t FLAG_BLUNDER = 1;     // "??"
constexpr uint8_t FLAG_DUBIOUS = 2;     // "?"
constexpr uint8_t FLAG_EVEN = 4;        // "="
constexpr uint8_t FLAG_GOOD = 8;        // "!"
constexpr uint8_t FLAG_EXCELLENT = 16;  // "!!"

int book_quality(uint8_t status) {
  if (status & (FLAG_BLUNDER | FLAG_DUBIOUS)) return BOOK_QUALITY_BAD;
  if (status & FLAG_EVEN) return BOOK_QUALITY_EVEN;
  if (status & (FLAG_GOOD | FLAG_EXCELLENT)) return BOOK_QUALITY_GOOD;
  return BOOK_QUALITY_NONE;
}

}  // namespace

BookList make_book_list(const uint8_t status[], const Move moves[], const int played[], int count,
                        int total_played, int side) {
  BookList list{};
  list.count = std::clamp(count, 0, BOOK_LIST_SIZE);
  list.side = side;
  const int total = std::max(total_played, 1);
  for (int i = 0; i < list.count; ++i) {
    list.entries[i] =
        BookListEntry{book_quality(status[i]), moves[i],
                      static_cast<int>(static_cast<int64_t>(played[i]) * 100 / total)};
  }
  return list;
}
