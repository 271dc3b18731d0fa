#pragma once
// XQF game files, the binary format of a long-popular Windows viewer, as bytes: a header of
// 1024 bytes (signature "XQ", version, key bytes, the piece table of the start position, the
// result, the game type and GBK strings such as the players' names), then the records of the
// moves. Version 1.0 is plain and holds one line of moves; versions 1.1 and later encrypt the
// piece table and the records with a key drawn from the header and hold a whole tree of moves:
// each record says whether a continuation (the next move) and an alternative (another move in
// its place) follow, written depth first, a move's continuation before its alternative.
//
// This layer reads and writes the bytes only; whether the moves are legal is the loader's
// question (xqf_file.h). Texts are UTF-8 with LF line breaks inside the program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board/types.h"

// The header's strings.
struct XqfHeader {
  std::string title;
  std::string event;
  std::string date;
  std::string site;
  std::string red;
  std::string black;
  std::string time_rule;
  std::string red_time;
  std::string black_time;
  std::string commentator;
  std::string author;
};

// The header's result byte.
enum class XqfResult { UNKNOWN = 0, RED_WINS = 1, BLACK_WINS = 2, DRAW = 3 };

// One move record of the tree.
struct XqfMove {
  int from;  // the squares as decoded: 90 or more when the record is corrupt
  int to;
  int parent;           // the index of the move it is played after; -1: the start position
  std::string comment;  // the comment after the move
};

struct XqfGame {
  int version = 10;   // 10 for 1.0, 11 for 1.1, ... 18 for 1.8
  int game_type = 0;  // 0 full game, 1 opening, 2 middle game, 3 endgame or composed position
  XqfResult result = XqfResult::UNKNOWN;
  XqfHeader header;
  int8_t board[BOARD_SQUARES] = {};  // the start position from the piece table
  bool table_clash = false;          // two pieces of the table stood on one square
  std::string comment;               // the comment before the first move
  // Every move in file order. The moves after one position are in the order the file gives
  // them, the continuation first: the main line is the chain of first moves from the start.
  std::vector<XqfMove> moves;
  bool truncated = false;  // the file ends inside the tree: the moves up to the cut are kept
};

// The size of the header; records start here.
constexpr size_t XQF_HEADER_SIZE = 0x400;

// True when the bytes carry XQF's signature.
bool is_xqf_file(std::string_view bytes);

// Reads an XQF file of any version. False with *error (Chinese, for the user) when the bytes
// are not an XQF file or its header is cut; a file cut inside its moves is read up to the cut
// and marked truncated. A header string longer than its field is cut to the field.
bool read_xqf(std::string_view bytes, XqfGame* game, std::string* error);

// The bytes of a version 1.0 file of the game's main line (1.0 holds no variations), its
// comments and header. Strings are cut to their fields at a character boundary. False with
// *error when the start position does not fit the piece table (more pieces of a kind than a
// side has).
bool write_xqf(const XqfGame& game, std::string* bytes, std::string* error);
