#include "engine/text/notation_reading.h"

#include <algorithm>

namespace {

// What the first two signs say: which piece, and how it is told from like pieces.
struct Head {
  int kind = 0;
  int file_number = 0;                     // the file named (1-9), 0 when none is
  NotationSign mark = NotationSign::NONE;  // FRONT, REAR or MIDDLE
  int ordinal = 0;  // 一 二 三 ... (1 2 3 ...): the place counted from the most advanced
};

bool is_mark(NotationSign sign) {
  return sign == NotationSign::FRONT || sign == NotationSign::REAR || sign == NotationSign::MIDDLE;
}

bool read_head(SignMeaning first, SignMeaning second, Head* head) {
  const bool piece_first = first.sign == NotationSign::PIECE;
  const bool piece_second = second.sign == NotationSign::PIECE;
  const bool number_first = first.sign == NotationSign::NUMBER;
  const bool number_second = second.sign == NotationSign::NUMBER;
  if (piece_first && number_second) {  // 炮二
    head->kind = first.value;
    head->file_number = second.value;
  } else if (is_mark(first.sign) && piece_second) {  // 前车
    head->mark = first.sign;
    head->kind = second.value;
  } else if (is_mark(first.sign) && number_second) {  // 前七: a pawn of the named file
    head->mark = first.sign;
    head->kind = PAWN;
    head->file_number = second.value;
  } else if (number_first && piece_second) {  // 二兵
    head->ordinal = first.value;
    head->kind = second.value;
  } else {
    return false;
  }
  return true;
}

// The board file of a file number: Red counts from file 8, Black from file 0.
int file_of_number(int number, int side) {
  return side == SIDE_RED ? 9 - number : number - 1;
}

// Squares of like pieces, the preferred first.
struct Squares {
  int square[NotationReading::MAX_MOVES];
  int count = 0;
  void add(int s) {
    if (count < NotationReading::MAX_MOVES) square[count++] = s;
  }
};

// The pieces `code` on one file, the most advanced first.
Squares on_file(const int8_t board[BOARD_SQUARES], int code, int file, int side) {
  Squares found;
  for (int step = 0; step < RANKS; ++step) {
    const int rank = side == SIDE_RED ? RANKS - 1 - step : step;
    if (board[file * 10 + rank] == code) found.add(file * 10 + rank);
  }
  return found;
}

// The piece a mark or an ordinal picks among `found` (the most advanced first), or -1.
int marked_square(const Squares& found, NotationSign mark, int ordinal) {
  int index = found.count - 1;  // 后
  if (mark == NotationSign::FRONT) index = 0;
  if (mark == NotationSign::MIDDLE) index = found.count >= 3 ? found.count / 2 : -1;
  if (ordinal != 0) index = ordinal - 1;
  return index >= 0 && index < found.count ? found.square[index] : -1;
}

// The squares the named piece may move from, the preferred first.
Squares sources(const int8_t board[BOARD_SQUARES], int side, const Head& head,
                NotationSign direction) {
  const int code = side == SIDE_RED ? head.kind : -head.kind;
  if (head.mark == NotationSign::NONE && head.ordinal == 0) {
    // 炮二: the most advanced piece on the file first; an advisor or elephant going forward
    // can only be the rear one. The others follow in case the first cannot make the move.
    Squares found = on_file(board, code, file_of_number(head.file_number, side), side);
    if (direction == NotationSign::ADVANCE && (head.kind == ADVISOR || head.kind == ELEPHANT))
      std::reverse(found.square, found.square + found.count);
    return found;
  }
  Squares picked;
  const auto pick = [&](const Squares& found) {
    const int square = marked_square(found, head.mark, head.ordinal);
    if (square >= 0) picked.add(square);
  };
  if (head.file_number != 0) {
    pick(on_file(board, code, file_of_number(head.file_number, side), side));
    return picked;
  }
  // The files holding several like pieces, taken from the mover's left hand. Two files may each
  // hold two pawns; a careful writer then names the file (前七), and a careless one is read
  // both ways.
  Squares files[FILES];
  for (int f = 0; f < FILES; ++f)
    files[f] = on_file(board, code, side == SIDE_RED ? f : 8 - f, side);
  // 前/后 tell a pair apart, 一 二 三 ... and 中 a row of three or more; each also stands for
  // the other kind of group when the board has none of its own.
  const bool pair_mark = head.mark == NotationSign::FRONT || head.mark == NotationSign::REAR;
  for (int round = 0; round < 2 && picked.count == 0; ++round) {
    const bool pairs = pair_mark == (round == 0);
    if (pairs && head.mark == NotationSign::MIDDLE) continue;
    for (const Squares& found : files)
      if (pairs ? found.count == 2 : found.count >= 3) pick(found);
  }
  return picked;
}

// The target of a move of the piece `kind` on `from`, or -1 when it leaves the board or the
// text cannot be a move of that piece.
int target_square(int kind, int from, NotationSign direction, int number, int side) {
  const int file = from / 10, rank = from % 10;
  const int named_file = file_of_number(number, side);
  const int ahead = side == SIDE_RED ? 1 : -1;
  const int sign = direction == NotationSign::ADVANCE ? ahead : -ahead;
  int to_file = file, to_rank = rank;
  if (direction == NotationSign::TRAVERSE) {
    if (kind == KNIGHT || kind == ADVISOR || kind == ELEPHANT) return -1;
    to_file = named_file;
  } else if (kind == KNIGHT) {
    const int step = named_file - file;
    if (step == 1 || step == -1) {
      to_rank = rank + 2 * sign;
    } else if (step == 2 || step == -2) {
      to_rank = rank + sign;
    } else {
      return -1;
    }
    to_file = named_file;
  } else if (kind == ADVISOR || kind == ELEPHANT) {
    // A diagonal step: the named file must be one (advisor) or two (elephant) files away.
    const int step = kind == ADVISOR ? 1 : 2;
    if (named_file - file != step && file - named_file != step) return -1;
    to_file = named_file;
    to_rank = rank + step * sign;
  } else {
    to_rank = rank + number * sign;
  }
  if (to_file < 0 || to_file >= FILES || to_rank < 0 || to_rank >= RANKS) return -1;
  const int to = to_file * 10 + to_rank;
  return to == from ? -1 : to;  // 平 to the piece's own file is no move
}

bool is_direction(NotationSign sign) {
  return sign == NotationSign::ADVANCE || sign == NotationSign::RETREAT ||
         sign == NotationSign::TRAVERSE;
}

bool has_tail(const SignMeaning signs[NOTATION_SIGNS]) {
  return is_direction(signs[2].sign) && signs[3].sign == NotationSign::NUMBER;
}

}  // namespace

bool has_move_form(const SignMeaning signs[NOTATION_SIGNS]) {
  Head head;
  return read_head(signs[0], signs[1], &head) && has_tail(signs);
}

NotationReading read_notation_signs(const int8_t board[BOARD_SQUARES],
                                    const SignMeaning signs[NOTATION_SIGNS], int side) {
  NotationReading reading;
  Head head;
  if (!read_head(signs[0], signs[1], &head)) {
    reading.failure = "the first two signs name no piece";
    return reading;
  }
  if (!has_tail(signs)) {
    reading.failure = "the last two signs are no direction and target";
    return reading;
  }
  const NotationSign direction = signs[2].sign;
  const Squares from = sources(board, side, head, direction);
  if (from.count == 0) {
    reading.failure = "no piece of the side stands where the text says";
    return reading;
  }
  for (int i = 0; i < from.count; ++i) {
    const int to = target_square(head.kind, from.square[i], direction, signs[3].value, side);
    if (to >= 0) reading.moves[reading.count++] = {from.square[i], to};
  }
  if (reading.count == 0) reading.failure = "the piece cannot go where the text says";
  return reading;
}
