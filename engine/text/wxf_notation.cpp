/*
 * Reads a four-character WXF move into the notation signs that read_notation_signs resolves
 * against a board; is_wxf_move_text runs the same sign reading alone. read_signs takes a piece
 * letter, a front or rear mark, or a file digit for each of the first two characters, a direction
 * for the third and a digit for the fourth, then leaves the judgement of the combination to
 * has_move_form.
 */
#include "engine/text/wxf_notation.h"

#include <utility>

namespace {

int piece_of_letter(char letter) {
  switch (letter) {
    case 'K':
    case 'k':
      return KING;
    case 'A':
    case 'a':
      return ADVISOR;
    case 'E':
    case 'e':
    case 'B':
    case 'b':
      return ELEPHANT;
    case 'H':
    case 'h':
    case 'N':
    case 'n':
      return KNIGHT;
    case 'R':
    case 'r':
      return ROOK;
    case 'C':
    case 'c':
      return CANNON;
    case 'P':
    case 'p':
      return PAWN;
  }
  // 0 means no piece letter: head_sign then tries the marks and digits.
  return 0;
}

SignMeaning number_sign(char c) {
  if (c >= '1' && c <= '9') return {NotationSign::NUMBER, c - '0'};
  return {};
}

// The four signs of a WXF text; false when the text is not of that form.
bool read_signs(std::string_view text, SignMeaning signs[NOTATION_SIGNS]) {
  if (text.size() != NOTATION_SIGNS) return false;
  const auto head_sign = [](char c) -> SignMeaning {
    if (const int kind = piece_of_letter(c)) return {NotationSign::PIECE, kind};
    if (c == '+') return {NotationSign::FRONT, 0};
    if (c == '-') return {NotationSign::REAR, 0};
    return number_sign(c);
  };
  signs[0] = head_sign(text[0]);
  signs[1] = head_sign(text[1]);
  // R+ and R- put the mark after the letter.
  if (signs[0].sign == NotationSign::PIECE &&
      (signs[1].sign == NotationSign::FRONT || signs[1].sign == NotationSign::REAR)) {
    // After the swap R+.1 holds the same signs in the same order as +R.1.
    std::swap(signs[0], signs[1]);
  }
  // The third character has to be a direction; anything else fails at once, before the fourth is
  // read.
  switch (text[2]) {
    case '+':
      signs[2] = {NotationSign::ADVANCE, 0};
      break;
    case '-':
      signs[2] = {NotationSign::RETREAT, 0};
      break;
    case '.':
    case '=':
      signs[2] = {NotationSign::TRAVERSE, 0};
      break;
    default:
      return false;
  }
  signs[3] = number_sign(text[3]);
  return has_move_form(signs);
}

}  // namespace

NotationReading read_wxf_move(const int8_t board[BOARD_SQUARES], std::string_view text, int side) {
  SignMeaning signs[NOTATION_SIGNS];
  if (!read_signs(text, signs)) {
    NotationReading reading;
    reading.failure = "not a move in WXF notation";
    return reading;
  }
  return read_notation_signs(board, signs, side);
}

bool is_wxf_move_text(std::string_view text) {
  SignMeaning signs[NOTATION_SIGNS];
  return read_signs(text, signs);
}
