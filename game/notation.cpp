#include "game/notation.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/text/chinese_notation.h"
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
  std::u32string chars = utf8_to_code_points(text);
  const auto is_space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
  while (!chars.empty() && is_space(chars.back())) {
    chars.pop_back();
  }
  const auto first = std::find_if_not(chars.begin(), chars.end(), is_space);
  chars.erase(chars.begin(), first);
  const NotationReading reading = read_chinese_move(board.squares, chars, side);
  std::vector<GuiMove> moves;
  for (int i = 0; i < reading.count; ++i) {
    const NotationMove move = reading.moves[i];
    moves.push_back(GuiMove{board.squares[move.from], board.squares[move.to],
                            static_cast<int8_t>(move.from), static_cast<int8_t>(move.to)});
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
