#include "game/xqf_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/text/text_encoding.h"

namespace {

constexpr int VERSION_PLAIN = 10;    // 1.0 and below: nothing encrypted, one line of moves
constexpr int VERSION_ROTATED = 12;  // 1.2 and later: the piece table's slots are rotated
constexpr size_t PIECE_TABLE = 0x10;
constexpr int SLOTS = 32;
constexpr size_t RESULT_BYTE = 0x33;
constexpr size_t GAME_TYPE_BYTE = 0x40;
constexpr int OFF_BOARD = 90;     // a slot value from here on: the piece is absent
constexpr uint8_t ABSENT = 0xFF;  // what 1.0 writers put in an absent piece's slot
constexpr int FROM_BIAS = 24;     // stored from-square = square + 24 (+ the key's offset)
constexpr int TO_BIAS = 32;
constexpr uint8_t PLAIN_MORE = 0xF0;  // 1.0: another record follows
constexpr uint8_t ROOT_RESERVED = 0xFF;
constexpr uint8_t HAS_CONTINUATION = 0x80;
constexpr uint8_t HAS_ALTERNATIVE = 0x40;
constexpr uint8_t HAS_COMMENT = 0x20;

// The key stream is the copyright notice of the format's author, ANDed with the key bytes.
constexpr std::array<uint8_t, 32> KEY_TEXT = {
    0x5b, 0x28, 0x43, 0x29, 0x20, 0x43, 0x6f, 0x70, 0x79, 0x72, 0x69, 0x67, 0x68, 0x74, 0x20, 0x4d,
    0x72, 0x2e, 0x20, 0x44, 0x6f, 0x6e, 0x67, 0x20, 0x53, 0x68, 0x69, 0x77, 0x65, 0x69, 0x2e, 0x5d};

// The piece of a slot, by slot number mod 16 (Red's codes; Black's are negative).
constexpr int SLOT_KIND[16] = {ROOK, KNIGHT, ELEPHANT, ADVISOR, KING, ADVISOR, ELEPHANT, KNIGHT,
                               ROOK, CANNON, CANNON,   PAWN,    PAWN, PAWN,    PAWN,     PAWN};

struct Field {
  size_t offset;
  size_t size;
  std::string XqfHeader::*text;
};

constexpr Field FIELDS[] = {
    {0x050, 64, &XqfHeader::title},      {0x0D0, 64, &XqfHeader::event},
    {0x110, 16, &XqfHeader::date},       {0x120, 16, &XqfHeader::site},
    {0x130, 16, &XqfHeader::red},        {0x140, 16, &XqfHeader::black},
    {0x150, 64, &XqfHeader::time_rule},  {0x190, 16, &XqfHeader::red_time},
    {0x1A0, 16, &XqfHeader::black_time}, {0x1D0, 16, &XqfHeader::commentator},
    {0x1E0, 16, &XqfHeader::author},
};

// The offsets a version's key gives; all zero for 1.0.
struct Key {
  uint8_t piece = 0;    // P
  uint8_t from = 0;     // S
  uint8_t to = 0;       // D
  int32_t comment = 0;  // C
  std::array<uint8_t, 32> stream{};
};

uint8_t byte_at(std::string_view bytes, size_t offset) {
  return static_cast<uint8_t>(bytes[offset]);
}

Key key_of(std::string_view header, int version) {
  Key key;
  if (version <= VERSION_PLAIN) return key;
  const auto f = [](unsigned x) { return 54 * x * x + 221; };
  const unsigned h3 = byte_at(header, 3);
  const unsigned h12 = byte_at(header, 12), h13 = byte_at(header, 13);
  const unsigned h14 = byte_at(header, 14), h15 = byte_at(header, 15);
  key.piece = static_cast<uint8_t>(h13 * f(h13));
  key.from = static_cast<uint8_t>(key.piece * f(h14));
  key.to = static_cast<uint8_t>(key.from * f(h15));
  key.comment = static_cast<int32_t>((256 * h12 + h13) % 32000 + 767);
  uint8_t k[4];
  for (int j = 0; j < 4; ++j) {
    k[j] = static_cast<uint8_t>(byte_at(header, 8 + j) | (byte_at(header, 12 + j) & h3));
  }
  for (int i = 0; i < 32; ++i) key.stream[i] = static_cast<uint8_t>(k[i % 4] & KEY_TEXT[i]);
  return key;
}

// Drops a two- or four-byte GBK character that a length cut in two. Lead bytes run from 0x81 to
// 0xFE; 0x80 is the euro sign on its own.
std::string_view whole_characters(std::string_view text) {
  size_t pos = 0, last = 0;
  while (pos < text.size()) {
    last = pos;
    const uint8_t c = static_cast<uint8_t>(text[pos]);
    if (c <= 0x80 || c == 0xFF) {
      pos += 1;
    } else if (pos + 1 < text.size() && text[pos + 1] >= '0' && text[pos + 1] <= '9') {
      pos += 4;  // a GB18030 four-byte sequence
    } else {
      pos += 2;
    }
  }
  return pos > text.size() ? text.substr(0, last) : text;
}

// What the reader drops from the end of a text: writers pad their fields with these.
bool padding(char c) {
  return c == '\n' || c == '\0' || c == ' ';
}

// GBK text of the file as the program keeps it: UTF-8, LF line breaks, nothing trailing.
std::string program_text(std::string_view gbk) {
  std::string text = decode_text(whole_characters(gbk), TextEncoding::GBK);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  while (!text.empty() && padding(text.back())) text.pop_back();
  return text;
}

// The program's text as the file keeps it: GBK with CR LF line breaks.
std::string file_text(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return utf8_to_gbk(crlf);
}

void read_header_strings(std::string_view header, XqfHeader* strings) {
  for (const Field& field : FIELDS) {
    const size_t length = std::min<size_t>(byte_at(header, field.offset), field.size - 1);
    strings->*field.text = program_text(header.substr(field.offset + 1, length));
  }
}

void read_piece_table(std::string_view header, int version, uint8_t piece_key, XqfGame* game) {
  uint8_t slot_value[SLOTS];
  for (int i = 0; i < SLOTS; ++i) {
    uint8_t value = byte_at(header, PIECE_TABLE + i);
    if (version > VERSION_PLAIN) value = static_cast<uint8_t>(value - piece_key);
    const int slot = version >= VERSION_ROTATED ? (i + piece_key + 1) % SLOTS : i;
    slot_value[slot] = value;
  }
  for (int slot = 0; slot < SLOTS; ++slot) {
    const int square = slot_value[slot];
    if (square >= OFF_BOARD) continue;
    if (game->board[square] != 0) {
      game->table_clash = true;
      continue;
    }
    const int kind = SLOT_KIND[slot % 16];
    game->board[square] = static_cast<int8_t>(slot < 16 ? kind : -kind);
  }
}

// The record area, decrypted, read front to back.
class Records {
 public:
  Records(std::string_view bytes, const Key& key, bool plain)
      : plain_(plain), comment_key_(key.comment), from_key_(key.from), to_key_(key.to) {
    area_.assign(bytes.begin() + XQF_HEADER_SIZE, bytes.end());
    if (!plain) {
      for (size_t i = 0; i < area_.size(); ++i) {
        area_[i] = static_cast<char>(static_cast<uint8_t>(area_[i]) - key.stream[i % 32]);
      }
    }
  }

  struct Record {
    int from, to;
    uint8_t flags;  // HAS_CONTINUATION and HAS_ALTERNATIVE, as the version means them
    std::string comment;
  };

  // The next record; false when the file ends inside it (the squares and flags of a record
  // whose comment is cut are still given, in *record, with `whole` false).
  bool Next(Record* record, bool* whole) {
    *whole = false;
    const size_t fixed = 4;
    if (pos_ + fixed > area_.size()) return false;
    const uint8_t* r = reinterpret_cast<const uint8_t*>(area_.data()) + pos_;
    record->from = static_cast<uint8_t>(r[0] - FROM_BIAS - from_key_);
    record->to = static_cast<uint8_t>(r[1] - TO_BIAS - to_key_);
    record->comment.clear();
    bool has_length = true;
    if (plain_) {
      // 1.0 knows continuations only; its 0xF0 is not a set of tree flags.
      record->flags = (r[2] & 0xF0) != 0 ? HAS_CONTINUATION : 0;
    } else {
      record->flags = r[2] & (HAS_CONTINUATION | HAS_ALTERNATIVE);
      has_length = (r[2] & HAS_COMMENT) != 0;
    }
    pos_ += fixed;
    if (!has_length) {
      *whole = true;
      return true;
    }
    if (pos_ + 4 > area_.size()) return true;
    int32_t stored;
    std::memcpy(&stored, area_.data() + pos_, 4);  // little-endian, as the machines we run on
    pos_ += 4;
    const int64_t length = plain_ ? stored : static_cast<int64_t>(stored) - comment_key_;
    if (length > static_cast<int64_t>(area_.size() - pos_)) return true;
    if (length > 0) {
      record->comment = program_text(std::string_view(area_).substr(pos_, length));
      pos_ += static_cast<size_t>(length);
    }
    *whole = true;
    return true;
  }

 private:
  std::string area_;
  size_t pos_ = 0;
  bool plain_;
  int32_t comment_key_;
  uint8_t from_key_;
  uint8_t to_key_;
};

// Reads the tree: depth first, a move's continuation (its sub-tree) before its alternative.
void read_tree(Records& records, XqfGame* game) {
  Records::Record record;
  bool whole = false;
  if (!records.Next(&record, &whole)) {
    game->truncated = true;
    return;
  }
  game->comment = record.comment;
  game->truncated = !whole;
  if (!whole || (record.flags & HAS_CONTINUATION) == 0) return;
  // The positions whose next move is still to come, each as the move it follows (-1: the
  // start); the last is read first.
  std::vector<int> waiting{-1};
  while (!waiting.empty()) {
    const int parent = waiting.back();
    waiting.pop_back();
    const bool got = records.Next(&record, &whole);
    if (!got) {
      game->truncated = true;
      return;
    }
    game->moves.push_back({record.from, record.to, parent, std::move(record.comment)});
    if (!whole) {
      game->truncated = true;
      return;
    }
    const int self = static_cast<int>(game->moves.size()) - 1;
    if ((record.flags & HAS_ALTERNATIVE) != 0) waiting.push_back(parent);
    if ((record.flags & HAS_CONTINUATION) != 0) waiting.push_back(self);
  }
}

// --- writing ---

void put_string(std::string& header, const Field& field, const std::string& text) {
  std::string gbk = utf8_to_gbk(text);
  gbk = std::string(whole_characters(gbk.substr(0, std::min(gbk.size(), field.size - 1))));
  // A cut can end at a space the reader would drop: written as read, a file saved again from
  // what it read is the same file.
  while (!gbk.empty() && padding(gbk.back())) gbk.pop_back();
  header[field.offset] = static_cast<char>(gbk.size());
  std::memcpy(header.data() + field.offset + 1, gbk.data(), gbk.size());
}

void put_record(std::string& bytes, int from, int to, bool more, bool root,
                const std::string& comment) {
  const std::string text = file_text(comment);
  const uint32_t length = static_cast<uint32_t>(text.size());
  bytes += static_cast<char>(from + FROM_BIAS);
  bytes += static_cast<char>(to + TO_BIAS);
  bytes += static_cast<char>(more ? PLAIN_MORE : 0);
  bytes += static_cast<char>(root ? ROOT_RESERVED : 0);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
  bytes += text;
}

}  // namespace

bool is_xqf_file(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == 'X' && bytes[1] == 'Q';
}

bool read_xqf(std::string_view bytes, XqfGame* game, std::string* error) {
  *game = XqfGame{};
  if (!is_xqf_file(bytes)) {
    *error = "不是 XQF 棋谱文件";
    return false;
  }
  if (bytes.size() < XQF_HEADER_SIZE) {
    *error = "XQF 文件不完整：文件头被截断";
    return false;
  }
  const std::string_view header = bytes.substr(0, XQF_HEADER_SIZE);
  game->version = byte_at(header, 2);
  const int result = byte_at(header, RESULT_BYTE);
  game->result = result <= 3 ? static_cast<XqfResult>(result) : XqfResult::UNKNOWN;
  game->game_type = byte_at(header, GAME_TYPE_BYTE);
  read_header_strings(header, &game->header);
  const Key key = key_of(header, game->version);
  read_piece_table(header, game->version, key.piece, game);
  Records records(bytes, key, game->version <= VERSION_PLAIN);
  read_tree(records, game);
  return true;
}

bool write_xqf(const XqfGame& game, std::string* bytes, std::string* error) {
  std::string header(XQF_HEADER_SIZE, '\0');
  header[0] = 'X';
  header[1] = 'Q';
  header[2] = static_cast<char>(VERSION_PLAIN);
  uint8_t slot_value[SLOTS];
  std::memset(slot_value, ABSENT, sizeof slot_value);
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    const int piece = game.board[square];
    if (piece == 0) continue;
    const int first = piece > 0 ? 0 : 16;
    int slot = first;
    while (slot < first + 16 &&
           (SLOT_KIND[slot - first] != std::abs(piece) || slot_value[slot] != ABSENT)) {
      ++slot;
    }
    if (slot == first + 16) {
      *error = "局面中某种棋子多于一方所有，无法写成 XQF 文件";
      return false;
    }
    slot_value[slot] = static_cast<uint8_t>(square);
  }
  std::memcpy(header.data() + PIECE_TABLE, slot_value, SLOTS);
  header[RESULT_BYTE] = static_cast<char>(game.result);
  header[GAME_TYPE_BYTE] = static_cast<char>(game.game_type);
  for (const Field& field : FIELDS) put_string(header, field, game.header.*field.text);

  std::vector<const XqfMove*> line;
  for (int parent = -1;;) {
    const auto next = std::find_if(game.moves.begin(), game.moves.end(),
                                   [&](const XqfMove& m) { return m.parent == parent; });
    if (next == game.moves.end()) break;
    line.push_back(&*next);
    parent = static_cast<int>(next - game.moves.begin());
  }
  *bytes = std::move(header);
  put_record(*bytes, 0, 0, !line.empty(), true, game.comment);
  for (size_t i = 0; i < line.size(); ++i) {
    put_record(*bytes, line[i]->from, line[i]->to, i + 1 < line.size(), false, line[i]->comment);
  }
  return true;
}
