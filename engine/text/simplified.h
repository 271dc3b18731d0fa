#pragma once
// Traditional Han characters to simplified ones, so that a search for 吕钦 finds 呂欽: players'
// names, events and places are written either way in game files.

#include <string>
#include <string_view>

// The simplified form of a traditional character (呂 -> 吕, 廣 -> 广); any other character
// stays as it is.
char32_t simplified_glyph(char32_t code_point);

// The UTF-8 text with every traditional character simplified.
std::string simplified_text(std::string_view text);
