#pragma once
// A PGN collection: several games in one file, each beginning at its tag lines.

#include <string>
#include <string_view>
#include <vector>

// The games of a collection's text (already UTF-8), each as its own text: a game ends where a
// tag line follows its move text (a tag line inside a comment does not count). A text without
// tags is one game; an empty text has none.
std::vector<std::string_view> collection_games(std::string_view text);
