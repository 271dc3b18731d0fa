#include "engine/eval/line_counts.h"

LineFacts file_facts[RANKS][FILE_WORDS];
LineFacts rank_facts[FILES][RANK_WORDS];

namespace {

// Walks one direction from `point` and records the first three occupied points (as offsets,
// `scale` per point); returns the number of empty points before the first one.
int walk(int point, int step, int length, int word, int scale, uint8_t found[3]) {
  found[0] = found[1] = found[2] = LINE_NONE;
  int empty = 0;
  int count = 0;
  for (int p = point + step; p >= 0 && p < length && count < 3; p += step) {
    if (word >> p & 1) {
      found[count++] = static_cast<uint8_t>(p * scale);
    } else if (count == 0) {
      ++empty;
    }
  }
  return empty;
}

void build_line(LineFacts* facts, int point, int length, int scale) {
  for (int word = 0; word < 1 << length; ++word) {
    LineFacts& f = facts[word];
    const int empty = walk(point, -1, length, word, scale, f.lower) +
                      walk(point, +1, length, word, scale, f.higher);
    f.freedom = static_cast<uint8_t>(empty);
    f.reach = 0;
  }
}

// A piece on `rank` reaches `target` toward rank 9 when it stands on it or beyond, or when no
// occupied point lies on the ranks from rank + 1 to target.
bool reaches_up(const LineFacts& f, int rank, int target) {
  return rank >= target || f.higher[0] == LINE_NONE || f.higher[0] > target;
}
bool reaches_down(const LineFacts& f, int rank, int target) {
  return rank <= target || f.lower[0] == LINE_NONE || f.lower[0] < target;
}

}  // namespace

void build_line_facts() {
  for (int rank = 0; rank < RANKS; ++rank) {
    build_line(file_facts[rank], rank, RANKS, 1);
    for (LineFacts& f : file_facts[rank]) {
      f.reach = (reaches_up(f, rank, 7) ? REACHES_RANK_7 : 0) |
                (reaches_up(f, rank, 8) ? REACHES_RANK_8 : 0) |
                (reaches_down(f, rank, 2) ? REACHES_RANK_2 : 0) |
                (reaches_down(f, rank, 1) ? REACHES_RANK_1 : 0);
    }
  }
  for (int file = 0; file < FILES; ++file) build_line(rank_facts[file], file, FILES, 10);
}
