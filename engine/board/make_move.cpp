/*
 * Plays and takes back moves while keeping every derived field in step. make_move stores the keys,
 * the no-capture count and the captured piece index in undo[ply], and unmake_move restores them
 * from that slot, so the calls must nest with matching ply, move and side. make_game_move adds
 * game bookkeeping: the last two moves and the repetition list, which is emptied on each capture.
 * derive_position rebuilds all derived fields from the signed board alone.
 */
#include "engine/board/make_move.h"

#include <array>

#include "engine/board/keys.h"
#include "engine/board/tables.h"

namespace {

// Tables by signed code + 7: the code's share of `material` (Red positive; kings, rooks,
// knights and cannons only) and of its side's major weight.
constexpr std::array<int, 15> heavy_value = [] {
  // Kings count 12000, rooks 1000, and knights and cannons 400, with Black's codes negated; black
  // rook code -2 gives t[5] = -1000.
  constexpr int value[8] = {0, 12000, 1000, 400, 400, 0, 0, 0};
  std::array<int, 15> t{};
  for (int code = -7; code <= 7; ++code) t[code + 7] = code < 0 ? -value[-code] : value[code];
  return t;
}();
constexpr std::array<int, 15> major_of = [] {
  // Rooks weigh 2 and knights and cannons 1, with the same weight for both colours.
  constexpr int value[8] = {0, 0, 2, 1, 1, 0, 0, 0};
  std::array<int, 15> t{};
  for (int code = -7; code <= 7; ++code) t[code + 7] = value[code < 0 ? -code : code];
  return t;
}();

inline void toggle_occupancy(Position* pos, int square) {
  // The rank word holds one bit per file and the file word one bit per rank. XOR makes the same
  // call set or clear the bit.
  pos->rank_occupancy[rank_of[square]] ^= 1 << file_of[square];
  pos->file_occupancy[file_of[square]] ^= 1 << rank_of[square];
}

inline int kind_of(int code) {
  return code < 0 ? -code : code;
}

// Drops the oldest positions once the list nears its end, keeping the ones that can still be
// ruled on; the search needs room above the game positions for its own line.
constexpr int REPETITION_GAME_LIMIT = REPETITION_SIZE - PLY_SLOTS;
constexpr int REPETITION_KEPT = 101;  // the current position and the 100 plies before it

void slide_repetition_list(Position* pos) {
  // For example, index 150 gives drop 50: entries 50..150 move to 0..100 and the index becomes
  // 100.
  const int drop = pos->repetition_index + 1 - REPETITION_KEPT;
  for (int i = 0; i < REPETITION_KEPT; ++i) {
    pos->repetition_keys[i] = pos->repetition_keys[i + drop];
    pos->repetition_moves[i] = pos->repetition_moves[i + drop];
  }
  pos->repetition_index -= drop;
}

}  // namespace

void make_move(Position* pos, int ply, Move move, int side) {
  const int from = move_from(move), to = move_to(move);
  const int mover = pos->board[from];
  const int victim = pos->board[to];
  const int moving_index = pos->square_piece[from];
  const int captured = pos->square_piece[to];

  // The slot belongs to this ply, so making a second move at the same ply before unmaking would
  // lose the first record.
  MoveUndo& undo = pos->undo[ply];
  undo.hash_key = pos->hash_key;
  undo.structure_key = pos->structure_key;
  undo.reversible_count = pos->reversible_count;
  // Index 0 means the to-square was empty, which is why the capture branch below tests it.
  undo.captured_index = static_cast<uint8_t>(captured);
  // The count grows on every move and is zeroed below on a capture.
  pos->reversible_count += 1;

  pos->board[from] = 0;
  pos->board[to] = static_cast<int8_t>(mover);
  pos->square_piece[from] = 0;
  pos->square_piece[to] = static_cast<uint8_t>(moving_index);
  pos->piece_square[moving_index] = static_cast<uint8_t>(to);

  // The code-0 rows of the key tables are zero, so an empty to-square adds nothing.
  pos->hash_key ^= piece_key(mover, from) ^ piece_key(mover, to) ^ piece_key(victim, to);
  // The code-0 row of the structure table is zero too, so empty to-squares cancel out here as
  // well.
  pos->structure_key ^= structure_piece_key(mover, from) ^ structure_piece_key(mover, to) ^
                        structure_piece_key(victim, to);

  const int kind = kind_of(mover);
  if (kind == KING) {
    pos->king_square[red_first(side)] = static_cast<uint8_t>(to);
  } else if (kind == PAWN) {
    square_set_toggle(pos->pawns[side], from);
    square_set_toggle(pos->pawns[side], to);
  }

  // The from-square is always vacated. The to-square's bits change only when it was empty, since a
  // capture leaves it occupied.
  toggle_occupancy(pos, from);
  if (captured) {
    pos->piece_square[captured] = NO_SQUARE;
    pos->reversible_count = 0;
    pos->material -= heavy_value[victim + 7];
    pos->major_weight[side] -= major_of[victim + 7];  // the opponent's entry, Red first
    // A captured pawn leaves the opponent's pawn set.
    if (victim == -PAWN || victim == PAWN) square_set_toggle(pos->pawns[side ^ 1], to);
  } else {
    toggle_occupancy(pos, to);
  }
}

void unmake_move(Position* pos, int ply, Move move, int side) {
  const int from = move_from(move), to = move_to(move);
  // The board still holds the moved piece on its to-square.
  const int mover = pos->board[to];
  const int moving_index = pos->square_piece[to];
  const MoveUndo& undo = pos->undo[ply];
  const int captured = undo.captured_index;

  // The keys and the count are restored wholesale from the undo slot rather than undone by XOR.
  pos->hash_key = undo.hash_key;
  pos->structure_key = undo.structure_key;
  pos->reversible_count = undo.reversible_count;

  pos->board[from] = static_cast<int8_t>(mover);
  pos->square_piece[from] = static_cast<uint8_t>(moving_index);
  pos->square_piece[to] = static_cast<uint8_t>(captured);
  pos->piece_square[moving_index] = static_cast<uint8_t>(from);

  const int kind = kind_of(mover);
  if (kind == KING) {
    pos->king_square[red_first(side)] = static_cast<uint8_t>(from);
  } else if (kind == PAWN) {
    square_set_toggle(pos->pawns[side], from);
    square_set_toggle(pos->pawns[side], to);
  }

  toggle_occupancy(pos, from);
  if (captured) {
    // The undo slot keeps only the piece index, so the victim's code is recovered through
    // index_code.
    const int victim = index_code[captured];
    pos->board[to] = static_cast<int8_t>(victim);
    pos->piece_square[captured] = static_cast<uint8_t>(to);
    pos->material += heavy_value[victim + 7];
    pos->major_weight[side] += major_of[victim + 7];
    if (victim == -PAWN || victim == PAWN) square_set_toggle(pos->pawns[side ^ 1], to);
    if (victim == -KING || victim == KING) pos->king_square[side] = static_cast<uint8_t>(to);
  } else {
    pos->board[to] = 0;
    toggle_occupancy(pos, to);
  }
}

void make_game_move(Position* pos, Move move, int side) {
  // Game moves use ply 0's undo slot, which each game move overwrites.
  make_move(pos, 0, move, side);
  pos->last_game_moves[1] = pos->last_game_moves[0];
  pos->last_game_moves[0] = move;
  // A capture resets the list, so this position becomes entry 0 and no earlier position can be
  // ruled a repetition.
  if (pos->reversible_count == 0) pos->repetition_index = -1;
  // Sliding before appending keeps the new index below the game limit, leaving room above for the
  // search's line.
  if (pos->repetition_index + 1 >= REPETITION_GAME_LIMIT) slide_repetition_list(pos);

  const int index = ++pos->repetition_index;
  pos->repetition_keys[index] = pos->hash_key;
  pos->repetition_moves[index] = move;
}

void derive_position(Position* pos) {
  // Every derived field is reset first, because the loop below only adds to them.
  pos->hash_key = 0;
  pos->structure_key = 0;
  pos->pawns[0] = SquareSet{};
  pos->pawns[1] = SquareSet{};
  for (int& word : pos->rank_occupancy) word = 0;
  for (int& word : pos->file_occupancy) word = 0;
  for (uint8_t& square : pos->piece_square) square = NO_SQUARE;
  for (uint8_t& index : pos->square_piece) index = 0;
  pos->king_square[0] = NO_SQUARE;
  pos->king_square[1] = NO_SQUARE;
  pos->material = 0;
  pos->major_weight[0] = 0;
  pos->major_weight[1] = 0;

  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int code = pos->board[s];
    if (code == 0) continue;
    const int kind = kind_of(code);
    const int side = code > 0 ? SIDE_RED : SIDE_BLACK;
    int index = 0;
    if (kind <= PAWN) {
      // The side's slots of this kind start at this index, and the first one still on NO_SQUARE is
      // taken.
      const int first = first_index_of_kind[kind] + side * SIDE_INDEX_OFFSET;
      for (int i = first; i < first + indices_of_kind[kind]; ++i) {
        if (pos->piece_square[i] == NO_SQUARE) {
          index = i;
          break;
        }
      }
    }
    // Index 0 is no piece's index; it remains here when the kind is unknown or all of its slots
    // are used.
    if (index == 0) {
      pos->board[s] = 0;  // no index left for it: the engine cannot hold this piece
      continue;
    }
    pos->piece_square[index] = static_cast<uint8_t>(s);
    pos->square_piece[s] = static_cast<uint8_t>(index);
    pos->hash_key ^= piece_key(code, s);
    pos->structure_key ^= structure_piece_key(code, s);
    toggle_occupancy(pos, s);
    if (kind == KING) pos->king_square[red_first(side)] = static_cast<uint8_t>(s);
    if (kind == PAWN) square_set_toggle(pos->pawns[side], s);
    pos->material += heavy_value[code + 7];
    // Material and major weights add up the same table entries that make_move subtracts on a
    // capture.
    pos->major_weight[red_first(side)] += major_of[code + 7];
  }
}
