#include "game/pgn_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"
#include "game/file_bytes.h"
#include "game/move_symbols.h"
#include "game/notation.h"
#include "game/refusal_text.h"
#include "game/xqf_file.h"

namespace {

// Far above any game file or collection; it keeps a wrong file from filling the memory.
constexpr size_t MAX_FILE_SIZE = 256u << 20;
constexpr std::string_view PIECE_LETTERS = "KRNCABP";  // codes 1-7
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr const char* FORMAT_TAG = "Format";

bool is_fen_tag(std::string_view name) {
  return name == "FEN" || name == "fen";
}

// --- writing ---

// A tag value as its line can hold it: a line break (or any control character) would end it.
std::string one_line(const std::string& value) {
  std::string text = value;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  return text;
}

// A tag value between its quotes: a backslash and a quote are escaped.
std::string tag_text(const std::string& value) {
  std::string text;
  for (char c : one_line(value)) {
    if (c == '\\' || c == '"') {
      text += '\\';
    }
    text += c;
  }
  return text;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) {
    return "?";
  }
  return std::to_string(local->tm_year + 1900) + "." + std::to_string(local->tm_mon + 1) + "." +
         std::to_string(local->tm_mday);
}

// A move's symbols as NAGs: " $1 $14".
std::string nags_written(const TreeNode& node) {
  std::string text;
  for (int nag : node.nags) {
    text += " $" + std::to_string(nag);
  }
  return text;
}

// A comment in braces; braces of its own would end it early. Without them its ends are trimmed,
// as the reader trims them, so that the file reads back to the same comment ("a {" is "{a}").
std::string comment_text(const std::string& comment) {
  std::string text;
  for (char c : comment) {
    if (c != '{' && c != '}') {
      text += c;
    }
  }
  const size_t first = text.find_first_not_of(" \t\r");
  text = first == std::string::npos
             ? ""
             : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  return "{" + text + "}";
}

void play_on(GuiBoard& board, GuiMove move) {
  board.squares[move.from] = 0;
  board.squares[move.to] = move.piece;
}

// Where a move stands in the numbered move text.
struct MovePlace {
  int number;  // Red's move and the Black reply after it share one
  bool red;
};

// The place of the move after `moves` moves of a game that `first_side` began.
MovePlace place_after(int moves, int first_side) {
  const int ply = moves + (first_side == SIDE_BLACK ? 1 : 0);
  return {ply / 2 + 1, ply % 2 == 0};
}

MovePlace place_of(const TreeNode& node, int first_side) {
  return place_after(node.ply - 1, first_side);
}

// A variation's moves from `start` on (`board` being the position before it), with its own
// comments and the variations inside it, in the layout PGN gives them: a number before every
// Red move and before a Black move that does not follow its Red move.
std::string line_text(const TreeNode& start, GuiBoard board, int first_side, Notation notation) {
  std::string text;
  bool numbered = false;
  for (const TreeNode* node = &start; node != nullptr; node = node->main_child()) {
    const MovePlace place = place_of(*node, first_side);
    if (place.red) {
      text += std::to_string(place.number) + ".  ";
    } else if (!numbered) {
      text += std::to_string(place.number) + "... ";
    }
    text += MoveText(board, node->move, notation) + nags_written(*node);
    numbered = true;
    if (!node->comment.empty()) {
      text += comment_text(node->comment) + " ";
      numbered = false;
    }
    if (node != &start) {
      for (size_t i = 1; i < node->parent->children.size(); ++i) {
        text += "(" + line_text(*node->parent->children[i], board, first_side, notation) + ") ";
        numbered = false;
      }
    }
    play_on(board, node->move);
  }
  return text;
}

// --- reading ---

struct SourceLine {
  std::string_view text;
  size_t end;  // offset just past the line and its LF
};

SourceLine line_at(std::string_view text, size_t pos) {
  const size_t lf = text.find('\n', pos);
  const size_t end = lf == std::string_view::npos ? text.size() : lf;
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return {line, lf == std::string_view::npos ? text.size() : lf + 1};
}

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Bytes that did not decode stand as U+FFFD; in a tag they become "?", which every encoding has,
// so that the tag is written and read back as it is (U+FFFD itself reads as a decoding fault).
std::string without_decoding_faults(std::string text) {
  constexpr std::string_view FAULT = "\xEF\xBF\xBD";
  for (size_t at = text.find(FAULT); at != std::string::npos; at = text.find(FAULT, at + 1)) {
    text.replace(at, FAULT.size(), "?");
  }
  return text;
}

// [Name "value"]: the name up to the first space; the value from the first quote to the quote
// that the closing bracket follows, with \" and \\ read as a quote and a backslash. A quote
// inside the value that no bracket follows, as some programs write it, belongs to the value.
std::optional<GameFileTag> parse_tag(std::string_view line) {
  line.remove_prefix(1);
  const size_t name_end = line.find_first_of(" \t\"]");
  const size_t open = line.find('"');
  if (name_end == 0 || name_end == std::string_view::npos || open == std::string_view::npos) {
    return std::nullopt;
  }
  std::string value;
  const auto tag = [&] {
    return GameFileTag{without_decoding_faults(std::string(line.substr(0, name_end))),
                       without_decoding_faults(value)};
  };
  for (size_t i = open + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
      value += line[++i];
    } else if (c == '"' && trim(line.substr(i + 1)).substr(0, 1) == "]") {
      return tag();
    } else {
      value += c;
    }
  }
  // No bracket after a quote: the value runs to the last quote, as it stands.
  const size_t close = line.rfind('"');
  if (close == open) {
    return std::nullopt;
  }
  value = std::string(line.substr(open + 1, close - open - 1));
  return tag();
}

bool is_result_token(std::string_view token) {
  GameResult ignored;
  return read_result_token(token, &ignored);
}

// The move text's tokens: whitespace separates them, "(" and ")" around a variation are tokens
// of their own, a comment in braces is one token with its braces (an unclosed one runs to the
// end), and a line that starts with "[" begins the next game; `stop` is set to where it does
// (the end of the text when no game follows).
std::vector<std::string_view> move_tokens(std::string_view text, size_t* stop = nullptr) {
  std::vector<std::string_view> tokens;
  size_t start = std::string_view::npos;
  bool line_start = true;
  const auto flush = [&](size_t end) {
    if (start != std::string_view::npos) {
      tokens.push_back(text.substr(start, end - start));
      start = std::string_view::npos;
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      flush(i);
      const size_t close = text.find('}', i + 1);
      const size_t end = close == std::string_view::npos ? text.size() : close + 1;
      tokens.push_back(text.substr(i, end - i));
      i = end;
    } else if (c == '(' || c == ')') {
      flush(i);
      tokens.push_back(text.substr(i, 1));
      ++i;
    } else if (c == '\n') {
      flush(i);
      line_start = true;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      flush(i);
      ++i;
    } else if (text.substr(i, 3) == "\u3000") {  // the full-width space
      flush(i);
      i += 3;
    } else if (line_start && c == '[') {
      break;
    } else {
      if (start == std::string_view::npos) {
        start = i;
      }
      line_start = false;
      ++i;
    }
  }
  flush(std::min(i, text.size()));
  if (stop != nullptr) {
    *stop = std::min(i, text.size());
  }
  return tokens;
}

// One item of the move text as it will be read.
enum class ItemKind {
  MOVE,
  NUMBER,   // a move number with one dot: Red's move comes next
  OPEN,     // a variation begins: another move in place of the last one read
  CLOSE,    // the variation ends; the line around it goes on
  COMMENT,  // the text (without its braces) belongs to the last move read
  NAG,      // a symbol of the last move read: its number in `text`
};

struct MoveItem {
  std::string text;
  ItemKind kind = ItemKind::MOVE;
};

// Whether a move number read where Black's move should come (after `moves` moves of the main
// line) means that move is missing. The number that resumes the line after a variation or a
// comment names Black's move again ("3.  ... 马８进７"); only the next number stops the reading.
bool black_move_missing(const MoveItem& number, int moves, int first_side, bool after_variation) {
  return !after_variation && moves > 0 &&
         std::atoi(number.text.c_str()) != place_after(moves, first_side).number;
}

// Splits a token into move numbers and moves: "12." and "12..." are numbers, "1.炮二平五" a number
// and a move, "炮二平五马８进７" two moves of four characters each.
void split_token(std::string_view token, std::vector<MoveItem>& items) {
  if (is_result_token(token)) {
    return;
  }
  if (token == "(" || token == ")") {
    items.push_back({"", token == "(" ? ItemKind::OPEN : ItemKind::CLOSE});
    return;
  }
  if (token.front() == '{') {
    token.remove_prefix(1);
    if (!token.empty() && token.back() == '}') {
      token.remove_suffix(1);
    }
    items.push_back({std::string(trim(token)), ItemKind::COMMENT});
    return;
  }
  // "$1", alone or written against its move ("炮二平五$1").
  const size_t dollar = token.find('$');
  if (dollar != std::string_view::npos) {
    if (dollar > 0) {
      split_token(token.substr(0, dollar), items);
    }
    const std::string_view digits = token.substr(dollar + 1);
    int nag = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), nag);
    if (error == std::errc() && end == digits.data() + digits.size() && nag > 0 && nag <= MAX_NAG) {
      items.push_back({std::to_string(nag), ItemKind::NAG});
    }
    return;
  }
  size_t digits = 0;
  while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') {
    ++digits;
  }
  size_t dots = 0;
  while (digits + dots < token.size() && token[digits + dots] == '.') {
    ++dots;
  }
  if (digits > 0 && (dots > 0 || digits == token.size())) {
    if (dots <= 1) {
      items.push_back({std::string(token.substr(0, digits + dots)), ItemKind::NUMBER});
    }
    token.remove_prefix(digits + dots);
  }
  std::u32string chars = utf8_to_code_points(token);
  // A symbol written against the move ("炮二平五!?"), or standing alone after it; the check
  // signs "+" and "#" say nothing the board does not.
  std::u32string symbol;
  while (!chars.empty() &&
         std::u32string_view(U"!?+#！？").find(chars.back()) != std::u32string_view::npos) {
    if (chars.back() != U'+' && chars.back() != U'#') {
      symbol.insert(symbol.begin(), chars.back());
    }
    chars.pop_back();
  }
  const int symbol_nag = nag_of_symbol(symbol);
  const auto add_symbol = [&] {
    if (symbol_nag != 0) {
      items.push_back({std::to_string(symbol_nag), ItemKind::NAG});
    }
  };
  if (chars.find_first_not_of(U".…") == std::u32string::npos) {
    add_symbol();
    return;  // a symbol alone, nothing, or the dots of "1. ... 马８进７"
  }
  const auto text_of = [](std::u32string_view part) {
    std::string text;
    for (char32_t c : part) {
      append_utf8(text, c);
    }
    return text;
  };
  if (chars.size() % 4 != 0) {
    items.push_back({text_of(chars), ItemKind::MOVE});
  } else {
    for (size_t i = 0; i < chars.size(); i += 4) {
      items.push_back({text_of(std::u32string_view(chars).substr(i, 4)), ItemKind::MOVE});
    }
  }
  add_symbol();
}

struct ParsedGame {
  std::vector<GameFileTag> tags;
  GuiBoard start{};
  int first_side = SIDE_RED;
  int quiet_plies = 0;  // the FEN's counters
  int move_number = 1;
  std::optional<GameResult> terminator;  // the result written after the main line's moves
  std::vector<MoveItem> items;
};

// The tag lines from `pos` on, blank lines between them skipped, added to `tags` (a line that
// starts with "[" but is no tag is passed over). A tag of a name the game has already begins the
// next game: collections hold games of tags alone, without moves or a result after them.
// Returns where the move text begins.
size_t read_tags(std::string_view text, size_t pos, std::vector<GameFileTag>* tags) {
  while (pos < text.size()) {
    const SourceLine line = line_at(text, pos);
    const std::string_view content = trim(line.text);
    if (!content.empty() && content.front() != '[') {
      break;
    }
    std::optional<GameFileTag> tag = content.empty() ? std::nullopt : parse_tag(content);
    if (tag && std::any_of(tags->begin(), tags->end(),
                           [&](const GameFileTag& had) { return had.name == tag->name; })) {
      break;
    }
    pos = line.end;
    if (tag) {
      tags->push_back(std::move(*tag));
    }
  }
  return pos;
}

// The last result token outside the variations: the game's terminator.
std::optional<GameResult> terminator_of(const std::vector<std::string_view>& tokens) {
  std::optional<GameResult> found;
  int depth = 0;
  GameResult result;
  for (std::string_view token : tokens) {
    depth += token == "(" ? 1 : token == ")" ? -1 : 0;
    if (depth <= 0 && read_result_token(token, &result)) {
      found = result;
    }
  }
  return found;
}

// The FEN's fifth and sixth fields, when it has them as numbers.
void read_fen_counters(std::string_view value, int* quiet_plies, int* move_number) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while ((pos = value.find_first_not_of(" \t", pos)) != std::string_view::npos) {
    const size_t end = std::min(value.find_first_of(" \t", pos), value.size());
    fields.push_back(value.substr(pos, end - pos));
    pos = end;
  }
  const auto number = [](std::string_view field, int* out) {
    if (field.empty() || field.size() > 6 ||
        field.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    *out = std::stoi(std::string(field));
    return true;
  };
  int quiet = 0, move = 0;
  if (fields.size() >= 6 && number(fields[4], &quiet) && number(fields[5], &move)) {
    *quiet_plies = quiet;
    *move_number = move;
  }
}

// Without tags, a text is a game only when it starts with a move.
bool starts_with_move(const std::vector<std::string_view>& tokens) {
  std::vector<MoveItem> items;
  for (std::string_view token : tokens) {
    split_token(token, items);
    const auto move = std::find_if(items.begin(), items.end(), [](const MoveItem& item) {
      return item.kind == ItemKind::MOVE;
    });
    if (move != items.end()) {
      GuiBoard initial;
      std::memcpy(initial.squares, initial_position, BOARD_SQUARES);
      return !ParseMoveCandidates(initial, move->text, SIDE_RED).empty();
    }
  }
  return false;
}

// Everything of one game's text that needs no engine: tags, start position and the move items.
// Returns an error text when the game cannot be loaded.
std::string parse_game(std::string_view text, ParsedGame& game) {
  std::memcpy(game.start.squares, initial_position, BOARD_SQUARES);
  const size_t moves = read_tags(text, 0, &game.tags);
  for (const GameFileTag& tag : game.tags) {
    if (is_fen_tag(tag.name)) {
      const char* refusal = read_fen_tag_value(tag.value, &game.start, &game.first_side);
      if (refusal != nullptr) {
        return "FEN 局面无效（" + refusal_text(refusal) + "）：" + tag.value;
      }
      read_fen_counters(tag.value, &game.quiet_plies, &game.move_number);
    }
  }
  const std::vector<std::string_view> tokens = move_tokens(text.substr(moves));
  if (game.tags.empty() && !starts_with_move(tokens)) {
    return "文件中没有棋谱";
  }
  for (std::string_view token : tokens) {
    split_token(token, game.items);
  }
  game.terminator = terminator_of(tokens);
  return "";
}

// The Result tag's result; the terminator's when the tag is missing, is no result or leaves the
// game open while the terminator does not.
GameResult listed_result(const std::vector<GameFileTag>& tags,
                         std::optional<GameResult> terminator) {
  GameResult result = GameResult::UNFINISHED;
  for (const GameFileTag& tag : tags) {
    if (tag.name == "Result" && read_result_token(trim(tag.value), &result)) {
      break;
    }
  }
  if (result == GameResult::UNFINISHED && terminator) {
    return *terminator;
  }
  return result;
}

// The listed result with the reason its Termination tag gives, when it is one of ours.
GameOutcome listed_outcome(const std::vector<GameFileTag>& tags,
                           std::optional<GameResult> terminator) {
  GameOutcome outcome{listed_result(tags, terminator)};
  if (outcome.result == GameResult::UNFINISHED) return outcome;
  for (const GameFileTag& tag : tags)
    if (tag.name == "Termination" && read_end_words(trim(tag.value), &outcome.end)) break;
  return outcome;
}

}  // namespace

std::string fen_tag_value(const GuiBoard& board, int first_side) {
  const std::string fen = format_fen(board.squares, first_side);
  return fen.substr(0, fen.find(' ')) + (first_side == SIDE_BLACK ? " b" : " r");
}

const char* read_fen_tag_value(std::string_view value, GuiBoard* board, int* first_side) {
  value = trim(value);
  const size_t space = value.find_first_of(" \t");
  const std::string_view placement = value.substr(0, space);
  std::string_view side_field;
  if (space != std::string_view::npos) {
    side_field = trim(value.substr(space));
  }
  *first_side =
      !side_field.empty() && (side_field[0] == 'b' || side_field[0] == 'B') ? SIDE_BLACK : SIDE_RED;

  // Rows from rank 9 down; a character that is neither a piece, a digit 2-9 nor "/" takes one
  // point, and pieces beyond the board are dropped. E and H, which some programs write for the
  // elephant and the knight, are read too.
  std::memset(board->squares, 0, BOARD_SQUARES);
  int file = 0;
  int row = 0;
  for (char c : placement) {
    if (c == '/') {
      ++row;
      file = 0;
    } else if (c >= '2' && c <= '9') {
      file += c - '0';
    } else {
      char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = upper == 'E' ? 'B' : upper == 'H' ? 'N' : upper;
      const size_t kind = PIECE_LETTERS.find(upper);
      if (kind != std::string_view::npos && file < FILES && row < RANKS) {
        const int code = static_cast<int>(kind) + 1;
        board->squares[file * 10 + (RANKS - 1 - row)] =
            static_cast<int8_t>(c >= 'a' && c <= 'z' ? -code : code);
      }
      ++file;
    }
    file = std::min(file, FILES + 1);
  }
  return position_refusal(board->squares, *first_side);
}

std::vector<GameFileTag> GameFileTags(const GameRecord& record, const std::string& date,
                                      Notation notation) {
  std::vector<GameFileTag> tags = record.Tags();
  const auto find = [&](std::string_view name) {
    return std::find_if(tags.begin(), tags.end(),
                        [&](const GameFileTag& tag) { return tag.name == name; });
  };
  const GameResult result = record.Outcome().result;
  // A game that lacks a standard tag gets it in its place.
  size_t after = 0;  // the place after the last standard tag
  for (const char* name : STANDARD_TAGS) {
    const std::string_view standard = name;
    const auto tag = find(name);
    const std::string value = tag != tags.end()      ? tag->value
                              : standard == "Date"   ? date
                              : standard == "Result" ? result_token(result)
                                                     : "?";
    after = std::max(after, set_tag(tags, name, value) + 1);
  }
  // A Result value that is no result stays as the file gave it while the game has none.
  const auto result_tag = find("Result");
  GameResult written;
  if (result != GameResult::UNFINISHED || read_result_token(trim(result_tag->value), &written)) {
    result_tag->value = result_token(result);
  }
  // Why the game ended, where the record knows; a file's own reason stays otherwise.
  if (record.Outcome().end != GameEnd::NONE)
    set_tag(tags, "Termination", end_words(record.Outcome().end));
  find("Red")->value = record.RedName();
  find("Black")->value = record.BlackName();

  // The start position: a FEN tag as the file gave it while it still says this start, else one
  // written afresh. The initial position with Black to move is another start too: without the
  // tag the game would be read back with Red moving first.
  const GuiBoard& start = record.Moves().start();
  const bool other_start = std::memcmp(start.squares, initial_position, BOARD_SQUARES) != 0 ||
                           record.FirstSide() == SIDE_BLACK;
  const auto fen = std::find_if(tags.begin(), tags.end(),
                                [](const GameFileTag& tag) { return is_fen_tag(tag.name); });
  if (fen != tags.end()) {
    GuiBoard board;
    int side;
    const bool same = read_fen_tag_value(one_line(fen->value), &board, &side) == nullptr &&
                      std::memcmp(board.squares, start.squares, BOARD_SQUARES) == 0 &&
                      side == record.FirstSide();
    if (!same) {
      fen->value = fen_tag_value(start, record.FirstSide());
    }
  } else if (other_start) {
    tags.insert(tags.begin() + static_cast<std::ptrdiff_t>(after),
                {"FEN", fen_tag_value(start, record.FirstSide())});
  }

  // The Format tag names the notation of the moves that follow: the file's own, not the game's.
  if (notation == Notation::CHINESE) {
    std::erase_if(tags, [](const GameFileTag& tag) { return tag.name == FORMAT_TAG; });
  } else {
    set_tag(tags, FORMAT_TAG, notation_name(notation));
  }
  return tags;
}

std::string GameFileText(const GameRecord& record, const std::string& date, Notation notation) {
  std::string text;
  for (const GameFileTag& tag : GameFileTags(record, date, notation)) {
    text += "[" + tag.name + " \"" + tag_text(tag.value) + "\"]\n";
  }
  const GuiBoard& start = record.Moves().start();

  const TreeNode* root = record.Tree().root();
  if (!root->comment.empty()) {
    text += comment_text(root->comment) + "\n";
  }
  // One move pair a line; a comment or a variation ends the line after its move.
  GuiBoard board = start;
  bool pair_open = false;
  for (const TreeNode* node = root->main_child(); node != nullptr; node = node->main_child()) {
    const MovePlace place = place_of(*node, record.FirstSide());
    if (place.red) {
      text += std::to_string(place.number) + ".  ";
    } else if (pair_open) {
      text += "   ";
    } else {
      text += std::to_string(place.number) + "... ";
    }
    text += MoveText(board, node->move, notation) + nags_written(*node);
    pair_open = place.red;
    const bool varied = node->parent->children.size() > 1;
    if (!place.red || varied || !node->comment.empty()) {
      if (!node->comment.empty()) {
        text += comment_text(node->comment);
      }
      text += "\n";
      pair_open = false;
      for (size_t i = 1; i < node->parent->children.size(); ++i) {
        text += "(" + line_text(*node->parent->children[i], board, record.FirstSide(), notation) +
                ")\n";
      }
    }
    play_on(board, node->move);
  }
  if (pair_open) {
    text += "\n";
  }
  return text + result_token(record.Outcome().result) + "\n";
}

std::string GameFileBytes(const GameRecord& record, const std::string& date, Notation notation) {
  return game_file_bytes_of(GameFileText(record, date, notation));
}

std::string game_file_bytes_of(const std::string& text) {
  std::string gbk = utf8_to_gbk(text);
  // A character GBK lacks (a name in another script) would be lost, and a short text may read
  // back as another encoding: such a game is written in UTF-8, marked so that every reader knows.
  if (decode_game_file(gbk) == text) {
    return gbk;
  }
  return std::string(UTF8_BOM) + text;
}

bool SaveGame(const GameRecord& record, const std::string& path, std::string* error,
              Notation notation) {
  std::string ignored;
  return write_file_atomically(path, GameFileBytes(record, today(), notation),
                               error != nullptr ? error : &ignored);
}

LoadResult LoadGame(GameRecord& record, const std::string& path) {
  LoadResult result;
  std::string bytes;
  if (!read_file_bytes(path, MAX_FILE_SIZE, &bytes, &result.error)) {
    return result;
  }
  return LoadGameText(record, bytes);
}

LoadResult LoadGameText(GameRecord& record, std::string_view bytes) {
  const GameCollection collection = ReadGameCollectionText(bytes);
  if (collection.games.empty()) {
    LoadResult result;
    result.encoding = collection.encoding;
    result.error = "文件中没有棋谱";
    return result;
  }
  return LoadCollectionGame(record, collection, 0);
}

GameCollection ReadGameCollectionText(std::string_view bytes) {
  GameCollection collection;
  if (is_xqf_file(bytes)) {
    collection.xqf = bytes;
    collection.encoding = TextEncoding::GBK;
    collection.games.push_back({});
    return collection;
  }
  collection.text = decode_game_file(bytes, &collection.encoding);
  const std::string_view text = collection.text;
  size_t pos = 0;
  while (pos < text.size()) {
    GameListing game;
    game.begin = pos;
    const size_t moves = read_tags(text, pos, &game.tags);
    size_t length = 0;
    const std::vector<std::string_view> tokens = move_tokens(text.substr(moves), &length);
    game.end = moves + length;
    pos = game.end;
    if (game.tags.empty() && !starts_with_move(tokens)) {
      continue;  // text between games, or no game at all
    }
    game.result = listed_result(game.tags, terminator_of(tokens));
    collection.games.push_back(std::move(game));
  }
  return collection;
}

bool ReadGameCollection(const std::string& path, GameCollection* collection, std::string* error) {
  std::string bytes;
  if (!read_file_bytes(path, MAX_FILE_SIZE, &bytes, error)) {
    return false;
  }
  *collection = ReadGameCollectionText(bytes);
  if (collection->games.empty()) {
    *error = "文件中没有棋谱";
    return false;
  }
  return true;
}

LoadResult LoadCollectionGame(GameRecord& record, const GameCollection& collection, size_t index) {
  LoadResult result;
  result.encoding = collection.encoding;
  if (index >= collection.games.size()) {
    result.error = "文件中没有第 " + std::to_string(index + 1) + " 局";
    return result;
  }
  if (!collection.xqf.empty()) {
    return LoadXqfGame(record, collection.xqf);
  }
  const GameListing& listing = collection.games[index];
  ParsedGame game;
  result.error = parse_game(
      std::string_view(collection.text).substr(listing.begin, listing.end - listing.begin), game);
  result.tags = game.tags;
  if (!result.error.empty()) {
    return result;
  }

  record.NewReadGame(game.start.squares, game.first_side);
  result.loaded = true;
  Engine& engine = record.GameEngine();
  GameListener* listener = record.Listener();
  const GameRecord::Batch batch(record);
  record.SetTags(game.tags);
  record.SetOutcome(listed_outcome(game.tags, game.terminator));
  record.SetStartCounters(game.quiet_plies, game.move_number);
  // The moves each open variation returns to when it closes; reading stays on the main line
  // while it is empty. A variation with a move that cannot be read is passed over to its end.
  std::vector<const TreeNode*> returns;
  int skipped_depth = 0;
  bool varied = false;  // the engine was handed only boards on the way through variations
  constexpr GameRecord::EngineSync BOARD_ONLY = GameRecord::EngineSync::BOARD;
  bool after_variation = false;
  for (const MoveItem& item : game.items) {
    if (skipped_depth > 0) {
      skipped_depth += item.kind == ItemKind::OPEN ? 1 : item.kind == ItemKind::CLOSE ? -1 : 0;
      if (skipped_depth == 0) {
        record.GoTo(returns.back(), BOARD_ONLY);
        varied = true;
        returns.pop_back();
        after_variation = true;
      }
      continue;
    }
    const int side = record.SideToMove();
    switch (item.kind) {
      case ItemKind::OPEN:
        returns.push_back(record.Current());
        if (record.AtStart()) {
          skipped_depth = 1;  // no move for it to replace
        } else {
          record.GoTo(record.Current()->parent, BOARD_ONLY);
          varied = true;
        }
        continue;
      case ItemKind::CLOSE:
        if (!returns.empty()) {
          record.GoTo(returns.back(), BOARD_ONLY);
          varied = true;
          returns.pop_back();
          after_variation = true;
        }
        continue;
      case ItemKind::COMMENT:
        record.AddComment(item.text);
        continue;
      case ItemKind::NAG:
        record.AddNag(std::atoi(item.text.c_str()));
        continue;
      case ItemKind::NUMBER:
        if (returns.empty() && side == SIDE_BLACK &&
            black_move_missing(item, record.MoveCount(), game.first_side, after_variation)) {
          result.stop = LoadStop::MISSING_BLACK;
        }
        break;
      case ItemKind::MOVE: {
        after_variation = false;
        // The first reading that is legal; the engine is never handed any other.
        const std::vector<GuiMove> readings = ParseMoveCandidates(record.Board(), item.text, side);
        const auto legal = std::find_if(readings.begin(), readings.end(), [&](GuiMove move) {
          return engine.check_human_move(side, engine_move_of(move)) != MoveVerdict::ILLEGAL;
        });
        if (readings.empty()) {
          result.stop = LoadStop::UNREADABLE;
        } else if (legal == readings.end()) {
          result.stop = LoadStop::ILLEGAL;
        } else if (!record.AddMove(*legal, 0)) {
          result.stop = LoadStop::NO_MEMORY;
        } else {
          engine.make_game_move(engine_move_of(*legal), side);
          if (returns.empty()) {
            ++result.moves_read;
            if (listener != nullptr) {
              listener->MoveAdded(*legal);
            }
          }
        }
        break;
      }
    }
    if (result.stop != LoadStop::NONE && !returns.empty()) {
      result.stop = LoadStop::NONE;
      skipped_depth = 1;
    } else if (result.stop != LoadStop::NONE) {
      result.stop_token = item.text;
      break;
    }
  }
  if (!returns.empty()) {
    record.GoTo(returns.front());  // the main line's last move: a variation was left open
  } else if (varied) {
    record.GoTo(record.Current());  // the engine gets the whole main line again
  }
  if (result.stop != LoadStop::NONE) {
    const int ply = result.moves_read + (game.first_side == SIDE_BLACK ? 1 : 0);
    result.stop_move_number = ply / 2 + 1;
    result.stop_side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
  }
  if (engine.game_status(record.SideToMove()) != GameStatus::PLAYING) {
    record.MarkGameOver();
  }
  return result;
}

std::string load_message(const LoadResult& result) {
  if (!result.loaded) {
    return "打开棋谱失败：" + result.error;
  }
  std::string message = "读入 " + std::to_string(result.moves_read) + " 步";
  if (result.stop != LoadStop::NONE) {
    static constexpr const char* reasons[] = {"", "无法识别的着法", "不合规则的着法",
                                              "缺少黑方着法", "内存不足"};
    message += "；在第 " + std::to_string(result.stop_move_number) + " 回合" +
               (result.stop_side == SIDE_RED ? "红方" : "黑方") + "的“" + result.stop_token +
               "”处停止（" + reasons[static_cast<int>(result.stop)] + "）";
  }
  // A damaged file may hold many such places: the first few tell the user enough.
  constexpr size_t SHOWN_NOTES = 3;
  for (size_t i = 0; i < result.notes.size() && i < SHOWN_NOTES; ++i) {
    message += "；" + result.notes[i];
  }
  if (result.notes.size() > SHOWN_NOTES) {
    message += "；另有 " + std::to_string(result.notes.size() - SHOWN_NOTES) + " 处";
  }
  return message;
}

MainLineReader::MainLineReader() : pos_(std::make_unique<Position>()) {}
MainLineReader::~MainLineReader() = default;

GameMainLine MainLineReader::Read(std::string_view text) {
  GameMainLine line;
  ParsedGame game;
  line.error = parse_game(text, game);
  line.tags = std::move(game.tags);
  if (!line.error.empty()) {
    return line;
  }
  line.start = game.start;
  line.first_side = game.first_side;
  Position* pos = pos_.get();
  std::memcpy(pos->board, game.start.squares, BOARD_SQUARES);
  pos->reversible_count = 0;
  derive_position(pos);
  GuiBoard board = game.start;
  int side = game.first_side;
  int variation_depth = 0;  // the main line's moves only; a variation is passed over
  bool after_variation = false;
  for (const MoveItem& item : game.items) {
    if (variation_depth > 0) {
      variation_depth += item.kind == ItemKind::OPEN ? 1 : item.kind == ItemKind::CLOSE ? -1 : 0;
      after_variation = variation_depth == 0;
      continue;
    }
    switch (item.kind) {
      case ItemKind::OPEN:
        line.annotated = true;
        variation_depth = 1;
        continue;
      case ItemKind::CLOSE:
        continue;
      case ItemKind::COMMENT:
      case ItemKind::NAG:
        line.annotated = true;
        continue;
      case ItemKind::NUMBER:
        if (side == SIDE_BLACK && black_move_missing(item, static_cast<int>(line.moves.size()),
                                                     game.first_side, after_variation)) {
          line.stop = LoadStop::MISSING_BLACK;
        }
        break;
      case ItemKind::MOVE: {
        after_variation = false;
        const std::vector<GuiMove> readings = ParseMoveCandidates(board, item.text, side);
        const auto legal = std::find_if(readings.begin(), readings.end(), [&](GuiMove move) {
          const Move word = engine_move_of(move);
          if (!move_is_pseudo_legal(pos, side, word)) {
            return false;
          }
          make_move(pos, 0, word, side);
          if (move_was_legal(pos, side)) {
            return true;
          }
          unmake_move(pos, 0, word, side);
          return false;
        });
        if (readings.empty()) {
          line.stop = LoadStop::UNREADABLE;
        } else if (legal == readings.end()) {
          line.stop = LoadStop::ILLEGAL;
        } else {
          line.moves.push_back(*legal);
          play_on(board, *legal);
          side ^= 1;
        }
        break;
      }
    }
    if (line.stop != LoadStop::NONE) {
      line.stop_token = item.text;
      const int ply = static_cast<int>(line.moves.size()) + (game.first_side == SIDE_BLACK ? 1 : 0);
      line.stop_move_number = ply / 2 + 1;
      line.stop_side = ply % 2 == 0 ? SIDE_RED : SIDE_BLACK;
      break;
    }
  }
  return line;
}
