/*
 * Builds the lines a driver sends to a UCCI or UCI engine and reads the lines the engine sends
 * back. Every parser first splits its line into whitespace-separated words with words_of and then
 * walks them. A value of several words is gathered by phrase, which stops at the next word the
 * caller counts as a keyword. The option, best-move and info parsers reset their output struct
 * before filling it, so nothing from an earlier line survives. Each parser returns false for a
 * line of another kind.
 */
#include "game/match/engine_protocol.h"

#include <cstdlib>
#include <sstream>

#include "engine/board/types.h"

namespace {

// Divides UCCI times into seconds when the engine has not taken milliseconds.
constexpr long long MS_PER_SECOND = 1000;
// More best lines than any engine offers: a rank beyond it is garbage, read as no rank.
constexpr long long MAX_REPORTED_LINES = 1000;

// Any run of spaces or tabs separates words, so leading and trailing blanks vanish and an empty
// line gives no words.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The words from `begin` up to the next keyword, joined by single spaces; moves `begin` there.
template <class IsKeyword>
std::string phrase(const std::vector<std::string>& words, size_t* begin, IsKeyword is_keyword) {
  // The original spacing is lost. For words {"option","name","Hash","Size","type","spin"} and
  // begin 2 it returns "Hash Size" and leaves begin at 4. When the word at begin is already a
  // keyword, it returns an empty string and begin does not move.
  std::string text;
  for (; *begin < words.size() && !is_keyword(words[*begin]); ++*begin)
    text += (text.empty() ? "" : " ") + words[*begin];
  return text;
}

// These five words end a name or a value, so an option name that holds one of them as a word is
// cut short there.
bool option_keyword(const std::string& word) {
  return word == "type" || word == "default" || word == "min" || word == "max" || word == "var";
}

// UCI spells an empty string default "<empty>".
std::string option_value(const std::string& text) {
  return text == "<empty>" ? std::string() : text;
}

// Accepts only when the whole text is a base-10 integer: for "12x", end stops at 'x' and the
// result is false. *out is written even then. strtoll skips leading blanks and takes a sign, and
// it clamps an out-of-range number to LLONG_MAX or LLONG_MIN, which is still accepted here.
bool parse_number(const std::string& text, long long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

const char* protocol_name(EngineProtocol protocol) {
  return protocol == EngineProtocol::UCI ? "uci" : "ucci";
}

const char* greeting_end(EngineProtocol protocol) {
  return protocol == EngineProtocol::UCI ? "uciok" : "ucciok";
}

const char* new_game_line(EngineProtocol protocol) {
  return protocol == EngineProtocol::UCI ? "ucinewgame" : "setoption newgame";
}

// An empty value leaves off the value part. For ("Hash", "64"), UCI gives "setoption name Hash
// value 64" and UCCI gives "setoption Hash 64".
std::string set_option_line(EngineProtocol protocol, const std::string& name,
                            const std::string& value) {
  if (protocol == EngineProtocol::UCI)
    return "setoption name " + name + (value.empty() ? "" : " value " + value);
  return "setoption " + name + (value.empty() ? "" : " " + value);
}

std::string position_line(const std::string& fen, const std::vector<std::string>& moves) {
  std::string line = "position fen " + fen;
  // The "moves" keyword comes only with at least one move, so an empty list gives just "position
  // fen FEN".
  if (!moves.empty()) line += " moves";
  for (const std::string& move : moves) line += " " + move;
  return line;
}

std::string go_line(EngineProtocol protocol, bool milliseconds, int side, const MoveLimits& limits,
                    const SideClocks& clock) {
  std::string line = "go";
  // An endless search returns at once, so any clock, depth or node limit is dropped.
  if (limits.infinite) return line + " infinite";
  if (limits.clock) {
    // Any side other than SIDE_RED is read as Black.
    const long long own = side == SIDE_RED ? clock.red_ms : clock.black_ms;
    const long long other = side == SIDE_RED ? clock.black_ms : clock.red_ms;
    const std::string moves_to_go = std::to_string(limits.moves_to_go);
    // UCI names Red's clock wtime and Black's btime whatever the side to move, and gives both
    // sides the same increment.
    if (protocol == EngineProtocol::UCI) {
      line += " wtime " + std::to_string(clock.red_ms) + " btime " +
              std::to_string(clock.black_ms) + " winc " + std::to_string(limits.increment_ms) +
              " binc " + std::to_string(limits.increment_ms);
      if (limits.moves_to_go > 0) line += " movestogo " + moves_to_go;
    } else {
      // UCCI gives either the moves to go or the increment, for each side.
      const long long unit = milliseconds ? 1 : MS_PER_SECOND;
      const std::string own_rest = limits.moves_to_go > 0
                                       ? " movestogo " + moves_to_go
                                       : " increment " + std::to_string(limits.increment_ms / unit);
      const std::string other_rest =
          limits.moves_to_go > 0 ? " oppmovestogo " + moves_to_go
                                 : " oppincrement " + std::to_string(limits.increment_ms / unit);
      // For Red to move, red 300000, black 290000, increment 2500 and no moves to go, in seconds,
      // this gives "go time 300 increment 2 opptime 290 oppincrement 2": the division truncates
      // 2500 to 2.
      line += " time " + std::to_string(own / unit) + own_rest + " opptime " +
              std::to_string(other / unit) + other_rest;
    }
  }
  // Depth and nodes come after any clock part, so a line can carry both; a zero leaves each out.
  if (limits.depth > 0) line += " depth " + std::to_string(limits.depth);
  if (limits.nodes > 0) line += " nodes " + std::to_string(limits.nodes);
  return line;
}

// STRING and any other value fall through to "string".
const char* option_type_name(EngineOption::Type type) {
  switch (type) {
    case EngineOption::Type::SPIN:
      return "spin";
    case EngineOption::Type::CHECK:
      return "check";
    case EngineOption::Type::COMBO:
      return "combo";
    case EngineOption::Type::BUTTON:
      return "button";
    case EngineOption::Type::STRING:
      break;
  }
  return "string";
}

// The match is exact and case-sensitive, so "Spin" is refused.
bool option_type_of(const std::string& word, EngineOption::Type* type) {
  for (EngineOption::Type candidate :
       {EngineOption::Type::SPIN, EngineOption::Type::CHECK, EngineOption::Type::COMBO,
        EngineOption::Type::STRING, EngineOption::Type::BUTTON}) {
    if (word == option_type_name(candidate)) {
      *type = candidate;
      return true;
    }
  }
  return false;
}

bool parse_option_line(const std::string& line, EngineOption* option) {
  const std::vector<std::string> words = words_of(line);
  if (words.size() < 2 || words[0] != "option") return false;
  size_t i = 1;
  // The size check guarantees words[1] exists. "name" is optional, so a UCCI line such as "option
  // usemillisec type check" reads the same way.
  if (words[i] == "name") ++i;
  *option = EngineOption{};
  option->name = phrase(words, &i, option_keyword);
  bool typed = false;
  // After the name, i stands on a keyword or at the end, so each pass reads one keyword and the
  // words up to the next one. A repeated keyword overwrites the earlier value, except var, which
  // appends. "option name Hash type spin default 16 min 1 max 1024" gives a SPIN named Hash with
  // default "16", min 1 and max 1024.
  while (i < words.size()) {
    const std::string keyword = words[i++];
    const std::string value = phrase(words, &i, option_keyword);
    if (keyword == "type") {
      typed = option_type_of(value, &option->type);
      // An unknown type ends the parse at once, even after a name was read.
      if (!typed) return false;
    } else if (keyword == "default") {
      option->default_value = option_value(value);
    } else if (keyword == "min") {
      // The result of parse_number is not checked here, so a min or max that is not a number does
      // not refuse the line.
      parse_number(value, &option->min);
    } else if (keyword == "max") {
      parse_number(value, &option->max);
    } else if (keyword == "var") {
      option->choices.push_back(value);
    }
  }
  // The line needs both a known type and a non-empty name. For "option name type spin", the name
  // phrase stops at once at "type" and comes out empty.
  return typed && !option->name.empty();
}

bool parse_id_line(const std::string& line, std::string* key, std::string* text) {
  const std::vector<std::string> words = words_of(line);
  if (words.size() < 2 || words[0] != "id") return false;
  *key = words[1];
  size_t i = 2;
  *text = phrase(words, &i, [](const std::string&) { return false; });
  return true;
}

bool parse_best_move(const std::string& line, BestMove* best) {
  const std::vector<std::string> words = words_of(line);
  if (words.empty()) return false;
  *best = BestMove{};
  // "nobestmove", "(none)" and "0000" all give kind NONE with an empty move.
  if (words[0] == "nobestmove") return true;
  if (words[0] != "bestmove" || words.size() < 2) return false;
  if (words[1] == "(none)" || words[1] == "0000") return true;
  best->kind = BestMove::Kind::MOVE;
  best->move = words[1];
  // Only "resign" and "ponder" are looked for among the later words, and any others are passed
  // over. RESIGN keeps the move. A "ponder" at the very end with no word after it is ignored.
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i] == "resign") best->kind = BestMove::Kind::RESIGN;
    if (words[i] == "ponder" && i + 1 < words.size()) best->ponder = words[i + 1];
  }
  return true;
}

bool parse_info_line(const std::string& line, SearchInfo* info) {
  const std::vector<std::string> words = words_of(line);
  if (words.empty() || words[0] != "info") return false;
  *info = SearchInfo{};
  // A keyword takes its number only when the number parses. Otherwise i is not advanced, and the
  // number's word is examined as a keyword on the next pass and matches nothing.
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    long long number = 0;
    const bool has_next = i + 1 < words.size();
    // "string" anywhere rejects the whole line, even when a depth was already read before it.
    if (word == "string") return false;  // free text to the line's end
    if (word == "depth" && has_next && parse_number(words[i + 1], &number)) {
      info->depth = static_cast<int>(number);
      ++i;
    } else if (word == "nodes" && has_next && parse_number(words[i + 1], &number)) {
      info->nodes = number;
      ++i;
    } else if (word == "multipv" && has_next && parse_number(words[i + 1], &number)) {
      // A rank outside 1..1000 is stored as 0, the same as no rank.
      info->multipv = number > 0 && number <= MAX_REPORTED_LINES ? static_cast<int>(number) : 0;
      ++i;
    } else if (word == "score" && has_next) {
      size_t at = i + 1;
      // The unit is optional, so UCCI's bare "score 35" is read too. When no number follows, i
      // stays on "score" and the unit word is skipped on the next pass.
      if (words[at] == "cp" || words[at] == "mate") {
        info->mate = words[at] == "mate";
        ++at;
      }
      if (at < words.size() && parse_number(words[at], &number)) {
        info->has_score = true;
        info->score = static_cast<int>(number);
        i = at;
      }
    } else if (word == "pv") {
      // Every remaining word becomes a move, keywords included. For "info depth 12 score cp 35 pv
      // h2e2 h9g7" the result is depth 12, score 35, not mate, and pv {h2e2, h9g7}.
      info->pv.assign(words.begin() + static_cast<long>(i) + 1, words.end());
      break;
    }
  }
  // A report of only nodes, or one with an explicit depth 0 and no pv, is refused.
  return info->depth > 0 || !info->pv.empty();
}
