/*
 * Turns the free text of a game's tags into values the library can store and compare: a result, a
 * sortable YYYYMMDD date number, an ECCO code as a number and back, a trimmed value, and a folded
 * form for searching. date_number and search_fold both decode UTF-8 one code point at a time and
 * map full-width ASCII forms onto ASCII by a single fixed offset. tag_value finds a tag by its
 * name, ignoring letter case, and trims the value with tidy. A result is stored as its place in
 * one fixed table, so stored_result and result_of_stored must both read that same table.
 */
#include "library/game_facts.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "engine/text/simplified.h"
#include "engine/text/text_encoding.h"

namespace {

constexpr char32_t IDEOGRAPHIC_SPACE = U'\u3000';
constexpr char32_t FULL_WIDTH_FIRST = U'\uFF01';  // ！, the first of the full-width ASCII forms
constexpr char32_t FULL_WIDTH_LAST = U'\uFF5E';
// This is the distance from each full-width form to its ASCII twin, so subtracting it maps ！ to !
// and the whole full-width range onto '!'..'~'.
constexpr char32_t FULL_WIDTH_OFFSET = FULL_WIDTH_FIRST - U'!';
constexpr int FIRST_YEAR = 1000;
constexpr int LAST_YEAR = 2999;
constexpr int CENTURY_PIVOT = 30;  // a two-digit year below it is 20xx, else 19xx

bool is_space(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == IDEOGRAPHIC_SPACE;
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

GameResult result_of(std::string_view value) {
  GameResult result;
  // The token forms such as 1-0 are tried first on the folded text; the search for the Chinese
  // words below runs only when no token reads.
  if (read_result_token(search_fold(value), &result)) {
    return result;
  }
  const std::string text = search_fold(value);
  // Win words are checked before 和, and red-win phrases before black ones, so a text holding both
  // a win word and 和 counts as a win.
  if (contains(text, "红胜") || contains(text, "红先胜") || contains(text, "黑负") ||
      contains(text, "黑先负")) {
    return GameResult::RED_WINS;
  }
  if (contains(text, "黑胜") || contains(text, "黑先胜") || contains(text, "红负") ||
      contains(text, "红先负")) {
    return GameResult::BLACK_WINS;
  }
  if (contains(text, "和")) {
    return GameResult::DRAW;
  }
  return GameResult::UNFINISHED;
}

namespace {

// Each result's position in this table is its stored number: UNFINISHED 0, RED_WINS 1, DRAW 2,
// BLACK_WINS 3.
constexpr GameResult STORED_RESULTS[] = {GameResult::UNFINISHED, GameResult::RED_WINS,
                                         GameResult::DRAW, GameResult::BLACK_WINS};

}  // namespace

int stored_result(GameResult result) {
  // The offset std::find returns is the stored number, so RED_WINS, second in the table, gives 1.
  return static_cast<int>(std::find(std::begin(STORED_RESULTS), std::end(STORED_RESULTS), result) -
                          std::begin(STORED_RESULTS));
}

GameResult result_of_stored(int64_t number) {
  // Numbers outside 0..3, such as a negative or a 7 read from a file, come back as UNFINISHED
  // instead of indexing past the table.
  return number >= 0 && number < static_cast<int64_t>(std::size(STORED_RESULTS))
             ? STORED_RESULTS[number]
             : GameResult::UNFINISHED;
}

int date_number(std::string_view value) {
  // The groups of digits, in order (full-width digits count as digits), and the mark after the
  // first group, which tells the orders with the year last apart.
  std::vector<std::string> groups;
  std::string current;
  char32_t first_mark = 0;
  for (size_t pos = 0; pos < value.size();) {
    char32_t c = next_code_point(value, pos);
    if (c >= FULL_WIDTH_FIRST && c <= FULL_WIDTH_LAST) {
      c -= FULL_WIDTH_OFFSET;
    }
    if (c >= U'0' && c <= U'9') {
      current += static_cast<char>(c);
    } else if (!current.empty()) {
      groups.push_back(current);
      current.clear();
      if (groups.size() == 1) {
        // The character that ended the first group is kept, because '-', '/' or '.' chooses among
        // the orders below.
        first_mark = c;
      }
    }
  }
  if (!current.empty()) {
    groups.push_back(current);
  }
  if (groups.empty()) {
    return 0;
  }
  const auto number = [](const std::string& group) {
    // A group of more than four digits gives -1, which the range checks below then turn into no
    // year, no month or no day.
    return group.size() <= 4 ? std::stoi(group) : -1;
  };
  const auto full_year = [](int short_year) {
    return short_year + (short_year < CENTURY_PIVOT ? 2000 : 1900);
  };
  int year = 0;
  int month = 0;
  int day = 0;
  const bool three = groups.size() >= 3;
  // Eight digits in one group are read as year, month and day in that order, so 19960417 gives
  // 1996, 4 and 17.
  if (groups[0].size() == 8) {  // 19960417
    year = std::stoi(groups[0].substr(0, 4));
    month = std::stoi(groups[0].substr(4, 2));
    day = std::stoi(groups[0].substr(6, 2));
  } else if (groups[0].size() == 4) {  // 1996.04.17, 1996年4月17日
    year = number(groups[0]);
    month = groups.size() > 1 ? number(groups[1]) : 0;
    day = three ? number(groups[2]) : 0;
  } else if (three && groups[0].size() <= 2 && (groups[2].size() == 4 || first_mark != U'-')) {
    // The year last: 4/17/1996 and 4/17/96 month first, 17.04.1996 and 17.04.96 day first.
    year = groups[2].size() == 4 ? number(groups[2]) : full_year(number(groups[2]));
    // For 4/17/96 the groups are 4, 17 and 96 with the mark '/', so the year is full_year(96) =
    // 1996, the month 4 and the day 17. For 17.04.96 the mark is '.', so the first group is the
    // day.
    const bool day_first = first_mark == U'.';
    month = number(groups[day_first ? 1 : 0]);
    day = number(groups[day_first ? 0 : 1]);
  } else if (three && groups[0].size() == 2) {  // 96-4-17
    // Reached only for a dash after a two-digit first group whose third group is not four digits:
    // 96-4-17 gives 1996, 4 and 17, and a 29 would give 2029.
    year = full_year(number(groups[0]));
    month = number(groups[1]);
    day = number(groups[2]);
  }
  // Without a readable year the whole date is 0, even when a month and day were read.
  if (year < FIRST_YEAR || year > LAST_YEAR) {
    return 0;
  }
  // A bad month drops the day as well, so 1996.13.05 becomes 19960000 rather than keeping a day
  // without its month.
  if (month < 1 || month > 12) {
    month = 0;
    day = 0;
  }
  if (day < 1 || day > 31) {
    day = 0;
  }
  // 1996年4月 has no third group, so it gives 1996*10000 + 4*100 + 0 = 19960400.
  return year * 10000 + month * 100 + day;
}

int ecco_number(std::string_view value) {
  const std::string code = tidy(value);
  if (code.size() != 3) {
    return 0;
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  if (letter < 'A' || letter > 'E' || !std::isdigit(static_cast<unsigned char>(code[1])) ||
      !std::isdigit(static_cast<unsigned char>(code[2]))) {
    return 0;
  }
  // C53 gives 3*100 + 5*10 + 3 = 353; the letter is upper-cased first, so c53 reads the same.
  return (letter - 'A' + 1) * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

std::string ecco_code(int number) {
  // Only 100..599 maps back to a code. For 353 the letter is 'A' + 3 - 1 = 'C', followed by 5 and
  // 3.
  if (number < 100 || number >= 600) {
    return "";
  }
  return std::string(1, static_cast<char>('A' + number / 100 - 1)) +
         static_cast<char>('0' + number / 10 % 10) + static_cast<char>('0' + number % 10);
}

std::string tidy(std::string_view value) {
  const std::u32string chars = utf8_to_code_points(value);
  size_t first = 0;
  size_t last = chars.size();
  // Only the two ends are trimmed; spaces inside the value stay.
  while (first < last && is_space(chars[first])) {
    ++first;
  }
  while (last > first && is_space(chars[last - 1])) {
    --last;
  }
  std::string out;
  for (size_t i = first; i < last; ++i) {
    append_utf8(out, chars[i]);
  }
  return out;
}

std::string search_fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = next_code_point(text, pos);
    // Spaces are dropped everywhere, not only at the ends, so 中 炮 and 中炮 fold to the same text.
    if (is_space(c)) {
      continue;
    }
    if (c >= FULL_WIDTH_FIRST && c <= FULL_WIDTH_LAST) {
      c -= FULL_WIDTH_OFFSET;
    }
    if (c >= U'A' && c <= U'Z') {
      c += U'a' - U'A';
    }
    append_utf8(out, simplified_glyph(c));
  }
  return out;
}

std::string tag_value(const std::vector<GameFileTag>& tags, std::string_view name) {
  for (const GameFileTag& tag : tags) {
    // Names are compared by byte length first, then byte by byte with ASCII case ignored, so "red"
    // finds a Red tag. When a name repeats, the first match wins.
    if (tag.name.size() == name.size() &&
        std::equal(name.begin(), name.end(), tag.name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return tidy(tag.value);
    }
  }
  return "";
}
