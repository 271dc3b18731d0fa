/*
 * Maps traditional Han characters to simplified ones by a binary search of a pair table sorted by
 * the traditional character; simplified_text applies that lookup to each code point through
 * map_code_points.
 */
#include "engine/text/simplified.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/text/text_encoding.h"

namespace {

struct SimplifiedPair {
  uint16_t traditional;
  uint16_t simplified;
};

// Sorted by the traditional character.
constexpr SimplifiedPair simplified_pairs[] = {
#include "engine/text/simplified_table.inc"
};

}  // namespace

char32_t simplified_glyph(char32_t code_point) {
  // Outside U+3400..U+FFFF the search is skipped: the table's 16-bit fields cannot hold a larger
  // code point.
  if (code_point < 0x3400 || code_point > 0xFFFF) {
    return code_point;
  }
  const auto found =
      std::lower_bound(std::begin(simplified_pairs), std::end(simplified_pairs), code_point,
                       [](const SimplifiedPair& pair, char32_t c) { return pair.traditional < c; });
  return found != std::end(simplified_pairs) && found->traditional == code_point ? found->simplified
                                                                                 : code_point;
}

std::string simplified_text(std::string_view text) {
  return map_code_points(text, simplified_glyph);
}
