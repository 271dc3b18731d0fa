#include "engine/book/pgn_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/keys.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/start_position.h"
#include "engine/book/book_file.h"
#include "engine/search/log.h"
#include "engine/text/chinese_notation.h"
#include "engine/text/text_encoding.h"
#include "engine/text/wxf_notation.h"

namespace {

constexpr size_t BLOCK_BYTES = 256 * 1024;
constexpr int RUNAWAY_LINES = 100;

}  // namespace

// The collection's bytes, read a block at a time and handed out as UTF-8 lines. Blocks end at
// a line feed, which is never part of a multi-byte character in UTF-8, GBK or Big5.
struct PgnInput {
  FILE* file = nullptr;
  std::string pending;  // bytes read but not yet decoded
  std::string decoded;  // the current block as UTF-8
  size_t decoded_pos = 0;
  bool at_start = true;  // nothing handed out yet (a byte-order mark may follow)
  bool at_end = false;
  bool encoding_known = false;
  TextEncoding encoding = TextEncoding::UTF8;

  // Decodes one block of the collection to UTF-8. The encoding is guessed from the first block
  // that is not plain ASCII (plain ASCII reads the same in all of them) and kept for the rest.
  std::string decode(std::string_view raw) {
    if (encoding_known) return decode_text(raw, encoding);
    const bool ascii = std::all_of(raw.begin(), raw.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return std::string(raw);
    encoding_known = true;
    return decode_game_file(raw, &encoding);
  }

  bool refill() {
    size_t cut = std::string::npos;
    while (!at_end) {
      cut = pending.rfind('\n');
      if (cut != std::string::npos || pending.size() >= BLOCK_BYTES) break;
      const size_t old = pending.size();
      pending.resize(old + BLOCK_BYTES);
      const size_t got = std::fread(pending.data() + old, 1, BLOCK_BYTES, file);
      pending.resize(old + got);
      if (got < BLOCK_BYTES) at_end = true;
    }
    if (pending.empty()) return false;
    cut = pending.rfind('\n');
    const size_t length = at_end || cut == std::string::npos ? pending.size() : cut + 1;
    std::string_view raw(pending.data(), length);
    if (at_start && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
    at_start = false;
    decoded = decode(raw);
    decoded_pos = 0;
    pending.erase(0, length);
    return true;
  }

  // The next line without its line feed, carriage returns turned into spaces.
  bool next_line(std::string* line) {
    if (decoded_pos >= decoded.size() && !refill()) return false;
    size_t end = decoded.find('\n', decoded_pos);
    if (end == std::string::npos) end = decoded.size();
    line->assign(decoded, decoded_pos, end - decoded_pos);
    decoded_pos = end + 1;
    for (char& c : *line)
      if (c == '\r') c = ' ';
    return true;
  }
};

PgnReader::PgnReader() : pos(new Position()) {}
PgnReader::~PgnReader() = default;

namespace {

// ---- Characters -------------------------------------------------------------------------

bool is_space(const std::string& text, size_t pos, size_t* width) {
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
    *width = 1;
    return true;
  }
  // The ideographic space U+3000 of Chinese text.
  if (c == 0xE3 && text.compare(pos, 3, "\xE3\x80\x80") == 0) {
    *width = 3;
    return true;
  }
  return false;
}

// ---- Moves on the reader's board ----------------------------------------------------------

int mirror_square(int square) {
  return (8 - square / 10) * 10 + square % 10;
}

// Makes the move from `from` to `to` for `side` at ply 0 when it is legal there and returns
// it; otherwise returns 0 and leaves the board as it was.
Move try_move(Position* pos, int side, int from, int to) {
  if (from < 0 || from >= BOARD_SQUARES || to < 0 || to >= BOARD_SQUARES) return NO_MOVE;
  if (to / 10 > 8) return NO_MOVE;
  const int piece = pos->board[from];
  if (piece == 0 || (piece > 0) != (side == SIDE_RED)) return NO_MOVE;
  const int captured = pos->board[to];
  const Move move =
      make_move_word(from, to, piece < 0 ? -piece : piece, captured < 0 ? -captured : captured);
  if (!move_is_pseudo_legal(pos, side, move)) return NO_MOVE;
  make_move(pos, 0, move, side);
  if (move_was_legal(pos, side)) return move;
  unmake_move(pos, 0, move, side);
  return NO_MOVE;
}

// A token's text as code points (at most 64 of them), with the byte offset of each.
struct CodePoints {
  static constexpr int MAX = 64;
  char32_t c[MAX];
  uint16_t offset[MAX + 1];
  int count = 0;
  bool complete = true;  // false when the text had more than MAX code points

  explicit CodePoints(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      if (count == MAX) {
        complete = false;
        break;
      }
      offset[count] = static_cast<uint16_t>(pos);
      c[count++] = next_code_point(text, pos);
    }
    offset[count] = static_cast<uint16_t>(pos);
  }
};

// Makes the first of a text's readings that is legal; returns 0 when none is.
Move first_legal(Position* pos, const NotationReading& reading, int side) {
  for (int i = 0; i < reading.count; ++i)
    if (const Move move = try_move(pos, side, reading.moves[i].from, reading.moves[i].to))
      return move;
  return NO_MOVE;
}

bool is_file_letter(char32_t c) {
  return (c >= U'A' && c <= U'I') || (c >= U'a' && c <= U'i');
}
bool is_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

bool looks_like_coordinates(std::string_view text) {
  return text.size() >= 4 && is_file_letter(static_cast<unsigned char>(text[0])) &&
         is_digit(static_cast<unsigned char>(text[1]));
}

// ---- Tokens --------------------------------------------------------------------------------

// Move numbers and results: 12. 1-0 0-1 1/2-1/2
bool is_number_or_result(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.')) return false;
  return true;
}

// "=" marks an even move, except in WXF's traverse before its target file (C2=5).
bool is_annotation_char(const char32_t* c, int at, int count) {
  if (c[at] == U'=') return at + 1 >= count || !is_digit(c[at + 1]);
  return c[at] == U'?' || c[at] == U'!' || c[at] == U'？' || c[at] == U'！';
}

// A move of ASCII signs, ICCS (H2-E2) or WXF (C2.5), with any annotation after it.
bool is_ascii_move(std::string_view token) {
  while (!token.empty() && std::string_view("?!=").find(token.back()) != std::string_view::npos)
    token.remove_suffix(1);
  int from = 0, to = 0;
  return iccs_squares(token, &from, &to) || is_wxf_move_text(token);
}

// Annotation flags of a run of "?", "!" and "=" (full-width ones too).
int annotation_flags(const char32_t* text, int count) {
  int flags = 0;
  const auto plain = [](char32_t c) { return c == U'？' ? U'?' : c == U'！' ? U'!' : c; };
  for (int i = 0; i < count; ++i) {
    const char32_t c = plain(text[i]);
    const bool doubled = c != U'=' && i + 1 < count && plain(text[i + 1]) == c;
    if (c == U'?') flags |= doubled ? BOOK_BLUNDER : BOOK_MISTAKE;
    if (c == U'!') flags |= doubled ? BOOK_EXCELLENT : BOOK_GOOD;
    if (c == U'=') flags |= BOOK_EVEN;
    if (doubled) ++i;
  }
  return flags;
}

// A move of a token: code points [first, first + count) with the annotation written after it.
struct TokenMove {
  int first;
  int count;
  int flags;
};

// Splits a token into its moves: a Chinese token may hold several moves of four characters
// written together, each followed by its own annotation. Returns the number of moves.
int token_moves(const CodePoints& text, TokenMove* moves, int capacity) {
  int found = 0;
  int pos = 0;
  while (pos < text.count) {
    int end = pos;
    while (end < text.count && !is_annotation_char(text.c, end, text.count)) ++end;
    int note_end = end;
    while (note_end < text.count && is_annotation_char(text.c, note_end, text.count)) ++note_end;
    const int flags = annotation_flags(text.c + end, note_end - end);
    const int length = end - pos;
    if (length > 4 && length % 4 == 0 && text.c[pos] >= 0x80) {
      for (int i = pos; i < end && found < capacity; i += 4) moves[found++] = {i, 4, 0};
      if (found > 0) moves[found - 1].flags = flags;
    } else if (length > 0 && found < capacity) {
      moves[found++] = {pos, length, flags};
    } else if (found > 0) {
      moves[found - 1].flags |= flags;
    }
    pos = note_end;
  }
  return found;
}

bool read_line(PgnReader* reader) {
  if (!reader->input || !reader->input->next_line(&reader->line)) return false;
  ++reader->line_count;
  reader->line_pos = 0;
  reader->in_line = true;
  reader->line_fresh = true;
  return true;
}

void skip_spaces(PgnReader* reader) {
  size_t width = 0;
  while (reader->line_pos < reader->line.size() && is_space(reader->line, reader->line_pos, &width))
    reader->line_pos += width;
}

// Skips a comment {...} or a variation (...) starting at the current position, over as many
// lines as it takes. Variations nest and may hold comments; a comment ends at its closing brace
// whatever it says. A skip that runs over 100 lines is reported and given up there.
void skip_bracketed(PgnReader* reader) {
  const int start_line = reader->line_count;
  std::vector<char> open;  // the closers awaited, innermost last
  for (;;) {
    while (reader->line_pos < reader->line.size()) {
      const char c = reader->line[reader->line_pos++];
      const bool in_comment = !open.empty() && open.back() == '}';
      if (c == '{') {
        open.push_back('}');
      } else if (c == '(' && !in_comment) {
        open.push_back(')');
      } else if (!open.empty() && c == open.back()) {
        open.pop_back();
        if (open.empty()) return;
      }
    }
    if (reader->line_count - start_line >= RUNAWAY_LINES - 1) {
      if (reader->report_errors)
        reader->log.print(LOG_BOOK, "ERROR.  comment spans over 100 lines, starting at line %d\n",
                          start_line);
      ++reader->errors;
      reader->line_pos = 0;
      reader->line_fresh = true;
      return;
    }
    if (!read_line(reader)) {
      reader->in_line = false;
      return;
    }
    reader->line_fresh = false;
  }
}

// The number after "play" in the comment that follows the current token on its line.
int play_percentage(const PgnReader* reader) {
  const std::string& line = reader->line;
  size_t pos = reader->line_pos;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '{') return 0;
  const size_t close = line.find('}', pos);
  if (close == std::string::npos) return 0;
  const size_t play = line.substr(pos, close - pos).find("play");
  if (play == std::string::npos) return 0;
  size_t digit = pos + play + 4;
  while (digit < close && (line[digit] == ' ' || line[digit] == '=' || line[digit] == ':')) ++digit;
  int value = 0;
  while (digit < close && line[digit] >= '0' && line[digit] <= '9' && value < 100)
    value = value * 10 + (line[digit++] - '0');
  return value > 99 ? 99 : value;
}

void read_tag(PgnReader* reader) {
  const std::string& line = reader->line;
  size_t pos = line.find('[') + 1;
  size_t end = pos;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '"' &&
         line[end] != ']')
    ++end;
  reader->tag_name = line.substr(pos, end - pos);
  const size_t open = line.find('"');
  const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  reader->tag_value =
      close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
  reader->token = line;
}

// Keeps the value of a tag the reader uses.
void apply_tag(PgnReader* reader) {
  const std::string& name = reader->tag_name;
  PgnGameInfo& info = reader->info;
  std::string* field = name == "Event"       ? &info.event
                       : name == "Site"      ? &info.site
                       : name == "Round"     ? &info.round
                       : name == "Date"      ? &info.date
                       : name == "RedTeam"   ? &info.red_team
                       : name == "Red"       ? &info.red
                       : name == "BlackTeam" ? &info.black_team
                       : name == "Black"     ? &info.black
                       : name == "Result"    ? &info.result
                                             : nullptr;
  if (field) *field = reader->tag_value;
  if (name == "FEN") reader->fen = reader->tag_value;
}

int result_flag(const std::string& result) {
  if (result == "1-0") return BOOK_RED_WON;
  if (result == "0-1") return BOOK_BLACK_WON;
  if (result == "1/2-1/2") return BOOK_DRAWN;
  return 0;
}

void reset_game_info(PgnReader* reader) {
  reader->info = PgnGameInfo{};
  reader->info.date = "????.??.??";
  reader->info.event = reader->info.site = reader->info.round = reader->info.red_team =
      reader->info.red = reader->info.black_team = reader->info.black = "unknown";
  reader->info.result.clear();
  reader->fen.clear();
}

// Sets the reader's board to the game's start; returns the side to move, or -1 (reported) when
// the game's FEN tag is refused.
int start_game(PgnReader* reader) {
  if (reader->fen.empty()) {
    pgn_set_up(reader, initial_position);
    return SIDE_RED;
  }
  FenPosition position;
  const char* reason = parse_fen(reader->fen, &position);
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) {
    if (reader->report_errors)
      reader->log.print(LOG_BOOK, "ERROR!  line %d: FEN \"%s\" refused: %s\n", reader->line_count,
                        reader->fen.c_str(), reason);
    ++reader->errors;
    return -1;
  }
  pgn_set_up(reader, position.board);
  return position.side;
}

// Passes over the rest of a game's text up to the next tag line, comments and variations
// included, without taking it apart into tokens.
void skip_game_text(PgnReader* reader) {
  for (;;) {
    if (!reader->in_line && !read_line(reader)) return;
    if (reader->line_fresh) {
      size_t pos = 0, width = 0;
      while (pos < reader->line.size() && is_space(reader->line, pos, &width)) pos += width;
      if (pos < reader->line.size() && reader->line[pos] == '[') return;  // the next game
      reader->line_fresh = false;
    }
    const std::string& line = reader->line;
    size_t open = reader->line_pos;
    while (open < line.size() && line[open] != '{' && line[open] != '(') ++open;
    if (open == line.size()) {
      reader->in_line = false;
      continue;
    }
    reader->line_pos = open;
    skip_bracketed(reader);
  }
}

}  // namespace

void pgn_reset(PgnReader* reader, FILE* file) {
  reader->games = 0;
  reader->moves = 0;
  reader->errors = 0;
  reader->deepest_line = 0;
  reader->input.reset();
  if (file) {
    reader->input = std::make_unique<PgnInput>();
    reader->input->file = file;
  }
  reader->line.clear();
  reader->line_pos = 0;
  reader->in_line = false;
  reader->line_fresh = false;
  reader->line_count = 0;
  reader->token.clear();
  reader->percentage = 0;
  reset_game_info(reader);
}

int pgn_next_token(PgnReader* reader, int mode) {
  if (mode == -1) {
    reader->in_line = false;
    return 0;
  }
  if (mode == -2) return reader->line_count;
  for (;;) {
    if (!reader->in_line && !read_line(reader)) return -1;
    if (reader->line_fresh) {
      reader->line_fresh = false;
      skip_spaces(reader);
      if (reader->line_pos < reader->line.size() && reader->line[reader->line_pos] == '[') {
        read_tag(reader);
        apply_tag(reader);
        reader->in_line = false;
        return 1;
      }
    }
    skip_spaces(reader);
    const std::string& line = reader->line;
    if (reader->line_pos >= line.size()) {
      reader->in_line = false;
      continue;
    }
    const char first = line[reader->line_pos];
    if (first == '{' || first == '(') {
      skip_bracketed(reader);
      continue;
    }
    if (first == '}' || first == ')') {  // a stray closer separates like a space
      ++reader->line_pos;
      continue;
    }
    size_t end = reader->line_pos;
    size_t width = 0;
    // A NAG written against its move ("炮二平五$1") is a token of its own.
    while (end < line.size() && !is_space(line, end, &width) && line[end] != '{' &&
           line[end] != '(' && line[end] != '}' && line[end] != ')' &&
           (line[end] != '$' || end == reader->line_pos))
      ++end;
    std::string word = line.substr(reader->line_pos, end - reader->line_pos);
    reader->line_pos = end;
    // A move number written against its move: 1.炮二平五
    const size_t digits = word.find_first_not_of("0123456789");
    if (digits != std::string::npos && digits > 0 && word[digits] == '.') {
      const size_t text = word.find_first_not_of('.', digits);
      if (text != std::string::npos) word.erase(0, text);
    }
    reader->token = std::move(word);
    const unsigned char lead = static_cast<unsigned char>(reader->token[0]);
    reader->percentage = 0;
    if (lead >= 0x80 || reader->token.find('-') != std::string::npos ||
        looks_like_coordinates(reader->token) || is_ascii_move(reader->token))
      reader->percentage = play_percentage(reader);
    return 0;
  }
}

void pgn_set_up(PgnReader* reader, const int8_t board[BOARD_SQUARES]) {
  Position* pos = reader->pos.get();
  std::memcpy(pos->board, board, BOARD_SQUARES);
  pos->reversible_count = 0;
  derive_position(pos);
  reader->mirrored_key = 0;
  for (int s = 0; s < BOARD_SQUARES; ++s)
    if (pos->board[s]) reader->mirrored_key ^= piece_key(pos->board[s], mirror_square(s));
}

Move pgn_parse_move(PgnReader* reader, std::string_view text, int move_number, int side) {
  Position* pos = reader->pos.get();
  const CodePoints chars(text);
  Move move = NO_MOVE;
  int from = 0, to = 0;
  if (chars.count == 4 && chars.c[0] >= 0x80) {
    move = first_legal(pos, read_chinese_move(pos->board, std::u32string_view(chars.c, 4), side),
                       side);
  } else if (iccs_squares(text, &from, &to)) {
    move = try_move(pos, side, from, to);
  } else {
    move = first_legal(pos, read_wxf_move(pos->board, text, side), side);
  }
  if (move == NO_MOVE) {
    if (reader->report_errors)
      reader->log.print(LOG_BOOK, "ERROR!  move %d: %.*s is illegal \n", move_number,
                        static_cast<int>(text.size()), text.data());
    return NO_MOVE;
  }
  // The move is made; follow it on the mirror image.
  from = move_from(move);
  to = move_to(move);
  const int piece = side == SIDE_RED ? move_piece(move) : -move_piece(move);
  const int captured = side == SIDE_RED ? -move_captured(move) : move_captured(move);
  const int mirrored_from = mirror_square(from), mirrored_to = mirror_square(to);
  reader->mirrored_key ^= piece_key(piece, mirrored_from) ^ piece_key(piece, mirrored_to) ^
                          piece_key(captured, mirrored_to);
  if (reader->pass == 0) return move;
  return make_move_word(mirrored_from, mirrored_to, move_piece(move), move_captured(move));
}

int pgn_read_games(PgnReader* reader, FILE* file) {
  reader->input = std::make_unique<PgnInput>();
  reader->input->file = file;
  reader->in_line = false;
  reader->line_fresh = false;
  reader->line_count = 0;
  Position* pos = reader->pos.get();
  int games = 0;
  bool in_tags = false;
  bool skipping = true;  // until the first tag, and after a game's last stored move
  bool storing = false;
  int side = SIDE_RED, first_side = SIDE_RED, plies = 0, result = 0;
  for (;;) {
    const int kind = pgn_next_token(reader, 0);
    if (kind < 0) break;
    if (kind == 1) {
      if (!in_tags) {
        if (reader->cancelled && reader->cancelled()) return games;
        // A new game: forget the last one's tags, keep this first one.
        reset_game_info(reader);
        apply_tag(reader);
        in_tags = true;
      }
      continue;
    }
    if (in_tags) {
      in_tags = false;
      result = result_flag(reader->info.result);
      first_side = start_game(reader);
      skipping = first_side < 0;
      storing = !skipping;
      side = first_side;
      plies = 0;
      if (!skipping) {
        ++games;
        ++reader->games;
      }
    }
    if (skipping) {
      skip_game_text(reader);
      continue;
    }
    if (!storing || plies >= reader->max_plies) {
      skip_game_text(reader);
      continue;
    }
    const std::string& token = reader->token;
    if (std::any_of(token.begin(), token.end(), [](char c) { return c == '$' || c == '*'; }))
      continue;
    const bool ascii_move = is_ascii_move(token);
    if (!ascii_move && is_number_or_result(token)) continue;  // a WXF move may look like one
    const CodePoints chars(token);
    if (std::all_of(chars.c, chars.c + chars.count,
                    [](char32_t c) { return c == U'.' || c == U'…'; }))
      continue;
    // A move symbol standing apart from its move ("炮二平五 !?") belongs to a move already
    // stored: passed over like a NAG.
    if (std::all_of(chars.c, chars.c + chars.count, [](char32_t c) {
          return c == U'!' || c == U'?' || c == U'！' || c == U'？' || c == U'=';
        }))
      continue;
    if (chars.c[0] < 0x80 && !looks_like_coordinates(token) && !ascii_move) {
      skipping = true;  // the game's move text ends at a word that is no move
      continue;
    }
    TokenMove moves[CodePoints::MAX / 4];
    const int count = token_moves(chars, moves, CodePoints::MAX / 4);
    for (int i = 0; i < count && storing && plies < reader->max_plies; ++i) {
      const uint64_t parent = reader->pass == 0 ? pos->hash_key : reader->mirrored_key;
      const int move_number = (plies + (first_side == SIDE_BLACK)) / 2 + 1;
      const std::string_view text = std::string_view(token).substr(
          chars.offset[moves[i].first],
          chars.offset[moves[i].first + moves[i].count] - chars.offset[moves[i].first]);
      const Move move = pgn_parse_move(reader, text, move_number, side);
      if (move == NO_MOVE) {
        ++reader->errors;
        storing = false;
        break;
      }
      ++plies;
      ++reader->moves;
      if (plies > reader->deepest_line) reader->deepest_line = plies;
      const uint64_t child = reader->pass == 0 ? pos->hash_key : reader->mirrored_key;
      if (reader->sink) {
        const PgnBookMove stored{book_key(child, parent, side),
                                 moves[i].flags | result,
                                 side,
                                 i + 1 == count ? reader->percentage : 0,
                                 move,
                                 plies - 1};
        reader->sink(reader->sink_context, stored);
      }
      side ^= 1;
    }
  }
  if (reader->report_errors) reader->log.print(LOG_BOOK, "end-of-file reached\n");
  return games;
}
