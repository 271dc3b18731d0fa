/*
 * Generates pseudo-legal captures and quiet moves, and checks a single move against the same
 * rules. Each generator is instantiated per side, so the enemy test and the sign of piece codes
 * are fixed at compile time. Each generator walks the piece list kind by kind and skips captured
 * pieces. It starts a move word from the square and the kind, then adds the target and any
 * captured kind. Rooks and cannons read line tables chosen by the occupancy word of their rank and
 * file. Knights and elephants test their leg or eye. move_is_pseudo_legal uses reach bitmasks and
 * the leg, eye and attack sets instead of building lists.
 */
#include "engine/board/movegen.h"

#include "engine/board/tables.h"

namespace {

template <int SIDE>
inline bool is_enemy(int code) {
  // Red's pieces have positive codes and Black's negative, so for Red an enemy is any code below
  // zero; an empty square (0) is never an enemy.
  return SIDE == SIDE_RED ? code < 0 : code > 0;
}
template <int SIDE>
inline int captured_kind(int code) {
  // Turns the enemy's signed code into its positive kind for the move word; for Red the enemy code
  // is negative, so it is negated.
  return SIDE == SIDE_RED ? -code : code;
}

// Emits the capture of the enemy piece on `to`.
template <int SIDE>
inline Move* capture(const int8_t* board, Move base, int to, Move* out) {
  *out++ = base | to << 7 | captured_kind<SIDE>(board[to]) << 18;
  return out;
}

// Emits the capture of the piece on `to` when it is an enemy piece.
template <int SIDE>
inline Move* try_capture(const int8_t* board, Move base, int to, Move* out) {
  return is_enemy<SIDE>(board[to]) ? capture<SIDE>(board, base, to, out) : out;
}

// Starts a move word with the from square in the low seven bits and the kind from bit 14; the
// target goes in at bit 7 and the captured kind at bit 18. From 40 to 43 gives 40 | 43 << 7 = 5544
// before the kind.
inline Move piece_base(int from, int kind) {
  return from | kind << 14;
}

template <int SIDE>
Move* captures(const Position* pos, Move* out) {
  const int8_t* board = pos->board;
  const uint8_t* piece_square = pos->piece_square;
  // A side's piece indices form a block starting at this offset, and each kind owns a fixed run of
  // slots in it: two for most kinds, five for pawns, one for the king.
  constexpr int own = SIDE * SIDE_INDEX_OFFSET;

  for (int i = own + BLACK_ROOK_INDEX; i < own + BLACK_ROOK_INDEX + 2; ++i) {
    const int from = piece_square[i];
    // A captured piece keeps NO_SQUARE in the piece list and is skipped.
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, ROOK);
    // Line entries hold offsets along the line: file × 10 on a rank and the rank on a file, as
    // tables.cpp builds them. Added to rb or fb, they give board squares.
    const LineEntry& rank = rank_line(from, pos->rank_occupancy[rank_of[from]]);
    const LineEntry& file = file_line(from, pos->file_occupancy[file_of[from]]);
    const int rb = rank_base(from), fb = file_base(from);
    // A rook can take only the first occupied square in each direction; try_capture drops it when
    // that piece is its own.
    for (int d = 0; d < 2; ++d)
      if (rank.nearest[d] != LINE_NONE)
        out = try_capture<SIDE>(board, base, rb + rank.nearest[d], out);
    for (int d = 0; d < 2; ++d)
      if (file.nearest[d] != LINE_NONE)
        out = try_capture<SIDE>(board, base, fb + file.nearest[d], out);
  }
  for (int i = own + BLACK_KNIGHT_INDEX; i < own + BLACK_KNIGHT_INDEX + 2; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, KNIGHT);
    // The target is asked first: it is seldom an enemy piece, the leg is seldom taken.
    for (const uint8_t* p = knight_moves[from]; *p != NO_SQUARE; p += 2) {
      if (is_enemy<SIDE>(board[p[1]]) && board[p[0]] == 0)
        out = capture<SIDE>(board, base, p[1], out);
    }
  }
  for (int i = own + BLACK_CANNON_INDEX; i < own + BLACK_CANNON_INDEX + 2; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, CANNON);
    const LineEntry& rank = rank_line(from, pos->rank_occupancy[rank_of[from]]);
    const LineEntry& file = file_line(from, pos->file_occupancy[file_of[from]]);
    const int rb = rank_base(from), fb = file_base(from);
    // A cannon takes the piece behind the first one it meets, whichever side that screen belongs
    // to; second holds that square.
    for (int d = 0; d < 2; ++d)
      if (rank.second[d] != LINE_NONE)
        out = try_capture<SIDE>(board, base, rb + rank.second[d], out);
    for (int d = 0; d < 2; ++d)
      if (file.second[d] != LINE_NONE)
        out = try_capture<SIDE>(board, base, fb + file.second[d], out);
  }
  for (int i = own + BLACK_PAWN_INDEX; i < own + BLACK_PAWN_INDEX + 5; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, PAWN);
    // The pawn table holds only the steps allowed from this square: forward, and sideways once
    // across the river.
    for (const uint8_t* p = pawn_moves[SIDE][from]; *p != NO_SQUARE; ++p)
      out = try_capture<SIDE>(board, base, *p, out);
  }

  // The king, the advisors and the elephants capture only in their own palace or on their own
  // elephant points, where no enemy piece stands most of the time. Only rooks, knights, cannons
  // and pawns ever cross the river.
  constexpr int enemy = (SIDE ^ 1) * SIDE_INDEX_OFFSET;
  // Collects the home-area bits of the squares where the enemy's rooks, knights and cannons stand.
  // A captured piece reads home_area_bits[NO_SQUARE], which is 0.
  int areas = 0;
  // The loop covers every enemy index from the first rook through the second cannon.
  for (int i = enemy + BLACK_ROOK_INDEX; i < enemy + BLACK_CANNON_INDEX + 2; ++i)
    areas |= home_area_bits[piece_square[i]];
  const SquareSet& enemy_pawns = pos->pawns[SIDE ^ 1];
  // Enemy pawns are tested as a set against the palace or elephant points, not one by one.
  const bool enemy_in_palace =
      (areas & palace_bit(SIDE)) || square_sets_meet(enemy_pawns, palace_squares[SIDE]);
  const bool enemy_on_elephant_point =
      (areas & elephant_point_bit(SIDE)) || square_sets_meet(enemy_pawns, elephant_squares[SIDE]);
  // With no enemy piece in the own palace, neither advisors nor the king can capture, so both
  // loops are skipped.
  if (enemy_in_palace) {
    for (int i = own + BLACK_ADVISOR_INDEX; i < own + BLACK_ADVISOR_INDEX + 2; ++i) {
      const int from = piece_square[i];
      if (from == NO_SQUARE) continue;
      const Move base = piece_base(from, ADVISOR);
      for (const uint8_t* p = advisor_moves[from]; *p != NO_SQUARE; ++p)
        out = try_capture<SIDE>(board, base, *p, out);
    }
  }
  if (enemy_on_elephant_point) {
    for (int i = own + BLACK_ELEPHANT_INDEX; i < own + BLACK_ELEPHANT_INDEX + 2; ++i) {
      const int from = piece_square[i];
      if (from == NO_SQUARE) continue;
      const Move base = piece_base(from, ELEPHANT);
      for (const uint8_t* p = elephant_moves[from]; *p != NO_SQUARE; p += 2) {
        // An elephant needs its eye, the point between, to be empty before it can take.
        if (board[p[0]] == 0) out = try_capture<SIDE>(board, base, p[1], out);
      }
    }
  }
  if (enemy_in_palace && piece_square[own + BLACK_KING_INDEX] != NO_SQUARE) {
    const int from = pos->king_square[red_first(SIDE)];
    const Move base = piece_base(from, KING);
    for (const uint8_t* p = king_moves[from]; *p != NO_SQUARE; ++p)
      out = try_capture<SIDE>(board, base, *p, out);
  }
  return out;
}

// Emits every non-capture in the same piece order as captures, always onto an empty square.
template <int SIDE>
Move* quiet_moves(const Position* pos, Move* out) {
  const int8_t* board = pos->board;
  const uint8_t* piece_square = pos->piece_square;
  constexpr int own = SIDE * SIDE_INDEX_OFFSET;

  // Rooks and cannons move alike when they do not capture.
  static constexpr int sliders[2][2] = {{BLACK_ROOK_INDEX, ROOK}, {BLACK_CANNON_INDEX, CANNON}};
  // Kind 0 covers rooks and kind 1 covers cannons; knights come in after the rooks so the order
  // matches captures.
  for (int kind = 0; kind < 2; ++kind) {
    for (int i = own + sliders[kind][0]; i < own + sliders[kind][0] + 2; ++i) {
      const int from = piece_square[i];
      if (from == NO_SQUARE) continue;
      const Move base = piece_base(from, sliders[kind][1]);
      const LineEntry& rank = rank_line(from, pos->rank_occupancy[rank_of[from]]);
      const LineEntry& file = file_line(from, pos->file_occupancy[file_of[from]]);
      const int rb = rank_base(from), fb = file_base(from);
      // The quiet list holds the empty squares before the nearest piece, the lower direction
      // first, and ends at LINE_NONE. Offset 0 is the empty list, so a blocked slider emits
      // nothing.
      for (const uint8_t* p = line_lists + rank.quiet; *p != LINE_NONE; ++p)
        *out++ = base | (rb + *p) << 7;
      for (const uint8_t* p = line_lists + file.quiet; *p != LINE_NONE; ++p)
        *out++ = base | (fb + *p) << 7;
    }
    if (kind == 0) {
      // Knights come between rooks and cannons.
      for (int i = own + BLACK_KNIGHT_INDEX; i < own + BLACK_KNIGHT_INDEX + 2; ++i) {
        const int from = piece_square[i];
        if (from == NO_SQUARE) continue;
        const Move base = piece_base(from, KNIGHT);
        for (const uint8_t* p = knight_moves[from]; *p != NO_SQUARE; p += 2) {
          // A knight move needs both its leg and its target empty.
          if (board[p[0]] == 0 && board[p[1]] == 0) *out++ = base | p[1] << 7;
        }
      }
    }
  }
  for (int i = own + BLACK_PAWN_INDEX; i < own + BLACK_PAWN_INDEX + 5; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, PAWN);
    // Steps onto any occupied square, own or enemy, are left to captures.
    for (const uint8_t* p = pawn_moves[SIDE][from]; *p != NO_SQUARE; ++p)
      if (board[*p] == 0) *out++ = base | *p << 7;
  }
  for (int i = own + BLACK_ADVISOR_INDEX; i < own + BLACK_ADVISOR_INDEX + 2; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, ADVISOR);
    for (const uint8_t* p = advisor_moves[from]; *p != NO_SQUARE; ++p)
      if (board[*p] == 0) *out++ = base | *p << 7;
  }
  for (int i = own + BLACK_ELEPHANT_INDEX; i < own + BLACK_ELEPHANT_INDEX + 2; ++i) {
    const int from = piece_square[i];
    if (from == NO_SQUARE) continue;
    const Move base = piece_base(from, ELEPHANT);
    for (const uint8_t* p = elephant_moves[from]; *p != NO_SQUARE; p += 2) {
      if (board[p[0]] == 0 && board[p[1]] == 0) *out++ = base | p[1] << 7;
    }
  }
  if (piece_square[own + BLACK_KING_INDEX] != NO_SQUARE) {
    const int from = pos->king_square[red_first(SIDE)];
    const Move base = piece_base(from, KING);
    for (const uint8_t* p = king_moves[from]; *p != NO_SQUARE; ++p)
      if (board[*p] == 0) *out++ = base | *p << 7;
  }
  return out;
}

}  // namespace

Move* generate_captures(const Position* pos, int, int side, Move* out) {
  // The ply argument is unused; side picks the instantiation.
  return side == SIDE_RED ? captures<SIDE_RED>(pos, out) : captures<SIDE_BLACK>(pos, out);
}

Move* generate_quiet_moves(const Position* pos, int, int side, Move* out) {
  return side == SIDE_RED ? quiet_moves<SIDE_RED>(pos, out) : quiet_moves<SIDE_BLACK>(pos, out);
}

int move_is_pseudo_legal(const Position* pos, int side, Move move) {
  // Rejects any word with bits set beyond the move fields.
  if (move & ~MOVE_BITS_MASK) return 0;
  const int from = move_from(move), to = move_to(move);
  const int kind = move_piece(move), captured = move_captured(move);
  // The fields are range-checked before any table is indexed with them. A captured kind of 0 means
  // a quiet move, and a king is never taken.
  if (from >= BOARD_SQUARES || to >= BOARD_SQUARES || kind < KING || kind > PAWN ||
      captured > PAWN || captured == KING)
    return 0;
  const int sign = side == SIDE_RED ? 1 : -1;
  // The mover's piece of this kind must stand on from. to must hold exactly the recorded enemy
  // kind, or be empty when captured is 0. So a capture of the wrong piece, or onto an own piece,
  // fails here.
  if (pos->board[from] != sign * kind || pos->board[to] != -sign * captured) return 0;

  switch (kind) {
    case ROOK:
    case CANNON: {
      if (file_of[from] == file_of[to]) {
        // Rook bits are the empty ranks up to and including the first piece each way. Cannon bits
        // are the empty ranks plus the piece past the screen. With pieces on ranks 0 (the mover),
        // 3 and 6, rook bits are 1–3 (14) and cannon bits 1, 2, 6 (70).
        const LineReach& r = file_reach[rank_of[from]][pos->file_occupancy[file_of[from]]];
        return ((kind == ROOK ? r.rook : r.cannon) >> rank_of[to]) & 1;
      }
      if (rank_of[from] == rank_of[to]) {
        const LineReach& r = rank_reach[file_of[from]][pos->rank_occupancy[rank_of[from]]];
        return ((kind == ROOK ? r.rook : r.cannon) >> file_of[to]) & 1;
      }
      return 0;
    }
    case KNIGHT: {
      // knight_leg is NO_SQUARE unless to is a knight jump from from.
      const int leg = knight_leg[from][to];
      return leg != NO_SQUARE && pos->board[leg] == 0;
    }
    case ELEPHANT: {
      // elephant_eye is filled only between elephant points of one half, so a move across the
      // river finds NO_SQUARE.
      const int eye = elephant_eye[from][to];
      return eye != NO_SQUARE && pos->board[eye] == 0;
    }
    case ADVISOR:
      return square_set_has(advisor_attacks[from], to);
    case PAWN:
      return square_set_has(pawn_attacks[side][from], to);
    case KING:
      // The from square must also equal the side's recorded king square.
      return from == pos->king_square[red_first(side)] && square_set_has(king_attacks[from], to);
  }
  return 0;
}
