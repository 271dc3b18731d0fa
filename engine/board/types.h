#pragma once
// Glossary of the names used throughout the engine.
//
//   square   file * 10 + rank; file 0-8 across, rank 0-9 along the board. Rank 0 is Red's back
//            rank, ranks 0-4 are Red's half. NO_SQUARE (128) means "no square" everywhere.
//   piece    a signed code: 1 king, 2 rook, 3 knight, 4 cannon, 5 advisor, 6 elephant, 7 pawn,
//            positive for Red, negative for Black, 0 empty.
//   index    each of the 32 pieces has a fixed index 1-32 for the life of a position
//            (1 Black king ... 16 Black pawns, 17 Red king ... 32 Red pawns); 0 is "no piece".
//   side     1 Red, 0 Black; the other side is side ^ 1.
//   move     a 32-bit word: from | to << 7 | piece << 14 | captured << 18 (codes without sign).
//   value    scores in points from the mover's view; a rook is 1000, mate is MATE_SCORE.
//   depth    in sixtieths of a ply (ONE_PLY = 60).
//   ply      distance from the game position; the root of a search is ply 1.

#include <cstdint>

using Move = int32_t;
using PieceCode = int8_t;

constexpr int BOARD_SQUARES = 90;
constexpr int NO_SQUARE = 128;
constexpr int FILES = 9;
constexpr int RANKS = 10;

constexpr int SIDE_BLACK = 0;
constexpr int SIDE_RED = 1;

enum PieceKind : int {
  EMPTY = 0,
  KING = 1,
  ROOK = 2,
  KNIGHT = 3,
  CANNON = 4,
  ADVISOR = 5,
  ELEPHANT = 6,
  PAWN = 7,
};

// Piece indices (see the glossary). A side's indices are its Black index plus side * 16.
constexpr int BLACK_KING_INDEX = 1;
constexpr int BLACK_ROOK_INDEX = 2;       // 2, 3
constexpr int BLACK_KNIGHT_INDEX = 4;     // 4, 5
constexpr int BLACK_CANNON_INDEX = 6;     // 6, 7
constexpr int BLACK_ADVISOR_INDEX = 8;    // 8, 9
constexpr int BLACK_ELEPHANT_INDEX = 10;  // 10, 11
constexpr int BLACK_PAWN_INDEX = 12;      // 12-16
constexpr int SIDE_INDEX_OFFSET = 16;     // Red's indices are Black's plus 16
constexpr int PIECE_INDICES = 33;         // 0 (no piece) and 1-32

constexpr int ONE_PLY = 60;
constexpr int MAX_PLY = 65;             // plies 0 to 64; the search returns at once above ply 63
constexpr int PLY_SLOTS = MAX_PLY + 2;  // per-ply arrays that make_move also touches at ply 65
constexpr int MOVE_LIST_SIZE = 5120;
constexpr int REPETITION_SIZE = 256;
constexpr int HISTORY_SIZE = 16384;
constexpr int MAX_MOVES = 256;  // moves of one position, with room to spare

constexpr int MATE_SCORE = 32768;
constexpr int MATE_BOUND = 32468;      // scores beyond this magnitude are mate scores
constexpr int RULING_SCORE = 29000;    // repetition rulings score +-(29000 - ply)
constexpr int NO_CAPTURE_LIMIT = 100;  // plies without a capture that draw the game

constexpr Move NO_MOVE = 0;
constexpr Move CAPTURE_MASK = 0x3c0000;
constexpr Move KING_CAPTURE = 0x40000;
constexpr Move FROM_TO_MASK = 0x3fff;
constexpr Move MOVE_BITS_MASK = 0x3fffff;  // from, to, piece and captured

// The answers of the game's questions to the engine (legal_moves.h, Engine).
// A move the human tries: not legal, legal, or legal and giving check.
enum class MoveVerdict { ILLEGAL, LEGAL, GIVES_CHECK };
// Whether the game goes on with a side to move. A side without a legal move has lost, in check
// or not; after 100 plies without a capture the game is drawn.
enum class GameStatus { PLAYING, NO_LEGAL_MOVE, NO_CAPTURE_DRAW };
// The clocks read_clock reads, all in hundredths of a second: the calling thread's CPU time,
// the search's clock (its time control) and the wall clock of the game's clocks and the speed
// report. The last two are the same monotonic time; tests drive them apart.
enum class ClockKind { THREAD_CPU, SEARCH, WALL };

// Values of the piece kinds in points, one table for the whole engine (index by the code
// without sign).
constexpr int piece_value[8] = {0, 12000, 1000, 400, 400, 170, 160, 40};

constexpr int move_from(Move m) {
  return m & 0x7f;
}
constexpr int move_to(Move m) {
  return (m >> 7) & 0x7f;
}
constexpr int move_piece(Move m) {
  return (m >> 14) & 0xf;
}
constexpr int move_captured(Move m) {
  return (m >> 18) & 0xf;
}
constexpr bool move_is_capture(Move m) {
  return (m & CAPTURE_MASK) != 0;
}
constexpr Move make_move_word(int from, int to, int piece, int captured) {
  return from | to << 7 | piece << 14 | captured << 18;
}

// Three 32-bit words; square s is bit s % 32 of word s / 32.
struct SquareSet {
  uint32_t words[3];
};

inline bool square_set_has(const SquareSet& set, int square) {
  return (set.words[square >> 5] >> (square & 31)) & 1;
}
inline void square_set_toggle(SquareSet& set, int square) {
  set.words[square >> 5] ^= 1u << (square & 31);
}

// Board of 90 signed codes in square order, the format of every position set-up.
using Board90 = int8_t[BOARD_SQUARES];
