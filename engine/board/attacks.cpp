#include "engine/board/attacks.h"

#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/tables.h"

namespace {

constexpr int SCRATCH_PLY = MAX_PLY;  // the spare ply above the search's range

// square_attacked's body. The legality and check tests, which the search and perft call for
// nearly every move, have it inlined (GCC would not on its own): no call, no register saves.
[[gnu::always_inline]] inline int attacked(const Position* pos, int square, int side) {
  const int8_t* board = pos->board;
  const uint8_t* pieces = pos->piece_square + side * SIDE_INDEX_OFFSET;
  const int file = file_of[square], rank = rank_of[square];
  const int file_word = pos->file_occupancy[file], rank_word = pos->rank_occupancy[rank];

  // Rooks and cannons are asked where they stand: a piece on the square's file or rank sees it
  // with nothing between (rook) or exactly one piece between (cannon). A captured piece stands on
  // NO_SQUARE, which is on no line.
  // The occupied points between the piece and the square on their common line; -1 when they
  // share no line (or are one square).
  const auto screens = [&](int from) {
    if (from == square) return -1;
    if (file_of[from] == file) return between_on_file[from][square] & file_word;
    if (rank_of[from] == rank) return between_on_rank[from][square] & rank_word;
    return -1;
  };
  if (screens(pieces[BLACK_ROOK_INDEX]) == 0 || screens(pieces[BLACK_ROOK_INDEX + 1]) == 0)
    return 1;
  const auto one_screen = [](int bits) { return bits > 0 && (bits & (bits - 1)) == 0; };
  if (one_screen(screens(pieces[BLACK_CANNON_INDEX])) ||
      one_screen(screens(pieces[BLACK_CANNON_INDEX + 1])))
    return 1;

  // A captured knight stands on NO_SQUARE, whose leg row holds no jump.
  const int leg1 = knight_leg[pieces[BLACK_KNIGHT_INDEX]][square];
  if (leg1 != NO_SQUARE && board[leg1] == 0) return 1;
  const int leg2 = knight_leg[pieces[BLACK_KNIGHT_INDEX + 1]][square];
  if (leg2 != NO_SQUARE && board[leg2] == 0) return 1;

  return square_sets_meet(pos->pawns[side], pawn_attacker_set[side][square]);
}

}  // namespace

int square_attacked(const Position* pos, int square, int side) {
  return attacked(pos, square, side);
}

int square_attacked_by_any(const Position* pos, int square, int side) {
  if (square_attacked(pos, square, side)) return 1;
  const int own = side * SIDE_INDEX_OFFSET;
  for (int i = own + BLACK_ELEPHANT_INDEX; i < own + BLACK_ELEPHANT_INDEX + 2; ++i) {
    const int eye = elephant_eye[pos->piece_square[i]][square];
    if (eye != NO_SQUARE && pos->board[eye] == 0) return 1;
  }
  for (int i = own + BLACK_ADVISOR_INDEX; i < own + BLACK_ADVISOR_INDEX + 2; ++i) {
    const int from = pos->piece_square[i];
    if (from != NO_SQUARE && square_set_has(advisor_attacks[from], square)) return 1;
  }
  const int king = pos->piece_square[own + BLACK_KING_INDEX];
  return king != NO_SQUARE && square_set_has(king_attacks[king], square);
}

int kings_facing(const Position* pos) {
  const int red = pos->king_square[0], black = pos->king_square[1];
  return file_of[red] == file_of[black] &&
         (between_on_file[red][black] & pos->file_occupancy[file_of[red]]) == 0;
}

int move_was_legal(const Position* pos, int side) {
  return !attacked(pos, pos->king_square[red_first(side)], side ^ 1) && !kings_facing(pos);
}

int gives_check(const Position* pos, int side) {
  return attacked(pos, pos->king_square[red_first(side ^ 1)], side);
}

int side_in_check(const Position* pos, int side) {
  return square_attacked(pos, pos->king_square[red_first(side)], side ^ 1);
}

int move_is_legal(Position* pos, int ply, int side, Move move) {
  if (move == NO_MOVE) return 0;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(pos, ply, side, moves);
  end = generate_quiet_moves(pos, ply, side, end);
  for (const Move* m = moves; m != end; ++m) {
    if (*m != move) continue;
    make_move(pos, SCRATCH_PLY, *m, side);
    const int legal = move_was_legal(pos, side);
    unmake_move(pos, SCRATCH_PLY, *m, side);
    return legal;
  }
  return 0;
}

int knight_reach(const Position* pos, int square, int side) {
  const int knights = side * SIDE_INDEX_OFFSET + BLACK_KNIGHT_INDEX;
  return knight_leg[pos->piece_square[knights]][square] != NO_SQUARE ||
         knight_leg[pos->piece_square[knights + 1]][square] != NO_SQUARE;
}
