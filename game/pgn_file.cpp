#include "game/pgn_file.h"

#include <algorithm>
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
#include "game/notation.h"
#include "game/refusal_text.h"
#include "game/xqf_file.h"

namespace {

// Far above any game file; it keeps a wrong file from filling the memory.
constexpr size_t MAX_FILE_SIZE = 64u << 20;
constexpr std::string_view PIECE_LETTERS = "KRNCABP";  // codes 1-7

// --- writing ---

// A name may not break its tag line.
std::string tag_text(const std::string& value) {
  std::string text = value;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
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

// A comment in braces; braces of its own would end it early.
std::string comment_text(const std::string& comment) {
  std::string text = "{";
  for (char c : comment) {
    if (c != '{' && c != '}') {
      text += c;
    }
  }
  return text + "}";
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

MovePlace place_of(const TreeNode& node, int first_side) {
  const int ply = node.ply - 1 + (first_side == SIDE_BLACK ? 1 : 0);
  return {ply / 2 + 1, ply % 2 == 0};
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
    text += MoveText(board, node->move, notation);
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

// [Name "value"]: the name up to the first space, the value between the first and the last
// quote, so that a value with quotes of its own ("中立杯"象棋赛) is kept whole.
std::optional<GameFileTag> parse_tag(std::string_view line) {
  line.remove_prefix(1);
  const size_t name_end = line.find_first_of(" \t\"]");
  const size_t open = line.find('"');
  if (name_end == 0 || name_end == std::string_view::npos || open == std::string_view::npos) {
    return std::nullopt;
  }
  const size_t close = line.rfind('"');
  if (close == open) {
    return std::nullopt;
  }
  return GameFileTag{std::string(line.substr(0, name_end)),
                     std::string(line.substr(open + 1, close - open - 1))};
}

bool is_result_token(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "0.5-0.5" ||
         token == "*" || token == "½-½";
}

// The move text's tokens: whitespace separates them, "(" and ")" around a variation are tokens
// of their own, a comment in braces is one token with its braces (an unclosed one runs to the
// end), and a line that starts with "[" begins the next game.
std::vector<std::string_view> move_tokens(std::string_view text) {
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
  return tokens;
}

// One item of the move text as it will be read.
enum class ItemKind {
  MOVE,
  NUMBER,   // a move number with one dot: Red's move comes next
  OPEN,     // a variation begins: another move in place of the last one read
  CLOSE,    // the variation ends; the line around it goes on
  COMMENT,  // the text (without its braces) belongs to the last move read
};

struct MoveItem {
  std::string text;
  ItemKind kind = ItemKind::MOVE;
};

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
  while (!chars.empty() &&
         std::u32string_view(U"!?+#！？").find(chars.back()) != std::u32string_view::npos) {
    chars.pop_back();
  }
  if (chars.find_first_not_of(U".…") == std::u32string::npos) {
    return;  // nothing, or the dots of "1. ... 马８进７"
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
    return;
  }
  for (size_t i = 0; i < chars.size(); i += 4) {
    items.push_back({text_of(std::u32string_view(chars).substr(i, 4)), ItemKind::MOVE});
  }
}

struct ParsedGame {
  std::vector<GameFileTag> tags;
  bool has_game_tag = false;  // at least one well-formed tag line
  GuiBoard start{};
  int first_side = SIDE_RED;
  std::vector<MoveItem> items;
};

// Everything that needs no engine: tags, start position and the move items. Returns an error
// text when the file holds nothing that can be loaded.
std::string parse_game(std::string_view text, ParsedGame& game) {
  std::memcpy(game.start.squares, initial_position, BOARD_SQUARES);
  size_t pos = 0;
  while (pos < text.size()) {
    const SourceLine line = line_at(text, pos);
    const std::string_view content = trim(line.text);
    if (content.empty()) {
      pos = line.end;
      continue;
    }
    if (content.front() != '[') {
      break;
    }
    pos = line.end;
    const std::optional<GameFileTag> tag = parse_tag(content);
    if (!tag) {
      continue;
    }
    game.has_game_tag = true;
    game.tags.push_back(*tag);
    if (tag->name == "FEN" || tag->name == "fen") {
      const char* refusal = read_fen_tag_value(tag->value, &game.start, &game.first_side);
      if (refusal != nullptr) {
        return "FEN 局面无效（" + refusal_text(refusal) + "）：" + tag->value;
      }
    }
  }
  for (std::string_view token : move_tokens(text.substr(pos))) {
    split_token(token, game.items);
  }
  // Without tags, a file is a game only when it starts with a move.
  if (!game.has_game_tag) {
    const auto first_move =
        std::find_if(game.items.begin(), game.items.end(),
                     [](const MoveItem& item) { return item.kind == ItemKind::MOVE; });
    if (first_move == game.items.end() ||
        ParseMoveCandidates(game.start, first_move->text, game.first_side).empty()) {
      return "文件中没有棋谱";
    }
  }
  return "";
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

std::string GameFileText(const GameRecord& record, const std::string& date,
                         const GameFileStyle& style) {
  std::string text;
  const auto tag = [&](const std::string& name, const std::string& value) {
    text += "[" + name + " \"" + tag_text(value) + "\"]\n";
  };
  const auto given = [&](const char* name) -> const GameFileTag* {
    const auto found = std::find_if(style.tags.begin(), style.tags.end(),
                                    [&](const GameFileTag& t) { return t.name == name; });
    return found != style.tags.end() && !found->value.empty() ? &*found : nullptr;
  };
  const std::pair<const char*, std::string> own_tags[] = {
      {"Event", "?"},
      {"Site", "?"},
      {"Date", date},
      {"Round", "?"},
      {"Red", record.RedName()},
      {"Black", record.BlackName()},
  };
  for (const auto& [name, value] : own_tags) {
    const GameFileTag* from_file = given(name);
    tag(name, from_file != nullptr ? from_file->value : value);
  }
  const GuiBoard& start = record.Moves().start();
  // The initial position with Black to move is another start too: without the tag the game
  // would be read back with Red moving first.
  if (std::memcmp(start.squares, initial_position, BOARD_SQUARES) != 0 ||
      record.FirstSide() == SIDE_BLACK) {
    tag("FEN", fen_tag_value(start, record.FirstSide()));
  }
  for (const GameFileTag& extra : style.tags) {
    const bool own = std::any_of(std::begin(own_tags), std::end(own_tags),
                                 [&](const auto& t) { return extra.name == t.first; });
    if (!own && extra.name != "FEN" && extra.name != "fen" && extra.name != "Format") {
      tag(extra.name, extra.value);
    }
  }
  if (style.notation != Notation::CHINESE) {
    tag("Format", notation_name(style.notation));
  }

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
    text += MoveText(board, node->move, style.notation);
    pair_open = place.red;
    const bool varied = node->parent->children.size() > 1;
    if (!place.red || varied || !node->comment.empty()) {
      if (!node->comment.empty()) {
        text += comment_text(node->comment);
      }
      text += "\n";
      pair_open = false;
      for (size_t i = 1; i < node->parent->children.size(); ++i) {
        text += "(" +
                line_text(*node->parent->children[i], board, record.FirstSide(), style.notation) +
                ")\n";
      }
    }
    play_on(board, node->move);
  }
  if (pair_open) {
    text += "\n";
  }
  const GameFileTag* result = given("Result");
  if (result != nullptr && is_result_token(result->value)) {
    text += result->value + "\n";
  }
  return text;
}

bool SaveGame(const GameRecord& record, const std::string& path, std::string* error,
              const GameFileStyle& style) {
  std::string ignored;
  return write_file_atomically(path, utf8_to_gbk(GameFileText(record, today(), style)),
                               error != nullptr ? error : &ignored);
}

LoadResult LoadGame(GameRecord& record, const std::string& path) {
  LoadResult result;
  std::string bytes;
  if (!read_file_bytes(path, MAX_FILE_SIZE, &bytes, &result.error)) {
    return result;
  }
  return is_xqf_file(bytes) ? LoadXqfGame(record, bytes) : LoadGameText(record, bytes);
}

LoadResult LoadGameText(GameRecord& record, std::string_view bytes) {
  LoadResult result;
  const std::string text = decode_game_file(bytes, &result.encoding);
  ParsedGame game;
  result.error = parse_game(text, game);
  result.tags = game.tags;
  if (!result.error.empty()) {
    return result;
  }

  Engine& engine = record.GameEngine();
  engine.set_game_start_position(game.start.squares);
  record.NewGame(game.first_side);
  engine.set_game(nullptr, nullptr, 0, ChargeMode::NONE, game.first_side);
  result.loaded = true;
  GameListener* listener = record.Listener();
  if (listener != nullptr) {
    listener->NewGameFrame();
    listener->NewGameView();
  }
  const GameRecord::Batch batch(record);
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
      case ItemKind::NUMBER: {
        // After a variation or a comment the number that resumes the line names Black's move
        // again ("3.  ... 马８进７"); the next number where Black's move should be means it is
        // missing.
        const int ply = record.MoveCount() + (game.first_side == SIDE_BLACK ? 1 : 0);
        const bool repeated = std::atoi(item.text.c_str()) == ply / 2 + 1;
        if (returns.empty() && !after_variation && !repeated && side == SIDE_BLACK &&
            record.MoveCount() > 0) {
          result.stop = LoadStop::MISSING_BLACK;
        }
        break;
      }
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
        line.annotated = true;
        continue;
      case ItemKind::NUMBER:
        if (!after_variation && side == SIDE_BLACK && !line.moves.empty()) {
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
