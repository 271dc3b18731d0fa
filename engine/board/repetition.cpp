#include "engine/board/repetition.h"

#include <cstring>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/tables.h"

namespace {

constexpr int TRIAL_PLY = 63;  // the ruling's trial moves are made at this ply of the copy
constexpr int THREATS_MAX = 15;

// Indices of threatened pieces, zero-terminated; an index appears once per capture of it.
struct ThreatSet {
  uint8_t index[THREATS_MAX + 1];
};

bool contains(const ThreatSet& set, uint8_t index) {
  for (int i = 0; set.index[i]; ++i)
    if (set.index[i] == index) return true;
  return false;
}

// Keeps the indices of `a` that are (keep_common) or are not (!keep_common) in `b`.
ThreatSet filter(const ThreatSet& a, const ThreatSet& b, bool keep_common) {
  ThreatSet result{};
  int n = 0;
  for (int i = 0; a.index[i]; ++i)
    if (contains(b, a.index[i]) == keep_common) result.index[n++] = a.index[i];
  return result;
}

// Copies what the attack tests, the capture generator and make/unmake read: the pieces, not the
// history.
void copy_pieces(Position* to, const Position* from) {
  std::memcpy(to->square_piece, from->square_piece, sizeof to->square_piece);
  std::memcpy(to->piece_square, from->piece_square, sizeof to->piece_square);
  std::memcpy(to->pawns, from->pawns, sizeof to->pawns);
  std::memcpy(to->rank_occupancy, from->rank_occupancy, sizeof to->rank_occupancy);
  std::memcpy(to->file_occupancy, from->file_occupancy, sizeof to->file_occupancy);
  std::memcpy(to->board, from->board, sizeof to->board);
  std::memcpy(to->king_square, from->king_square, sizeof to->king_square);
  std::memcpy(to->major_weight, from->major_weight, sizeof to->major_weight);
  to->material = from->material;
  to->hash_key = from->hash_key;
  to->structure_key = from->structure_key;
  to->reversible_count = 0;
}

// The captures of `attacker` that are legal, by the index of the piece they take, when
// `defender` cannot retake on that square or the piece is a rook.
ThreatSet threats(Position* copy, int attacker, int defender) {
  ThreatSet set{};
  int n = 0;
  Move moves[MAX_MOVES];
  const Move* end = generate_captures(copy, TRIAL_PLY, attacker, moves);
  for (const Move* m = moves; m != end && n < THREATS_MAX; ++m) {
    const int to = move_to(*m);
    const uint8_t victim = copy->square_piece[to];
    make_move(copy, TRIAL_PLY, *m, attacker);
    if (move_was_legal(copy, attacker) &&
        (move_captured(*m) == ROOK || !square_attacked_by_any(copy, to, defender))) {
      set.index[n++] = victim;
    }
    unmake_move(copy, TRIAL_PLY, *m, attacker);
  }
  return set;
}

// Takes back the non-capture `move` of `side` by playing it backwards; false when the board
// does not fit it (a capture or a stale move), which ends the ruling.
bool take_back(Position* copy, Move move, int side) {
  if (move_is_capture(move)) return false;
  const int from = move_from(move), to = move_to(move);
  const int sign = side == SIDE_RED ? 1 : -1;
  if (copy->board[to] != sign * move_piece(move) || copy->board[from] != 0) return false;
  make_move(copy, TRIAL_PLY, make_move_word(to, from, move_piece(move), 0), side);
  return true;
}

// Chase of one side over its two moves (positions `first` and `second`): 2 when the same enemy
// piece was newly threatened after each of them; a position where the chased side was in
// check does not count.
int chase(const ThreatSet* fresh, const bool* checked, int first, int second) {
  ThreatSet common{};
  bool started = false;
  for (int k : {first, second}) {
    if (checked[k]) continue;
    if (!fresh[k].index[0]) return 0;
    common = started ? filter(common, fresh[k], true) : fresh[k];
    started = true;
    if (!common.index[0]) return 0;
  }
  return 2;
}

}  // namespace

int check_repetition(Position* pos, int ply, int side, const Move* line, const uint8_t* in_check) {
  const int count = pos->reversible_count;
  if (count >= NO_CAPTURE_LIMIT) return RULING_NO_CAPTURE_DRAW;
  const int top = pos->repetition_index + ply - 1;
  if (top < 0 || top >= REPETITION_SIZE) return RULING_NONE;
  pos->repetition_keys[top] = pos->hash_key;
  const int lowest = top - count < 0 ? 0 : top - count;
  for (int i = top - 2; i >= lowest; i -= 2) {
    if (pos->repetition_keys[i] == pos->hash_key)
      return judge_repetition(pos, ply, side, line, in_check);
  }
  return RULING_NONE;
}

int judge_repetition(const Position* pos, int ply, int side, const Move* line,
                     const uint8_t* in_check) {
  if (ply < 2) return RULING_NONE;
  // The three moves that led here, most recent first: the search's, then the game's.
  if (ply == 2)
    return rule_repetition(pos, side, line[1], pos->last_game_moves[0], pos->last_game_moves[1]);
  if (ply == 3) return rule_repetition(pos, side, line[2], line[1], pos->last_game_moves[0]);
  if (in_check[ply] && in_check[ply - 2])
    return in_check[ply - 1] && in_check[ply - 3] ? RULING_DRAW : RULING_OPPONENT_CHECKS;
  if (in_check[ply - 1] && in_check[ply - 3]) return RULING_SIDE_CHECKS;
  return rule_repetition(pos, side, line[ply - 1], line[ply - 2], line[ply - 3]);
}

int rule_repetition(const Position* pos, int side, Move m1, Move m2, Move m3) {
  const int a = side, h = side ^ 1;
  const Move last[4] = {NO_MOVE, m1, m2, m3};
  if (!last[1] || !last[2] || !last[3]) return RULING_NONE;

  Position copy;  // only its pieces are filled in
  copy_pieces(&copy, pos);

  // Positions P1 (now, a to move) back to P4 (before m3, h to move).
  bool checked[5] = {};
  ThreatSet by_other[5] = {}, by_mover[5] = {};
  for (int k = 1; k <= 4; ++k) {
    const int mover = k % 2 == 1 ? a : h;
    const int other = mover ^ 1;
    checked[k] = side_in_check(&copy, mover);
    if (!checked[k]) {
      by_other[k] = threats(&copy, other, mover);
      by_mover[k] = threats(&copy, mover, other);
    }
    if (k < 4 && !take_back(&copy, last[k], other)) return RULING_NONE;
  }

  if (checked[1] && checked[3])
    return checked[2] && checked[4] ? RULING_DRAW : RULING_OPPONENT_CHECKS;
  if (checked[2] && checked[4]) return RULING_SIDE_CHECKS;

  // New threats: by h, those its move into P1 (P3) created; by a, those it had after its move
  // into P2 (P4) that were gone after h's reply.
  ThreatSet fresh[5] = {};
  fresh[1] = filter(by_other[1], by_mover[2], false);
  fresh[3] = filter(by_other[3], by_mover[4], false);
  fresh[2] = filter(by_other[2], by_mover[1], false);
  fresh[4] = filter(by_other[4], by_mover[3], false);
  const int chase_h = chase(fresh, checked, 1, 3);
  const int chase_a = chase(fresh, checked, 2, 4);
  if (chase_h > chase_a) return RULING_OPPONENT_CHASES;
  if (chase_a > chase_h) return RULING_SIDE_CHASES;
  return RULING_DRAW;
}

int position_repeats(const Position* pos, int ply) {
  if (pos->reversible_count > NO_CAPTURE_LIMIT - 1) return 1;
  int i = pos->repetition_index + ply - 3;
  if (i >= REPETITION_SIZE) i = REPETITION_SIZE - 1;
  for (; i >= 0; i -= 2) {
    if (pos->repetition_keys[i] == pos->hash_key) return 1;
  }
  return 0;
}
