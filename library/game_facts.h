#pragma once
// What the library reads from a game's tags: the result, the date as a number that sorts, the
// ECCO code, and the folded form of names and words that the text filters compare.

#include <string>
#include <string_view>
#include <vector>

#include "game/game_info.h"

// "1-0", "0-1", "1/2-1/2" (and 0.5-0.5, ½-½) or the Chinese words 红胜, 黑胜, 和棋 in either
// script; anything else is an unfinished game (or one whose result is unknown).
GameResult result_of(std::string_view value);

// A result as library files store it: 0 unknown, 1 Red wins, 2 draw, 3 Black wins (the numbers
// of the files already written). A number it does not know reads as unknown.
int stored_result(GameResult result);
GameResult result_of_stored(int64_t number);

// The date as YYYYMMDD, the month or day 0 when not given; 0 without a year. Reads the orders
// players write: 1996.04.17, 1996-4-17, 1996年4月17日, 19960417, 96-4-17 (a short year first
// with dashes), 4/17/1996 and 4/17/96 (the month first with slashes), 17.04.1996 and 17.04.96
// (the day first with dots).
int date_number(std::string_view value);

// A00-E99 as 100-599; 0 for anything else.
int ecco_number(std::string_view value);
std::string ecco_code(int number);  // "" for 0

// The value without the spaces (ASCII or ideographic) around it.
std::string tidy(std::string_view value);

// The form in which text filters compare words: traditional characters simplified, full-width
// letters and digits made ASCII, letters in lower case, spaces dropped.
std::string search_fold(std::string_view text);

// The value of the first tag with this name (letter case ignored), tidied; "" when absent.
std::string tag_value(const std::vector<GameFileTag>& tags, std::string_view name);
