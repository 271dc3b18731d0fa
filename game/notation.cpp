#include "game/notation.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/board/fen.h"
#include "engine/text/chinese_notation.h"
#include "engine/text/text_encoding.h"
#include "engine/text/wxf_notation.h"

namespace {

// The signs a notation writes moves with.
struct Signs {
  const char* names[2][8];     // by side (Black, Red) and piece code
  const char* numbers[2][10];  // by side: files and distances 1-9
  const char* ordinals[10];    // the place in a row of three or more, from the front
  const char* front;           // of two like pieces on one file
  const char* rear;
  const char* advance;
  const char* retreat;
  const char* traverse;
};

constexpr Signs CHINESE_SIGNS = {
    {{"", "将", "车", "马", "炮", "士", "象", "卒"},
     {"", "帅", "车", "马", "炮", "仕", "相", "兵"}},
    {{"", "１", "２", "３", "４", "５", "６", "７", "８", "９"},
     {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"}},
    {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
    "前",
    "后",
    "进",
    "退",
    "平",
};

constexpr Signs WXF_SIGNS = {
    {{"", "K", "R", "H", "C", "A", "E", "P"}, {"", "K", "R", "H", "C", "A", "E", "P"}},
    {{"", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
     {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    "+",
    "-",
    "+",
    "-",
    ".",
};

const Signs& signs_of(Notation notation) {
  return notation == Notation::WXF ? WXF_SIGNS : CHINESE_SIGNS;
}

int side_of(int piece) {
  return piece > 0 ? SIDE_RED : SIDE_BLACK;
}
int file_of(int square) {
  return square / 10;
}
int rank_of(int square) {
  return square % 10;
}

// The side's number of a file: Red counts from file 8, Black from file 0.
const char* file_text(const Signs& signs, int side, int file) {
  return signs.numbers[side][side == SIDE_RED ? 9 - file : file + 1];
}

// Ranks holding `piece` on `file`, the most advanced first (higher ranks for Red).
std::vector<int> ranks_on_file(const GuiBoard& board, int piece, int file) {
  std::vector<int> ranks;
  for (int rank = 0; rank < RANKS; ++rank) {
    if (board.squares[file * 10 + rank] == piece) {
      ranks.push_back(rank);
    }
  }
  if (piece > 0) {
    std::reverse(ranks.begin(), ranks.end());
  }
  return ranks;
}

// Direction and target, shared by MoveText and BriefMoveText.
std::string tail_text(const Signs& signs, int piece, int from, int to) {
  const int side = side_of(piece);
  const int kind = std::abs(piece);
  if (rank_of(to) == rank_of(from)) {
    return std::string(signs.traverse) + file_text(signs, side, file_of(to));
  }
  const bool ahead = (rank_of(to) > rank_of(from)) == (side == SIDE_RED);
  std::string text = ahead ? signs.advance : signs.retreat;
  if (kind == KNIGHT || kind == ADVISOR || kind == ELEPHANT) {
    return text + file_text(signs, side, file_of(to));
  }
  return text + signs.numbers[side][std::abs(rank_of(to) - rank_of(from))];
}

// Whether a piece of `kind` could go from `from` to `to` on an empty board: an ICCS text names
// any two squares, and a move no piece of its kind makes has no Chinese or WXF text.
bool fits_piece(int kind, int from, int to) {
  const int files = std::abs(file_of(to) - file_of(from));
  const int ranks = std::abs(rank_of(to) - rank_of(from));
  switch (kind) {
    case KNIGHT:
      return (files == 1 && ranks == 2) || (files == 2 && ranks == 1);
    case ADVISOR:
      return files == 1 && ranks == 1;
    case ELEPHANT:
      return files == 2 && ranks == 2;
    default:
      return (files == 0) != (ranks == 0);
  }
}

bool valid_move(GuiMove move) {
  const auto on_board = [](int square) { return square >= 0 && square < BOARD_SQUARES; };
  return move.piece != 0 && std::abs(move.piece) <= PAWN && on_board(move.from) &&
         on_board(move.to);
}

// H2-E2: the squares' file letters and ranks.
std::string iccs_text(GuiMove move) {
  std::string text = "A0-A0 ";
  text[0] = static_cast<char>('A' + file_of(move.from));
  text[1] = static_cast<char>('0' + rank_of(move.from));
  text[3] = static_cast<char>('A' + file_of(move.to));
  text[4] = static_cast<char>('0' + rank_of(move.to));
  return text;
}

std::string marked_text(const Signs& signs, const GuiBoard& board, GuiMove move) {
  const int piece = move.piece;
  const int side = side_of(piece);
  const int file = file_of(move.from);
  const std::vector<int> ranks = ranks_on_file(board, piece, file);
  int ahead = 0;
  int others = 0;
  for (int rank : ranks) {
    if (rank == rank_of(move.from)) {
      continue;
    }
    ++others;
    ahead += (rank > rank_of(move.from)) == (side == SIDE_RED);
  }
  const char* name = signs.names[side][std::abs(piece)];
  std::string text;
  if (others == 0) {
    text = std::string(name) + file_text(signs, side, file);
  } else if (others == 1) {
    text = ahead == 0 ? signs.front : signs.rear;
    bool other_pair = false;
    for (int f = 0; f < FILES; ++f) {
      other_pair |= f != file && ranks_on_file(board, piece, f).size() == 2;
    }
    text += std::abs(piece) == PAWN && other_pair ? file_text(signs, side, file) : name;
  } else {
    text = std::string(signs.ordinals[ahead + 1]) + name;
  }
  return text + tail_text(signs, piece, move.from, move.to) + " ";
}

}  // namespace

const char* notation_name(Notation notation) {
  switch (notation) {
    case Notation::WXF:
      return "WXF";
    case Notation::ICCS:
      return "ICCS";
    case Notation::CHINESE:
      break;
  }
  return "Chinese";
}

std::optional<Notation> notation_of_name(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (Notation notation : {Notation::CHINESE, Notation::WXF, Notation::ICCS}) {
    std::string known = notation_name(notation);
    for (char& c : known) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == known) return notation;
  }
  return std::nullopt;
}

std::string MoveText(const GuiBoard& board, GuiMove move, Notation notation) {
  if (!valid_move(move)) {
    return "";
  }
  if (notation == Notation::ICCS) {
    return iccs_text(move);
  }
  return marked_text(signs_of(notation), board, move);
}

std::string BriefMoveText(GuiMove move, Notation notation) {
  if (!valid_move(move)) {
    return "";
  }
  if (notation == Notation::ICCS) {
    return iccs_text(move);
  }
  const Signs& signs = signs_of(notation);
  const int side = side_of(move.piece);
  return std::string(signs.names[side][std::abs(move.piece)]) +
         file_text(signs, side, file_of(move.from)) +
         tail_text(signs, move.piece, move.from, move.to) + " ";
}

Notation notation_of_text(std::string_view text) {
  int from = 0, to = 0;
  if (iccs_squares(text, &from, &to)) return Notation::ICCS;
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii && !text.empty() ? Notation::WXF : Notation::CHINESE;
}

std::vector<GuiMove> ParseMoveCandidates(const GuiBoard& board, std::string_view text, int side) {
  std::u32string chars = utf8_to_code_points(text);
  const auto is_space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
  while (!chars.empty() && is_space(chars.back())) {
    chars.pop_back();
  }
  const auto first = std::find_if_not(chars.begin(), chars.end(), is_space);
  chars.erase(chars.begin(), first);
  std::string trimmed;
  for (char32_t c : chars) {
    append_utf8(trimmed, c);
  }

  std::vector<GuiMove> moves;
  const auto add = [&](int from, int to) {
    moves.push_back(GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                            static_cast<int8_t>(to)});
  };
  NotationReading reading;
  switch (notation_of_text(trimmed)) {
    case Notation::ICCS: {
      int from = 0, to = 0;
      iccs_squares(trimmed, &from, &to);
      const int piece = board.squares[from];
      const bool own = side == SIDE_RED ? piece > 0 : piece < 0;
      if (own && fits_piece(std::abs(piece), from, to)) add(from, to);
      return moves;
    }
    case Notation::WXF:
      reading = read_wxf_move(board.squares, trimmed, side);
      break;
    case Notation::CHINESE:
      reading = read_chinese_move(board.squares, chars, side);
      break;
  }
  for (int i = 0; i < reading.count; ++i) {
    add(reading.moves[i].from, reading.moves[i].to);
  }
  return moves;
}

std::optional<GuiMove> ParseMoveText(const GuiBoard& board, std::string_view text, int side) {
  const std::vector<GuiMove> moves = ParseMoveCandidates(board, text, side);
  if (moves.empty()) {
    return std::nullopt;
  }
  return moves.front();
}
