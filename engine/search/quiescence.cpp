#include "engine/search/quiescence.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/tables.h"
#include "engine/eval/evaluate.h"
#include "engine/search/move_order.h"
#include "engine/search/principal_variation.h"
#include "engine/search/see.h"

namespace {

constexpr int LAST_SEARCH_PLY = MAX_PLY - 1;  // ply 64 and beyond return at once
constexpr int LOW_WEIGHT = 2;  // an opponent this light may still lose its last pawns
constexpr int WEIGHT_UNIT_VALUE = 400;

// Drops the hopeless captures, scores the others and keeps them at the front of the list;
// returns the end of the kept ones, or nullptr when a capture takes the king.
Move* filter_captures(Worker* w, int side, int delta, Move* first, Move* end) {
  const Position* pos = &w->pos;
  int* keys = w->stack.sort_values;
  const int opponent_weight = pos->major_weight[red_first(side ^ 1)];
  Move* kept = first;
  for (Move* m = first; m != end; ++m) {
    const Move move = *m;
    const int victim = piece_value[move_captured(move)];
    if (victim < delta) {
      if (opponent_weight > LOW_WEIGHT) continue;
      if (opponent_weight * WEIGHT_UNIT_VALUE - victim > WEIGHT_UNIT_VALUE) continue;
    }
    if ((move & CAPTURE_MASK) == KING_CAPTURE) return nullptr;
    const int capturer = piece_value[move_piece(move)];
    int key;
    if (capturer < victim || (capturer == victim && delta <= 0)) {
      key = victim;
    } else {
      key = static_exchange(pos, move_from(move), move_to(move), side);
      if (key < 0) continue;
    }
    keys[kept - first] = key;
    *kept++ = move;
  }
  return kept;
}

}  // namespace

int quiescence(Worker* w, int alpha, int beta, int side, int ply) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  count_node(w);
  --w->next_time_check;
  if (ply >= LAST_SEARCH_PLY) return beta;
  if (kings_facing(pos)) return beta;
  ss->move_list_end[ply + 1] = ss->move_list_end[ply];

  const int alpha_in = alpha;
  const int stand_pat = evaluate_cached(&w->eval, pos, side);
  if (stand_pat > alpha) {
    if (stand_pat >= beta) return stand_pat;
    alpha = stand_pat;
    PvRecord& pv = ss->pv[ply];
    pv.path_length = static_cast<uint8_t>(ply - 1);
    pv.path_hash = 0;
    pv.path_depth = static_cast<uint8_t>(w->iteration_depth);
  }
  // Too deep a line to have room for its captures: the evaluation has to do.
  if (!move_list_has_room(ss, ply)) return alpha;

  Move* first = ss->move_list_end[ply];
  Move* end = generate_captures(pos, ply, side, first);
  const int balance = side == SIDE_RED ? pos->material : -pos->material;
  const int delta = alpha - balance - w->max_positional_score;
  end = filter_captures(w, side, delta, first, end);
  if (!end) return beta;
  const int count = static_cast<int>(end - first);
  ss->move_list_end[ply + 1] = end;
  sort_by_key(first, ss->sort_values, count);

  for (int i = 0; i < count; ++i) {
    const Move move = first[i];
    ss->current_move[ply] = move;
    make_move(pos, ply, move, side);
    const int value = -quiescence(w, -beta, -alpha, side ^ 1, ply + 1);
    unmake_move(pos, ply, move, side);
    if (value > alpha) {
      if (value >= beta) return value;
      alpha = value;
    }
  }
  if (alpha == alpha_in) return alpha;

  copy_line_to_parent(ss, ply);
  return alpha;
}
