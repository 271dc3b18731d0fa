#include "engine/board/make_move.h"

#include <array>

#include "engine/board/keys.h"
#include "engine/board/tables.h"

std::atomic<int> repeat_distance{0};
std::atomic<Move> repeated_move{0};

namespace {

// Tables by signed code + 7: the code's share of `material` (Red positive; kings, rooks,
// knights and cannons only) and of its side's major weight.
constexpr std::array<int, 15> heavy_value = [] {
  constexpr int value[8] = {0, 12000, 1000, 400, 400, 0, 0, 0};
  std::array<int, 15> t{};
  for (int code = -7; code <= 7; ++code) t[code + 7] = code < 0 ? -value[-code] : value[code];
  return t;
}();
constexpr std::array<int, 15> major_of = [] {
  constexpr int value[8] = {0, 0, 2, 1, 1, 0, 0, 0};
  std::array<int, 15> t{};
  for (int code = -7; code <= 7; ++code) t[code + 7] = value[code < 0 ? -code : code];
  return t;
}();

inline void toggle_occupancy(SearchTree* tree, int square) {
  tree->rank_occupancy[rank_of[square]] ^= 1 << file_of[square];
  tree->file_occupancy[file_of[square]] ^= 1 << rank_of[square];
}

inline int kind_of(int code) {
  return code < 0 ? -code : code;
}

// Drops the oldest positions once the list nears its end, keeping the ones that can still be
// ruled on; the search needs room above the game positions for its own line.
constexpr int REPETITION_GAME_LIMIT = REPETITION_SIZE - PLY_SLOTS;
constexpr int REPETITION_KEPT = 101;  // the current position and the 100 plies before it

void slide_repetition_list(SearchTree* tree) {
  const int drop = tree->repetition_index + 1 - REPETITION_KEPT;
  for (int i = 0; i < REPETITION_KEPT; ++i) {
    tree->repetition_keys[i] = tree->repetition_keys[i + drop];
    tree->repetition_moves[i] = tree->repetition_moves[i + drop];
  }
  tree->repetition_index -= drop;
}

}  // namespace

void make_move(SearchTree* tree, int ply, Move move, int side) {
  const int from = move_from(move), to = move_to(move);
  const int mover = tree->board[from];
  const int victim = tree->board[to];
  const int moving_index = tree->square_piece[from];
  const int captured = tree->square_piece[to];

  tree->ply_state[ply + 1] = tree->ply_state[ply];
  tree->ply_state[ply + 1].reversible_count += 1;
  tree->saved_hash_key[ply] = tree->hash_key;
  tree->saved_structure_key[ply] = tree->structure_key;

  tree->board[from] = 0;
  tree->board[to] = static_cast<int8_t>(mover);
  tree->square_piece[from] = 0;
  tree->square_piece[to] = static_cast<uint8_t>(moving_index);
  tree->piece_square[moving_index] = static_cast<uint8_t>(to);
  tree->captured_index[ply] = static_cast<uint8_t>(captured);

  // The code-0 rows of the key tables are zero, so an empty to-square adds nothing.
  tree->hash_key ^= piece_key(mover, from) ^ piece_key(mover, to) ^ piece_key(victim, to);
  tree->structure_key ^= structure_piece_key(mover, from) ^ structure_piece_key(mover, to) ^
                         structure_piece_key(victim, to);

  const int kind = kind_of(mover);
  if (kind == KING) {
    tree->king_square[red_first(side)] = static_cast<uint8_t>(to);
  } else if (kind == PAWN) {
    square_set_toggle(tree->pawns[side], from);
    square_set_toggle(tree->pawns[side], to);
  }

  toggle_occupancy(tree, from);
  if (captured) {
    tree->piece_square[captured] = NO_SQUARE;
    tree->ply_state[ply + 1].reversible_count = 0;
    tree->material -= heavy_value[victim + 7];
    tree->major_weight[side] -= major_of[victim + 7];  // the opponent's entry, Red first
    if (victim == -PAWN || victim == PAWN) square_set_toggle(tree->pawns[side ^ 1], to);
  } else {
    toggle_occupancy(tree, to);
  }
}

void unmake_move(SearchTree* tree, int ply, Move move, int side) {
  const int from = move_from(move), to = move_to(move);
  const int mover = tree->board[to];
  const int moving_index = tree->square_piece[to];
  const int captured = tree->captured_index[ply];

  tree->hash_key = tree->saved_hash_key[ply];
  tree->structure_key = tree->saved_structure_key[ply];

  tree->board[from] = static_cast<int8_t>(mover);
  tree->square_piece[from] = static_cast<uint8_t>(moving_index);
  tree->square_piece[to] = static_cast<uint8_t>(captured);
  tree->piece_square[moving_index] = static_cast<uint8_t>(from);

  const int kind = kind_of(mover);
  if (kind == KING) {
    tree->king_square[red_first(side)] = static_cast<uint8_t>(from);
  } else if (kind == PAWN) {
    square_set_toggle(tree->pawns[side], from);
    square_set_toggle(tree->pawns[side], to);
  }

  toggle_occupancy(tree, from);
  if (captured) {
    const int victim = index_code[captured];
    tree->board[to] = static_cast<int8_t>(victim);
    tree->piece_square[captured] = static_cast<uint8_t>(to);
    tree->material += heavy_value[victim + 7];
    tree->major_weight[side] += major_of[victim + 7];
    if (victim == -PAWN || victim == PAWN) square_set_toggle(tree->pawns[side ^ 1], to);
    if (victim == -KING || victim == KING) tree->king_square[side] = static_cast<uint8_t>(to);
  } else {
    tree->board[to] = 0;
    toggle_occupancy(tree, to);
  }
}

void make_game_move(SearchTree* tree, Move move, int side) {
  make_move(tree, 0, move, side);
  tree->last_game_moves[1] = tree->last_game_moves[0];
  tree->last_game_moves[0] = move;
  if (tree->ply_state[1].reversible_count == 0) tree->repetition_index = -1;
  tree->ply_state[0] = tree->ply_state[1];
  if (tree->repetition_index + 1 >= REPETITION_GAME_LIMIT) slide_repetition_list(tree);

  const int index = ++tree->repetition_index;
  tree->repetition_keys[index] = tree->hash_key;
  tree->repetition_moves[index] = move;

  // A position can only have stood on the board since the last capture.
  int distance = 0;
  Move earlier_move = NO_MOVE;
  int lowest = index - tree->ply_state[0].reversible_count;
  if (lowest < 0) lowest = 0;
  for (int i = index - 1; i >= lowest; --i) {
    if (tree->repetition_keys[i] == tree->hash_key) {
      distance = index - i;
      earlier_move = tree->repetition_moves[i + 1];
      break;
    }
  }
  repeat_distance = distance;
  repeated_move = earlier_move;
}

void derive_position(SearchTree* tree) {
  tree->hash_key = 0;
  tree->structure_key = 0;
  tree->pawns[0] = SquareSet{};
  tree->pawns[1] = SquareSet{};
  for (int& word : tree->rank_occupancy) word = 0;
  for (int& word : tree->file_occupancy) word = 0;
  for (uint8_t& square : tree->piece_square) square = NO_SQUARE;
  for (uint8_t& index : tree->square_piece) index = 0;
  tree->king_square[0] = NO_SQUARE;
  tree->king_square[1] = NO_SQUARE;
  tree->material = 0;
  tree->major_weight[0] = 0;
  tree->major_weight[1] = 0;

  for (int s = 0; s < BOARD_SQUARES; ++s) {
    const int code = tree->board[s];
    if (code == 0) continue;
    const int kind = kind_of(code);
    const int side = code > 0 ? SIDE_RED : SIDE_BLACK;
    int index = 0;
    if (kind <= PAWN) {
      const int first = first_index_of_kind[kind] + side * SIDE_INDEX_OFFSET;
      for (int i = first; i < first + indices_of_kind[kind]; ++i) {
        if (tree->piece_square[i] == NO_SQUARE) {
          index = i;
          break;
        }
      }
    }
    if (index == 0) {
      tree->board[s] = 0;  // no index left for it: the engine cannot hold this piece
      continue;
    }
    tree->piece_square[index] = static_cast<uint8_t>(s);
    tree->square_piece[s] = static_cast<uint8_t>(index);
    tree->hash_key ^= piece_key(code, s);
    tree->structure_key ^= structure_piece_key(code, s);
    toggle_occupancy(tree, s);
    if (kind == KING) tree->king_square[red_first(side)] = static_cast<uint8_t>(s);
    if (kind == PAWN) square_set_toggle(tree->pawns[side], s);
    tree->material += heavy_value[code + 7];
    tree->major_weight[red_first(side)] += major_of[code + 7];
  }
}
