#include "engine/text/text_encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// "炮二平五 马８进７" as the three kinds of files players have.
const std::string utf8_simplified = "炮二平五 马８进７";
const std::string gbk_simplified =
    "\xc5\xda\xb6\xfe\xc6\xbd\xce\xe5\x20\xc2\xed\xa3\xb8\xbd\xf8\xa3\xb7";
const std::string big5_traditional =  // 炮二平五 馬８進７
    "\xac\xb6\xa4\x47\xa5\xad\xa4\xad\x20\xb0\xa8\xa2\xb7\xb6\x69\xa2\xb6";

TEST(TextEncoding, DetectsEachEncodingOfAMoveLine) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {utf8_simplified, TextEncoding::UTF8},
      {"\xEF\xBB\xBF" + utf8_simplified, TextEncoding::UTF8},
      {utf8_simplified + " \xff\xfe broken bytes", TextEncoding::UTF8},
      {gbk_simplified, TextEncoding::GBK},
      {big5_traditional, TextEncoding::BIG5},
      {"[Event \"?\"]\n1.  " + big5_traditional + "\n", TextEncoding::BIG5},
      // GBK's "⒈⒉⒊" are Big5's "１２３": a comment does not decide, the moves do.
      {utf8_to_gbk("{要点：⒈⒉⒊⒋⒌⒍⒎⒏}\n1.  炮二平五 马８进７\n"), TextEncoding::GBK},
  };
  for (const Case& c : cases) {
    TextEncoding found;
    const std::string text = decode_game_file(c.bytes, &found);
    EXPECT_EQ(found, c.encoding) << encoding_name(c.encoding);
    EXPECT_NE(fold_notation_glyphs(text).find(utf8_simplified), std::string::npos) << text;
  }
  // Without moves the tags decide: an Event of 象棋 in Big5, with a comment of "１２".
  TextEncoding found;
  decode_game_file("[Event \"\xb6\x48\xb4\xd1\"]\n{\xa2\xb0\xa2\xb1}\n", &found);
  EXPECT_EQ(found, TextEncoding::BIG5);
}

// A collection larger than the sample its encoding is guessed from: a clear start decides for
// the whole file; a start without Chinese moves (WXF games) leaves the guess to the whole file.
TEST(TextEncoding, ALongFileIsGuessedFromItsStartWhenTheStartIsClear) {
  constexpr size_t LONG = 3u << 20;
  const std::string big5_game = "[Event \"?\"]\n1.  " + big5_traditional + "\n\n";
  const std::string wxf_game = "[Event \"?\"]\n1. C2.5 H8+7\n\n";
  std::string big5_file, late_file;
  while (big5_file.size() < LONG) big5_file += big5_game;
  while (late_file.size() < LONG) late_file += wxf_game;
  for (int game = 0; game < 3; ++game) late_file += big5_game;
  for (const std::string* bytes : {&big5_file, &late_file}) {
    TextEncoding found;
    const std::string text = decode_game_file(*bytes, &found);
    EXPECT_EQ(found, TextEncoding::BIG5);
    EXPECT_EQ(text, decode_text(*bytes, TextEncoding::BIG5));
  }
}

TEST(TextEncoding, BadBytesNeverEscapeAsInvalidUtf8) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 64, '\0');
    for (char& c : bytes) {
      c = static_cast<char>(random());
    }
    // Truncated characters at the end as well as random bytes.
    bytes += gbk_simplified.substr(0, 1 + random() % 3);
    const std::string text = decode_game_file(bytes);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_TRUE(is_valid_utf8(fold_notation_glyphs(text)));
  }
}

TEST(TextEncoding, Utf8ReaderRejectsMalformedSequences) {
  const std::string cases[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                               "\xE7\x82", "\x80",         "\xFF"};
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(is_valid_utf8(bytes)) << bytes.size();
    for (char32_t c : utf8_to_code_points(bytes)) {
      EXPECT_EQ(c, 0xFFFD);
    }
  }
  EXPECT_TRUE(is_valid_utf8("炮\xEF\xBF\xBD"));  // a written-out U+FFFD is fine
}

TEST(TextEncoding, GbkOutputMarksMissingCharactersOnce) {
  EXPECT_EQ(utf8_to_gbk("炮二平五 "), "\xc5\xda\xb6\xfe\xc6\xbd\xce\xe5 ");
  // An emoji has no GBK code; one "?" takes its place, not one per byte.
  EXPECT_EQ(utf8_to_gbk("A\U0001F600B"), "A?B");
  EXPECT_EQ(utf8_to_gbk("A\xFF"
                        "B"),
            "A?B");
}

// Every character GBK has reads back as itself, the euro sign too: Windows writes it as 0x80,
// a byte GB18030 does not use.
TEST(TextEncoding, GbkOutputReadsBackAsWritten) {
  EXPECT_EQ(utf8_to_gbk("100€"), "100\x80");
  EXPECT_EQ(decode_text("100\x80 \x80", TextEncoding::GBK), "100€ €");
  EXPECT_EQ(decode_text("\xA2\xE3", TextEncoding::GBK), "€");
  std::string all;
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c < 0xD800 || c >= 0xE000) append_utf8(all, c);
  }
  const std::string gbk = utf8_to_gbk(all);
  EXPECT_EQ(utf8_to_gbk(decode_text(gbk, TextEncoding::GBK)), gbk);
}

TEST(TextEncoding, FoldsTraditionalAndVariantGlyphs) {
  EXPECT_EQ(fold_notation_glyphs("車馬砲包傌俥帥將進後"), "车马炮炮马车帅将进后");
  EXPECT_EQ(fold_notation_glyphs("仕士相象兵卒退平前１九 x"), "仕士相象兵卒退平前１九 x");
}

}  // namespace
