#include "game/notation.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/text/text_encoding.h"

namespace {

// Names by side (Black, Red) and piece code.
constexpr const char* piece_names[2][8] = {
    {"", "将", "车", "马", "炮", "士", "象", "卒"},
    {"", "帅", "车", "马", "炮", "仕", "相", "兵"},
};
constexpr const char* chinese_numerals[10] = {"",   "一", "二", "三", "四",
                                              "五", "六", "七", "八", "九"};
constexpr const char* full_width_digits[10] = {"",   "１", "２", "３", "４",
                                               "５", "６", "７", "８", "９"};
constexpr const char* FRONT = "前";
constexpr const char* REAR = "后";
constexpr const char* ADVANCE = "进";
constexpr const char* RETREAT = "退";
constexpr const char* TRAVERSE = "平";

int side_of(int piece) {
  return piece > 0 ? SIDE_RED : SIDE_BLACK;
}
int file_of(int square) {
  return square / 10;
}
int rank_of(int square) {
  return square % 10;
}

// The side's own number 1-9.
const char* number_text(int side, int n) {
  return side == SIDE_RED ? chinese_numerals[n] : full_width_digits[n];
}

// The side's number of a file: Red counts from file 8, Black from file 0.
const char* file_text(int side, int file) {
  return number_text(side, side == SIDE_RED ? 9 - file : file + 1);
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
std::string tail_text(int piece, int from, int to) {
  const int side = side_of(piece);
  const int kind = std::abs(piece);
  if (rank_of(to) == rank_of(from)) {
    return std::string(TRAVERSE) + file_text(side, file_of(to));
  }
  const bool ahead = (rank_of(to) > rank_of(from)) == (side == SIDE_RED);
  std::string text = ahead ? ADVANCE : RETREAT;
  if (kind == KNIGHT || kind == ADVISOR || kind == ELEPHANT) {
    return text + file_text(side, file_of(to));
  }
  return text + number_text(side, std::abs(rank_of(to) - rank_of(from)));
}

bool valid_square(int square) {
  return square >= 0 && square < BOARD_SQUARES;
}

// --- reading ---

int piece_kind_of(char32_t c) {
  switch (c) {
    case U'帅':
    case U'将':
      return KING;
    case U'车':
      return ROOK;
    case U'马':
      return KNIGHT;
    case U'炮':
      return CANNON;
    case U'仕':
    case U'士':
      return ADVISOR;
    case U'相':
    case U'象':
      return ELEPHANT;
    case U'兵':
    case U'卒':
      return PAWN;
    default:
      return EMPTY;
  }
}

// 1-9 for any of the number characters, else 0.
int number_of(char32_t c) {
  static constexpr char32_t chinese[] = U"一二三四五六七八九";
  for (int n = 0; n < 9; ++n) {
    if (c == chinese[n]) {
      return n + 1;
    }
  }
  if (c >= U'１' && c <= U'９') {
    return static_cast<int>(c - U'１') + 1;
  }
  if (c >= U'1' && c <= U'9') {
    return static_cast<int>(c - U'1') + 1;
  }
  return 0;
}

// Position marks: the index among like pieces on a file, counted from the most advanced, with
// -1 for the rearmost.
constexpr int MARK_NONE = -2;
constexpr int MARK_REAR = -1;
int mark_of(char32_t c) {
  switch (c) {
    case U'前':
      return 0;
    case U'中':
      return 1;
    case U'后':
      return MARK_REAR;
    default:
      return MARK_NONE;
  }
}

int file_of_number(int side, int n) {
  return side == SIDE_RED ? 9 - n : n - 1;
}

// The square of the `index`-th most advanced of `ranks` on `file` (MARK_REAR: the last), or
// NO_SQUARE.
int pick(const std::vector<int>& ranks, int file, int index) {
  if (index == MARK_REAR) {
    index = static_cast<int>(ranks.size()) - 1;
  }
  if (index < 0 || index >= static_cast<int>(ranks.size())) {
    return NO_SQUARE;
  }
  return file * 10 + ranks[index];
}

// The file of a mark or ordinal given with a piece name: the lowest file whose count of the
// piece passes the first test that any file passes.
int marked_file(const GuiBoard& board, int piece, bool ordinal, int mark) {
  std::vector<int> counts(FILES);
  for (int file = 0; file < FILES; ++file) {
    counts[file] = static_cast<int>(ranks_on_file(board, piece, file).size());
  }
  const auto first_file = [&](auto&& test) {
    for (int file = 0; file < FILES; ++file) {
      if (test(counts[file])) {
        return file;
      }
    }
    return -1;
  };
  if (ordinal) {  // 一 二 三 ...: a row of three or more, else a pair
    const int file = first_file([](int n) { return n >= 3; });
    return file >= 0 ? file : first_file([](int n) { return n == 2; });
  }
  if (mark == 1) {  // 中: the middle one of three
    return first_file([](int n) { return n == 3; });
  }
  // 前/后: a pair, else the ends of a longer row
  const int file = first_file([](int n) { return n == 2; });
  return file >= 0 ? file : first_file([](int n) { return n >= 3; });
}

}  // namespace

std::string MoveText(const GuiBoard& board, GuiMove move) {
  const int piece = move.piece;
  if (piece == 0 || std::abs(piece) > PAWN || !valid_square(move.from) || !valid_square(move.to)) {
    return "";
  }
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
  std::string text;
  if (others == 0) {
    text = std::string(piece_names[side][std::abs(piece)]) + file_text(side, file);
  } else if (others == 1) {
    text = ahead == 0 ? FRONT : REAR;
    bool other_pair = false;
    for (int f = 0; f < FILES; ++f) {
      other_pair |= f != file && ranks_on_file(board, piece, f).size() == 2;
    }
    text += std::abs(piece) == PAWN && other_pair ? file_text(side, file)
                                                  : piece_names[side][std::abs(piece)];
  } else {
    text = std::string(chinese_numerals[ahead + 1]) + piece_names[side][std::abs(piece)];
  }
  return text + tail_text(piece, move.from, move.to) + " ";
}

std::string BriefMoveText(GuiMove move) {
  const int piece = move.piece;
  if (piece == 0 || std::abs(piece) > PAWN || !valid_square(move.from) || !valid_square(move.to)) {
    return "";
  }
  const int side = side_of(piece);
  return std::string(piece_names[side][std::abs(piece)]) + file_text(side, file_of(move.from)) +
         tail_text(piece, move.from, move.to) + " ";
}

std::vector<GuiMove> ParseMoveCandidates(const GuiBoard& board, std::string_view text, int side) {
  std::vector<GuiMove> moves;
  std::u32string chars = utf8_to_code_points(text);
  while (!chars.empty() && (chars.back() == U' ' || chars.back() == U'\u3000')) {
    chars.pop_back();
  }
  while (!chars.empty() && (chars.front() == U' ' || chars.front() == U'\u3000')) {
    chars.erase(chars.begin());
  }
  if (chars.size() != 4) {
    return moves;
  }
  for (char32_t& c : chars) {
    c = fold_notation_glyph(c);
  }
  const int sign = side == SIDE_RED ? 1 : -1;

  // Head: the piece and the squares it may move from.
  std::vector<int> from_squares;
  int kind = piece_kind_of(chars[0]);
  if (kind != EMPTY) {
    const int n = number_of(chars[1]);
    if (n == 0) {
      return moves;
    }
    const int file = file_of_number(side, n);
    for (int rank = 0; rank < RANKS; ++rank) {
      if (board.squares[file * 10 + rank] == sign * kind) {
        from_squares.push_back(file * 10 + rank);
      }
    }
  } else {
    const int mark = mark_of(chars[0]);
    const int ordinal = number_of(chars[0]);
    kind = piece_kind_of(chars[1]);
    int from = NO_SQUARE;
    if (mark != MARK_NONE && kind == EMPTY && number_of(chars[1]) != 0) {
      // 前七进一: a mark and the file of a pawn.
      kind = PAWN;
      const int file = file_of_number(side, number_of(chars[1]));
      const std::vector<int> ranks = ranks_on_file(board, sign * kind, file);
      if (ranks.size() >= 2) {
        from = pick(ranks, file, mark);
      }
    } else if (kind != EMPTY && (mark != MARK_NONE || ordinal != 0)) {
      const bool by_ordinal = mark == MARK_NONE;
      const int index = by_ordinal ? ordinal - 1 : mark;
      const int file = marked_file(board, sign * kind, by_ordinal, mark);
      if (file >= 0) {
        from = pick(ranks_on_file(board, sign * kind, file), file, index);
      }
    }
    if (from != NO_SQUARE) {
      from_squares.push_back(from);
    }
  }

  // Tail: direction and target.
  const int target = number_of(chars[3]);
  const bool traverse = chars[2] == U'平';
  if (target == 0 || (!traverse && chars[2] != U'进' && chars[2] != U'退')) {
    return moves;
  }
  const int forward = (chars[2] == U'退' ? -1 : 1) * sign;
  const int target_file = file_of_number(side, target);
  for (int from : from_squares) {
    const int file = file_of(from);
    int to_file = file;
    int to_rank = rank_of(from);
    if (traverse) {
      to_file = target_file;
    } else if (kind == KNIGHT) {
      to_file = target_file;
      to_rank += forward * (std::abs(target_file - file) == 2 ? 1 : 2);
    } else if (kind == ADVISOR) {
      to_file = target_file;
      to_rank += forward;
    } else if (kind == ELEPHANT) {
      to_file = target_file;
      to_rank += forward * 2;
    } else {
      to_rank += forward * target;
    }
    // 平 to the piece's own file names no move at all.
    if (to_rank >= 0 && to_rank < RANKS && to_file * 10 + to_rank != from) {
      const int to = to_file * 10 + to_rank;
      moves.push_back(GuiMove{static_cast<int8_t>(sign * kind), board.squares[to],
                              static_cast<int8_t>(from), static_cast<int8_t>(to)});
    }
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
