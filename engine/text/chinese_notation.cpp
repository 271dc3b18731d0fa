/*
 * Turns a Chinese move text into four notation signs and hands them to read_notation_signs, which
 * finds the squares on the board. Each code point is folded to its simplified glyph and then read
 * on its own: digits directly, other glyphs through the GLYPHS table. The meaning of a sign
 * therefore does not depend on its place; read_notation_signs judges which signs may stand where.
 */
#include "engine/text/chinese_notation.h"

#include "engine/text/text_encoding.h"

namespace {

struct Glyph {
  char32_t glyph;
  SignMeaning meaning;
};

// The simplified glyphs; traditional and variant ones are folded to these first.
constexpr Glyph GLYPHS[] = {
    {U'帅', {NotationSign::PIECE, KING}},     {U'将', {NotationSign::PIECE, KING}},
    {U'车', {NotationSign::PIECE, ROOK}},     {U'马', {NotationSign::PIECE, KNIGHT}},
    {U'炮', {NotationSign::PIECE, CANNON}},   {U'仕', {NotationSign::PIECE, ADVISOR}},
    {U'士', {NotationSign::PIECE, ADVISOR}},  {U'相', {NotationSign::PIECE, ELEPHANT}},
    {U'象', {NotationSign::PIECE, ELEPHANT}}, {U'兵', {NotationSign::PIECE, PAWN}},
    {U'卒', {NotationSign::PIECE, PAWN}},     {U'前', {NotationSign::FRONT, 0}},
    {U'后', {NotationSign::REAR, 0}},         {U'中', {NotationSign::MIDDLE, 0}},
    {U'进', {NotationSign::ADVANCE, 0}},      {U'退', {NotationSign::RETREAT, 0}},
    {U'平', {NotationSign::TRAVERSE, 0}},     {U'一', {NotationSign::NUMBER, 1}},
    {U'二', {NotationSign::NUMBER, 2}},       {U'三', {NotationSign::NUMBER, 3}},
    {U'四', {NotationSign::NUMBER, 4}},       {U'五', {NotationSign::NUMBER, 5}},
    {U'六', {NotationSign::NUMBER, 6}},       {U'七', {NotationSign::NUMBER, 7}},
    {U'八', {NotationSign::NUMBER, 8}},       {U'九', {NotationSign::NUMBER, 9}},
};

SignMeaning meaning_of(char32_t c) {
  c = fold_notation_glyph(c);
  // ASCII digits: '7' gives 7.
  if (c >= U'1' && c <= U'9') return {NotationSign::NUMBER, static_cast<int>(c - U'0')};
  // Full-width digits: '７' - '１' + 1 gives 7.
  if (c >= U'１' && c <= U'９') return {NotationSign::NUMBER, static_cast<int>(c - U'１') + 1};
  for (const Glyph& glyph : GLYPHS)
    if (glyph.glyph == c) return glyph.meaning;
  // Any other character gives NONE, which makes read_head or has_tail reject the text.
  return {};
}

}  // namespace

NotationReading read_chinese_move(const int8_t board[BOARD_SQUARES], std::u32string_view text,
                                  int side) {
  // The length counts code points, so a text that is not four characters fails before any sign is
  // read.
  if (text.size() != NOTATION_SIGNS) {
    NotationReading reading;
    reading.failure = "a move in Chinese notation has four characters";
    return reading;
  }
  SignMeaning signs[NOTATION_SIGNS];
  for (int i = 0; i < NOTATION_SIGNS; ++i) signs[i] = meaning_of(text[i]);
  // The side decides how the signs' file numbers map onto board files.
  return read_notation_signs(board, signs, side);
}
