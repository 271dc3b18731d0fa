#pragma once
// Text encodings of game files. Inside the program every text is UTF-8; game files are written
// in GBK and read in whatever players have: UTF-8, GBK or Big5, with simplified, traditional or
// variant glyphs for the pieces and directions.

#include <string>
#include <string_view>

enum class TextEncoding { UTF8, GBK, BIG5 };

const char* encoding_name(TextEncoding encoding);

// Reads one code point starting at byte `pos` and moves `pos` past it. A malformed or truncated
// sequence yields U+FFFD and consumes one byte, so every input ends in a bounded number of steps.
char32_t next_code_point(std::string_view text, size_t& pos);
void append_utf8(std::string& out, char32_t code_point);
std::u32string utf8_to_code_points(std::string_view text);
bool is_valid_utf8(std::string_view bytes);

// The UTF-8 text with every code point replaced by map(code point); a malformed byte reads as
// U+FFFD, as next_code_point reads it.
template <class Map>
std::string map_code_points(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    append_utf8(out, map(next_code_point(text, pos)));
  }
  return out;
}

// Converts `bytes` from `encoding` to UTF-8; bytes that do not decode become U+FFFD.
std::string decode_text(std::string_view bytes, TextEncoding encoding);

// Guesses the encoding of a game file and converts it to UTF-8. A UTF-8 byte-order mark decides
// at once; otherwise each decoding that applies is scored by how many Xiangqi notation
// characters its move text yields, less the bytes it could not decode, then the same in its
// tag lines, then the bytes its comments could not decode, and the best one is taken (UTF-8,
// then GBK, on a tie). A comment's characters do not count: in the wrong encoding they may read
// as notation. A long file is guessed from its first megabyte when its moves there leave no
// doubt.
std::string decode_game_file(std::string_view bytes, TextEncoding* found = nullptr);

// Converts UTF-8 to GBK; a character that GBK lacks is written as "?".
std::string utf8_to_gbk(std::string_view text);

// Folds the traditional and variant glyphs of piece names and directions (車 俥 馬 傌 砲 包 帥
// 將 進 後 ...) to the simplified forms of the notation tables; other characters stay.
char32_t fold_notation_glyph(char32_t code_point);
std::string fold_notation_glyphs(std::string_view text);
