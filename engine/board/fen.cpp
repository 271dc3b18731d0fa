/*
 * Converts between FEN text and the engine's signed board plus side, and between move words and
 * ICCS coordinate text. A square is numbered file * 10 + rank, so a0 is 0 and i9 is 89, and every
 * function here uses that numbering. parse_fen fills the board row by row from rank 9 down, and
 * format_fen walks the same order back. iccs_move builds a move word only after iccs_squares has
 * checked the text. Red pieces carry positive codes and Black pieces negative ones.
 */
#include "engine/board/fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Either case maps to one kind, and N/H and B/E are aliases. Any other letter gives EMPTY, which
// parse_fen reports as an unknown letter.
int piece_of_letter(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'K':
      return KING;
    case 'R':
      return ROOK;
    case 'N':
    case 'H':
      return KNIGHT;
    case 'C':
      return CANNON;
    case 'A':
      return ADVISOR;
    case 'B':
    case 'E':
      return ELEPHANT;
    case 'P':
      return PAWN;
  }
  return EMPTY;
}

// Indexed by kind, so the writer spells the elephant B and the knight N, never E or H.
constexpr char red_letters[8] = {'?', 'K', 'R', 'N', 'C', 'A', 'B', 'P'};

}  // namespace

const char* parse_fen(const std::string& text, FenPosition* position) {
  // The board is cleared first, so squares skipped by digits stay empty.
  std::memset(position->board, 0, sizeof position->board);
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at == text.size()) return "empty FEN";

  int rank = RANKS - 1, file = 0;
  for (; at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])); ++at) {
    const char c = text[at];
    if (c == '/') {
      // A slash closes a row only when the row held exactly 9 files; "4k4" gives 4 + 1 + 4 = 9.
      if (file != FILES) return "a FEN row does not hold 9 files";
      if (--rank < 0) return "the FEN board has more than 10 rows";
      file = 0;
    } else if (c >= '1' && c <= '9') {
      file += c - '0';
      if (file > FILES) return "a FEN row holds more than 9 files";
    } else {
      const int kind = piece_of_letter(c);
      if (kind == EMPTY) return "the FEN board holds an unknown letter";
      // The file is checked before the write, so the square index cannot run past file i.
      if (file >= FILES) return "a FEN row holds more than 9 files";
      const int code = std::isupper(static_cast<unsigned char>(c)) ? kind : -kind;
      // For example, a black rook at file c on the top row goes to square 2 * 10 + 9 = 29 with
      // code -ROOK.
      position->board[file * 10 + rank] = static_cast<int8_t>(code);
      ++file;
    }
  }
  // Ending at rank 0 means exactly ten rows were read, and the last row must also be full.
  if (rank != 0) return "the FEN board has fewer than 10 rows";
  if (file != FILES) return "a FEN row does not hold 9 files";

  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at == text.size()) return "the FEN has no side to move";
  const char side = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
  if (side == 'w' || side == 'r') {
    position->side = SIDE_RED;
  } else if (side == 'b') {
    position->side = SIDE_BLACK;
  } else {
    return "the FEN side to move is not w, r or b";
  }
  // The side must be a single character followed by whitespace or the end, so "wb" is refused;
  // nothing after it is read.
  ++at;
  if (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
    return "the FEN side to move is not w, r or b";
  return nullptr;
}

std::string format_fen(const int8_t board[BOARD_SQUARES], int side) {
  std::string fen;
  for (int rank = RANKS - 1; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < FILES; ++file) {
      const int code = board[file * 10 + rank];
      if (code == 0) {
        ++empty;
        continue;
      }
      // A run of empties is flushed as one digit before the next piece; a run never exceeds 9.
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const int kind = code < 0 ? -code : code;
      // A code whose kind has no letter is written as '?'.
      const char letter = kind <= PAWN ? red_letters[kind] : '?';
      fen += code > 0 ? letter : static_cast<char>(std::tolower(letter));
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += side == SIDE_RED ? " w - - 0 1" : " b - - 0 1";
  return fen;
}

std::string move_to_iccs(Move move) {
  const int from = move_from(move), to = move_to(move);
  std::string text(4, ' ');
  // The file is from / 10 and the rank is from % 10; square 72 becomes "h2".
  text[0] = static_cast<char>('a' + from / 10);
  text[1] = static_cast<char>('0' + from % 10);
  text[2] = static_cast<char>('a' + to / 10);
  text[3] = static_cast<char>('0' + to % 10);
  return text;
}

Move iccs_move(const Position* pos, int side, const std::string& text) {
  int from = 0, to = 0;
  if (!iccs_squares(text, &from, &to)) return NO_MOVE;
  const int piece = pos->board[from];
  // The piece must have the mover's sign, positive for Red.
  if (piece == 0 || (piece > 0) != (side == SIDE_RED)) return NO_MOVE;
  // The victim kind is 0 when the to-square is empty.
  return make_move_word(from, to, std::abs(piece), std::abs(pos->board[to]));
}

bool iccs_squares(std::string_view text, int* from, int* to) {
  // h2e2, or h2-e2 with one separator between the squares.
  const size_t second = text.size() == 5 ? 3 : 2;
  if (text.size() != 4 && text.size() != 5) return false;
  if (text.size() == 5 && std::isalnum(static_cast<unsigned char>(text[2]))) return false;
  const char f1 = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  const char f2 = static_cast<char>(std::tolower(static_cast<unsigned char>(text[second])));
  const char r1 = text[1], r2 = text[second + 1];
  if (f1 < 'a' || f1 > 'i' || f2 < 'a' || f2 > 'i') return false;
  if (r1 < '0' || r1 > '9' || r2 < '0' || r2 > '9') return false;
  *from = (f1 - 'a') * 10 + (r1 - '0');
  *to = (f2 - 'a') * 10 + (r2 - '0');
  return true;
}
