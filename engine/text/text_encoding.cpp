#include "engine/text/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <compare>
#include <limits>

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The iconv names; CP950 is the Big5 that Windows writes, a superset of plain Big5.
const char* iconv_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::GBK:
      return "GB18030";  // reads every GBK file, and the rare GB18030 four-byte sequences too
    case TextEncoding::BIG5:
      return "CP950";
    case TextEncoding::UTF8:
      break;
  }
  return "UTF-8";
}

struct Fold {
  char32_t from;
  char32_t to;
};

constexpr Fold glyph_folds[] = {
    {U'車', U'车'}, {U'俥', U'车'}, {U'伡', U'车'}, {U'馬', U'马'}, {U'傌', U'马'}, {U'㐷', U'马'},
    {U'砲', U'炮'}, {U'包', U'炮'}, {U'帥', U'帅'}, {U'將', U'将'}, {U'進', U'进'}, {U'後', U'后'},
};

// Characters that only notation text is made of: a decoding that yields many of them is the
// right one.
bool is_notation_character(char32_t c) {
  switch (fold_notation_glyph(c)) {
    case U'车':
    case U'马':
    case U'炮':
    case U'帅':
    case U'将':
    case U'仕':
    case U'士':
    case U'相':
    case U'象':
    case U'兵':
    case U'卒':
    case U'进':
    case U'退':
    case U'平':
    case U'前':
    case U'后':
      return true;
    default:
      return c >= U'１' && c <= U'９';
  }
}

// How well a decoding reads as a game file, by the parts of the file in the order they decide:
// the move text, then the tag lines, then the comments. Each notation character counts one and
// each byte that did not decode costs two. Comments are free text whose characters may read as
// notation in the wrong encoding (GBK's "⒈⒉⒊" are Big5's "１２３"), so only their broken bytes
// count: a game file's moves and tags settle its encoding.
struct NotationScore {
  int moves = 0;
  int tags = 0;
  int comments = 0;

  auto operator<=>(const NotationScore&) const = default;
};

NotationScore notation_score(std::string_view utf8) {
  NotationScore score;
  bool line_start = true;
  bool in_tag = false;
  bool in_comment = false;
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t c = next_code_point(utf8, pos);
    if (c == U'\n') {
      line_start = true, in_tag = false;
      continue;
    }
    if (!in_comment && line_start && c == U'[') {
      in_tag = true;
    } else if (!in_tag && c == U'{') {
      in_comment = true;
    } else if (in_comment && c == U'}') {
      in_comment = false;
    }
    if (c != U' ' && c != U'\t' && c != U'\r') {
      line_start = false;
    }
    int* part = in_comment ? &score.comments : in_tag ? &score.tags : &score.moves;
    if (c == REPLACEMENT) {
      *part -= 2;
    } else if (is_notation_character(c) && !in_comment) {
      ++*part;
    }
  }
  return score;
}

// The euro sign of CP936, the GBK that Windows writes and utf8_to_gbk writes too: a byte that
// GB18030 leaves unused, so its decoder needs telling.
constexpr char CP936_EURO = '\x80';
constexpr std::string_view EURO_UTF8 = "\u20AC";

// Runs iconv over the whole input; an input character that does not convert is replaced by
// `replacement` (already in the target encoding) and skipped: a whole code point of UTF-8
// input, else one byte. With `cp936_euro`, a lone 0x80 of the input is the euro sign.
std::string convert(std::string_view bytes, const char* from, const char* to,
                    std::string_view replacement, bool cp936_euro = false) {
  const bool from_utf8 = std::string_view(from) == "UTF-8";
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return out;
  }
  std::string buffer(4096, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out_ptr = buffer.data();
    size_t out_left = buffer.size();
    const size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer.data(), buffer.size() - out_left);
    if (result != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      continue;
    }
    // EILSEQ (no such character) or EINVAL (truncated at the end).
    size_t skip = 1;
    if (from_utf8) {
      skip = 0;
      next_code_point(std::string_view(in, in_left), skip);
    }
    out.append(cp936_euro && *in == CP936_EURO ? EURO_UTF8 : replacement);
    in += skip;
    in_left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

const char* encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::GBK:
      return "GBK";
    case TextEncoding::BIG5:
      return "Big5";
    case TextEncoding::UTF8:
      break;
  }
  return "UTF-8";
}

char32_t next_code_point(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  }
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return REPLACEMENT;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return REPLACEMENT;
    }
    value = value << 6 | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return REPLACEMENT;
  }
  pos += length;
  return value;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string utf8_to_code_points(std::string_view text) {
  std::u32string out;
  for (size_t pos = 0; pos < text.size();) {
    out += next_code_point(text, pos);
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t start = pos;
    // U+FFFD written out in the file is valid; a replacement for a bad byte consumes one byte.
    if (next_code_point(bytes, pos) == REPLACEMENT && pos - start == 1) {
      return false;
    }
  }
  return true;
}

std::string decode_text(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::UTF8) {
    // Most texts are valid: one check, then a copy instead of re-encoding every code point.
    if (is_valid_utf8(bytes)) {
      return std::string(bytes);
    }
    return map_code_points(bytes, [](char32_t c) { return c; });
  }
  return convert(bytes, iconv_name(encoding), "UTF-8", "\xEF\xBF\xBD",
                 encoding == TextEncoding::GBK);
}

namespace {

// A long file's encoding is guessed from its start, this much of it, when the start leaves no
// doubt: three decodings of a whole collection took seconds.
constexpr size_t GUESS_SAMPLE_BYTES = 1 << 20;

struct EncodingGuess {
  TextEncoding encoding = TextEncoding::UTF8;
  std::string text;
  bool clear = false;  // its move text scores above every other decoding's
};

EncodingGuess guess_encoding(std::string_view bytes) {
  // UTF-8 wins ties; GBK wins a tie with Big5 since it is what we write. A UTF-8 text with
  // a few broken bytes is still UTF-8: the broken bytes only cost it their penalty.
  EncodingGuess best;
  best.text = decode_text(bytes, TextEncoding::UTF8);
  NotationScore best_score = notation_score(best.text);
  int other_moves = std::numeric_limits<int>::min();  // the best move score of the others
  for (TextEncoding candidate : {TextEncoding::GBK, TextEncoding::BIG5}) {
    std::string text = decode_text(bytes, candidate);
    const NotationScore score = notation_score(text);
    if (score > best_score) {
      other_moves = std::max(other_moves, best_score.moves);
      best.encoding = candidate, best.text = std::move(text), best_score = score;
    } else {
      other_moves = std::max(other_moves, score.moves);
    }
  }
  best.clear = best_score.moves > other_moves;
  return best;
}

}  // namespace

std::string decode_game_file(std::string_view bytes, TextEncoding* found) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  EncodingGuess guess;
  if (bytes.substr(0, bom.size()) == bom) {
    guess.text = decode_text(bytes.substr(bom.size()), TextEncoding::UTF8);
  } else {
    const size_t sample_end = bytes.size() > GUESS_SAMPLE_BYTES
                                  ? bytes.rfind('\n', GUESS_SAMPLE_BYTES)
                                  : std::string_view::npos;
    if (sample_end != std::string_view::npos) {
      guess = guess_encoding(bytes.substr(0, sample_end + 1));
    }
    if (guess.clear) {
      guess.text = decode_text(bytes, guess.encoding);
    } else {
      guess = guess_encoding(bytes);
    }
  }
  if (found != nullptr) {
    *found = guess.encoding;
  }
  return std::move(guess.text);
}

std::string utf8_to_gbk(std::string_view text) {
  return convert(text, "UTF-8", "GBK", "?");
}

char32_t fold_notation_glyph(char32_t c) {
  for (const Fold& fold : glyph_folds) {
    if (fold.from == c) {
      return fold.to;
    }
  }
  return c;
}

std::string fold_notation_glyphs(std::string_view text) {
  return map_code_points(text, fold_notation_glyph);
}
