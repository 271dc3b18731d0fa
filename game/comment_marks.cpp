/*
 * Splits a move's comment into the user's words and the commands this code can read (arrows,
 * marked squares, one score), and joins such parts back into a comment. Each editing helper splits
 * the comment, changes one part and joins it again. Every edit therefore rewrites the comment with
 * its commands first, in the order score, squares, arrows, then the unread commands as written,
 * then the words. A command whose every item does not parse is not taken apart; its whole text
 * stays in other_commands.
 */
#include "game/comment_marks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int FILES_ON_BOARD = 9;
constexpr int RANKS_ON_BOARD = 10;
constexpr int CENTIPAWNS_PER_PAWN = 100;
// Far beyond any score the engine gives; a larger number in a file is not taken for a score.
constexpr double MAX_EVAL_PAWNS = 1000.0;
// The opening of an older review's note, which split_comment copies whole into other_commands
// instead of reading it as words.
constexpr std::string_view OLD_REVIEW_NOTE = "[评分 ";

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The file letter is lowered with | 0x20, so "H2" and "h2" both give 7 * 10 + 2 = 72; any text
// that is not two characters, or a file past 'i' or a rank past '9', is refused.
bool read_square(std::string_view text, int* square) {
  if (text.size() != 2) {
    return false;
  }
  const char file = static_cast<char>(text[0] | 0x20);
  if (file < 'a' || file >= 'a' + FILES_ON_BOARD || text[1] < '0' ||
      text[1] >= '0' + RANKS_ON_BOARD) {
    return false;
  }
  *square = (file - 'a') * 10 + (text[1] - '0');
  return true;
}

bool read_colour(char letter, char* colour) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  // strchr also finds the string's terminating zero, so the explicit check for '\0' is what
  // refuses a NUL letter.
  if (std::strchr(MARK_COLOURS, upper) == nullptr || upper == '\0') {
    return false;
  }
  *colour = upper;
  return true;
}

// The items of a command's argument, separated by commas or spaces.
std::vector<std::string_view> items_of(std::string_view argument) {
  std::vector<std::string_view> items;
  size_t pos = 0;
  // Runs of commas, spaces and tabs count as one separator, so "Rh2e2,,Gb0c2" gives two items and
  // an empty argument gives none.
  while ((pos = argument.find_first_not_of(", \t", pos)) != std::string_view::npos) {
    const size_t end = std::min(argument.find_first_of(", \t", pos), argument.size());
    items.push_back(argument.substr(pos, end - pos));
    pos = end;
  }
  return items;
}

// False when an item is not an arrow: the command is then kept as written.
bool read_arrows(std::string_view argument, std::vector<BoardArrow>* arrows) {
  // Items are gathered locally and appended only when all parse, so one bad item leaves `arrows`
  // untouched. "Rh2e2" gives colour R, from 72, to 42; an empty argument is taken and adds
  // nothing.
  std::vector<BoardArrow> read;
  for (std::string_view item : items_of(argument)) {
    BoardArrow arrow;
    if (item.size() != 5 || !read_colour(item[0], &arrow.colour) ||
        !read_square(item.substr(1, 2), &arrow.from) ||
        !read_square(item.substr(3, 2), &arrow.to)) {
      return false;
    }
    read.push_back(arrow);
  }
  arrows->insert(arrows->end(), read.begin(), read.end());
  return true;
}

// The same all-or-nothing rule as read_arrows, for three-character items such as "Ge0" (colour G,
// square 40).
bool read_squares(std::string_view argument, std::vector<MarkedSquare>* squares) {
  std::vector<MarkedSquare> read;
  for (std::string_view item : items_of(argument)) {
    MarkedSquare square;
    if (item.size() != 3 || !read_colour(item[0], &square.colour) ||
        !read_square(item.substr(1, 2), &square.square)) {
      return false;
    }
    read.push_back(square);
  }
  squares->insert(squares->end(), read.begin(), read.end());
  return true;
}

std::optional<CommentEval> read_eval(std::string_view argument) {
  // "0.35", "+1.2", "-3", "#4", "#-2"; a depth after a comma ("0.35,18") is allowed.
  argument = trim(argument.substr(0, argument.find(',')));
  CommentEval eval;
  if (!argument.empty() && argument[0] == '#') {
    argument.remove_prefix(1);
    if (!argument.empty() && argument[0] == '+') {
      argument.remove_prefix(1);
    }
    int moves = 0;
    const auto [end, error] =
        std::from_chars(argument.data(), argument.data() + argument.size(), moves);
    // The whole text must be an integer from -999 to 999 other than zero: "#-2" gives mate -2,
    // while "#0" and "#3x" are refused.
    if (error != std::errc() || end != argument.data() + argument.size() || moves == 0 ||
        std::abs(moves) > 999) {
      return std::nullopt;
    }
    eval.mate = moves;
    return eval;
  }
  if (!argument.empty() && argument[0] == '+') {
    argument.remove_prefix(1);
  }
  double pawns = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), pawns);
  if (error != std::errc() || end != argument.data() + argument.size() ||
      !(std::fabs(pawns) <= MAX_EVAL_PAWNS)) {
    return std::nullopt;
  }
  // Pawns become centipawns rounded to the nearest whole: "-1.234" gives -123.
  eval.centipawns = static_cast<int>(std::lround(pawns * CENTIPAWNS_PER_PAWN));
  return eval;
}

std::string squares_command(const std::vector<MarkedSquare>& squares) {
  std::string text = "[%csl ";
  for (size_t i = 0; i < squares.size(); ++i) {
    text += (i > 0 ? "," : "") + std::string(1, squares[i].colour) +
            iccs_square_text(squares[i].square);
  }
  return text + "]";
}

std::string arrows_command(const std::vector<BoardArrow>& arrows) {
  std::string text = "[%cal ";
  for (size_t i = 0; i < arrows.size(); ++i) {
    text += (i > 0 ? "," : "") + std::string(1, arrows[i].colour) +
            iccs_square_text(arrows[i].from) + iccs_square_text(arrows[i].to);
  }
  return text + "]";
}

}  // namespace

// The inverse of read_square, always in lower case: 72 gives "h2".
std::string iccs_square_text(int square) {
  return {static_cast<char>('a' + square / 10), static_cast<char>('0' + square % 10)};
}

std::string eval_text(const CommentEval& eval) {
  // A mate takes precedence over any centipawns; otherwise 35 prints "0.35" and -120 prints
  // "-1.20".
  if (eval.mate != 0) {
    return "#" + std::to_string(eval.mate);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", eval.centipawns / double(CENTIPAWNS_PER_PAWN));
  return text;
}

CommentParts split_comment(const std::string& comment) {
  CommentParts parts;
  std::string words;
  size_t pos = 0;
  while (pos < comment.size()) {
    // A command, or the note of an older review ("[评分 -120 ？ 车一平二]"), kept as written.
    const size_t command_open = comment.find("[%", pos);
    const size_t note_open = comment.find(OLD_REVIEW_NOTE, pos);
    const size_t open = std::min(command_open, note_open);
    const size_t close = open == std::string::npos ? open : comment.find(']', open);
    // With no opener left, or an opener that is never closed, the rest, unclosed bracket included,
    // stays in the words.
    if (close == std::string::npos) {
      words += comment.substr(pos);
      break;
    }
    words += comment.substr(pos, open - pos);
    if (open == note_open) {
      parts.other_commands += comment.substr(open, close + 1 - open);
      pos = close + 1;
      continue;
    }
    // The command text between "[%" and "]"; its name ends at the first space or tab, so "[%csl
    // Ge0]" has name "csl" and argument "Ge0".
    const std::string_view command(comment.data() + open + 2, close - open - 2);
    const size_t name_end = std::min(command.find_first_of(" \t"), command.size());
    const std::string_view name = command.substr(0, name_end);
    const std::string_view argument = trim(command.substr(name_end));
    bool taken = false;
    if (name == "cal") {
      taken = read_arrows(argument, &parts.arrows);
    } else if (name == "csl") {
      taken = read_squares(argument, &parts.squares);
    } else if (name == "eval" && !parts.eval) {
      parts.eval = read_eval(argument);
      taken = parts.eval.has_value();
    }
    if (!taken) {
      parts.other_commands += comment.substr(open, close + 1 - open);
    }
    pos = close + 1;
  }
  // The space that joined a command to the words goes with it.
  std::string collapsed;
  // Drops leading spaces and repeated spaces left where a command was cut out: "good [%eval 1]
  // move" leaves "good  move", which becomes "good move". Tabs are not collapsed.
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ' ' && (collapsed.empty() || collapsed.back() == ' ')) {
      continue;
    }
    collapsed += words[i];
  }
  parts.text = std::string(trim(collapsed));
  return parts;
}

std::string join_comment(const CommentParts& parts) {
  std::string text;
  if (parts.eval) {
    text += "[%eval " + eval_text(*parts.eval) + "]";
  }
  if (!parts.squares.empty()) {
    text += squares_command(parts.squares);
  }
  if (!parts.arrows.empty()) {
    text += arrows_command(parts.arrows);
  }
  text += parts.other_commands;
  const std::string words(trim(parts.text));
  if (!words.empty()) {
    // One space separates the commands from the words, and none is added when there are no
    // commands.
    text += (text.empty() ? "" : " ") + words;
  }
  return text;
}

std::string comment_words(const std::string& comment) {
  return split_comment(comment).text;
}

std::string with_comment_words(const std::string& comment, const std::string& text) {
  CommentParts parts = split_comment(comment);
  parts.text = text;
  return join_comment(parts);
}

std::string with_toggled_arrow(const std::string& comment, const BoardArrow& arrow) {
  CommentParts parts = split_comment(comment);
  // Arrows match on their two points only, so drawing Rh2e2 over a Gh2e2 recolours it to red, and
  // drawing Gh2e2 again removes it.
  const auto same = [&](const BoardArrow& had) {
    return had.from == arrow.from && had.to == arrow.to;
  };
  const auto found = std::find_if(parts.arrows.begin(), parts.arrows.end(), same);
  if (found == parts.arrows.end()) {
    parts.arrows.push_back(arrow);
  } else if (found->colour != arrow.colour) {
    found->colour = arrow.colour;  // drawn again in another colour: recoloured
  } else {
    parts.arrows.erase(found);
  }
  return join_comment(parts);
}

std::string with_toggled_square(const std::string& comment, const MarkedSquare& square) {
  CommentParts parts = split_comment(comment);
  // A marked square matches on its point alone, with the same add, recolour or remove choice as
  // arrows.
  const auto found =
      std::find_if(parts.squares.begin(), parts.squares.end(),
                   [&](const MarkedSquare& had) { return had.square == square.square; });
  if (found == parts.squares.end()) {
    parts.squares.push_back(square);
  } else if (found->colour != square.colour) {
    found->colour = square.colour;
  } else {
    parts.squares.erase(found);
  }
  return join_comment(parts);
}

std::string with_eval(const std::string& comment, const CommentEval& eval) {
  CommentParts parts = split_comment(comment);
  // Any score the comment had is replaced, not kept beside the new one.
  parts.eval = eval;
  return join_comment(parts);
}
