/*
 * Runs one worker's alpha-beta search below the root. Each node counts itself and may look at the
 * clock, then settles repetition rulings and table hits, tries futility, the null move and
 * internal iterative deepening, and walks the selector's moves with legality tests, extensions,
 * pruning, late-move reductions and null-window re-searches. Results leave through the stack's
 * lines (end_parent_line, copy_line_to_parent), the killers and history (record_cutoff) and the
 * table (store_result). After any child call, search checks the abort flag that clock_look raises;
 * if it is set, search unmakes its move and returns 0.
 */
#include "engine/search/search.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/repetition.h"
#include "engine/eval/evaluate.h"
#include "engine/search/futility.h"
#include "engine/search/late_move_pruning.h"
#include "engine/search/late_move_reduction.h"
#include "engine/search/move_order.h"
#include "engine/search/null_move.h"
#include "engine/search/ponder_hit.h"
#include "engine/search/principal_variation.h"
#include "engine/search/quiescence.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"

namespace {

constexpr int LAST_SEARCH_PLY = MAX_PLY - 1;
constexpr int MATE_THREAT_OFFSET = 32766;  // a null-move score of ply - 32766: mated next move

// The line of the parent ends with the move into this node.
void end_parent_line(Worker* w, int ply, int path_hash) {
  // Gives the parent a line that stops at this node. Its last move is the move into here, and
  // path_hash is 1 after an exact table hit and 0 after a ruling or a mate.
  SearchStack* ss = &w->stack;
  PvRecord& pv = ss->pv[ply - 1];
  pv.path[ply - 1] = ss->current_move[ply - 1];
  pv.path_length = static_cast<uint8_t>(ply - 1);
  pv.path_hash = static_cast<uint8_t>(path_hash);
  pv.path_depth = static_cast<uint8_t>(w->iteration_depth);
}

// Draw rulings take the side's draw score. A ruling against the side that checks or chases scores
// ply - RULING_SCORE, and any other ruling scores RULING_SCORE - ply, so nearer wins rank higher
// and nearer losses lower.
int ruling_value(const Worker* w, int ruling, int side, int ply) {
  switch (ruling) {
    case RULING_NO_CAPTURE_DRAW:
    case RULING_DRAW:
      return w->draw_score[side];
    case RULING_SIDE_CHECKS:
    case RULING_SIDE_CHASES:
      return ply - RULING_SCORE;
    default:
      return RULING_SCORE - ply;
  }
}

// Is (alpha, beta) the root window as seen from this ply?
bool root_window(const Worker* w, int alpha, int beta, int ply) {
  // At odd plies the window is the root's own; at even plies it is the root's window negated and
  // swapped.
  return ply % 2 == 1 ? alpha == w->root_alpha && beta == w->root_beta
                      : alpha == -w->root_beta && beta == -w->root_alpha;
}

// Below one ply, and not in check, the quiescence search answers.
inline int child_value(Worker* w, int alpha, int beta, int side, int depth, int ply,
                       int recapture) {
  // A child in check needs a full search even below one ply, because quiescence generates only
  // captures.
  if (depth >= ONE_PLY || w->stack.in_check[ply + 1])
    return -search(w, -beta, -alpha, side ^ 1, depth, ply + 1, 1, recapture);
  return -quiescence(w, -beta, -alpha, side ^ 1, ply + 1);
}

// Call only after make_move: gives_check tests the new position. This also sets in_check[ply + 1],
// which the pruning tests, child_value and the child node all read.
int extension_for(Worker* w, int ply, int side, int threat, int recapture_done, int searched,
                  int* recapture) {
  SearchStack* ss = &w->stack;
  int extension = threat ? MATE_THREAT_EXTENSION : 0;
  if (gives_check(&w->pos, side)) {
    ss->in_check[ply + 1] = 1;
    extension += CHECK_EXTENSION;
  } else {
    ss->in_check[ply + 1] = 0;
  }
  *recapture = 0;
  const Move move = ss->current_move[ply], previous = ss->current_move[ply - 1];
  // A move that captures, on the square just captured on, a piece of the same value as the
  // previous victim is extended only when nothing else extended it and no recapture above was
  // extended. An exchange chain is therefore extended once.
  if (extension == 0 && !recapture_done && move_is_capture(previous) &&
      move_to(move) == move_to(previous) &&
      piece_value[move_captured(move)] == piece_value[move_captured(previous)]) {
    extension = RECAPTURE_EXTENSION;
    *recapture = 1;
  }
  // The first move searched in check, when this ply's list holds a single move, is the only reply.
  if (searched == 0 && ss->in_check[ply] &&
      ss->move_list_end[ply + 1] - ss->move_list_end[ply] == 1) {
    extension += ONE_REPLY_EXTENSION;
  }
  return faded_extension(extension, ply, w->iteration_depth);
}

// A quiet move ordered late, neither giving check nor extended, at a node not in check with
// depth enough to spare.
bool reducible(const SearchStack* ss, int ply, int depth, int phase, int searched, int extension,
               int threat) {
  return depth >= LMR_MIN_DEPTH && searched >= LMR_FIRST_MOVES && extension == 0 && !threat &&
         !ss->in_check[ply] && !ss->in_check[ply + 1] && !move_is_capture(ss->current_move[ply]) &&
         (phase == PHASE_BEST_HISTORY || phase == PHASE_HISTORY || phase == PHASE_REST);
}

// Stores the node's result with its move: the best line's first move for an exact score, the
// move that cut off for a lower bound, none for an upper bound.
void store_result(Worker* w, int ply, int depth, int side, int type, int score, int threat) {
  const SearchStack* ss = &w->stack;
  Move move = NO_MOVE;
  if (type == TT_EXACT) {
    if (ss->pv[ply].path_length >= ply) move = ss->pv[ply].path[ply];
  } else if (type == TT_LOWER) {
    move = ss->current_move[ply];
  }
  w->tt->store(&w->pos, ply, depth, side, type, score, threat, move);
}

}  // namespace

// With iteration depth 5, a ply up to 10 keeps the extension. At ply 14, 60 becomes 60 * (20 - 14)
// / 10 = 36. At ply 20 it is 0, and beyond ply 20 it is 0 as well.
int faded_extension(int extension, int ply, int depth) {
  if (extension > EXTENSION_CAP) extension = EXTENSION_CAP;
  if (ply > 2 * depth)
    extension = ply > 4 * depth ? 0 : extension * (4 * depth - ply) / (2 * depth);
  return extension;
}

int clock_look(Worker* w) {
  if (!is_main(w)) {
    w->next_time_check = HELPER_CHECK_INTERVAL;
    return 0;
  }
  SearchShared* shared = w->shared;
  const SearchControl& control = shared->control;
  // check_ponder_hit sets ponder_compared, so the comparison runs once per ponder.
  if (control.opponent_move.load() != NO_MOVE && !control.ponder_compared.load() &&
      control.pondering.load())
    check_ponder_hit(w);
  w->next_time_check = shared->memory.time_check_interval / 2;
  // A node limit of 0 means none. The count sums every worker's nodes, so helpers' nodes count
  // toward the limit.
  const bool node_limit_reached = w->limits.nodes != 0 && shared->nodes() >= w->limits.nodes;
  if (node_limit_reached || check_time(w, 0)) {
    w->abort = 1;
    ++w->time_abort_count;
    return 1;
  }
  return 0;
}

int search(Worker* w, int alpha, int beta, int side, int depth, int ply, int do_null,
           int recapture_done) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  count_node(w);
  if (--w->next_time_check <= 0 && clock_look(w)) return 0;
  // Returning beta gives the parent exactly its alpha, so a line this long never raises a score.
  if (ply >= LAST_SEARCH_PLY) return beta;

  if (const int ruling = check_repetition(pos, ply, side, ss->current_move, ss->in_check)) {
    const int value = ruling_value(w, ruling, side, ply);
    // The line is ended only below beta, where the ruling can be part of an exact line rather than
    // a cut.
    if (value < beta) end_parent_line(w, ply, 0);
    return value;
  }

  int threat = 0;
  // The probe may raise alpha through its pointer, and it fills the hash move and the threat flag.
  // PROBE_NO_NULL means a null move would fail here, so none is tried.
  switch (w->tt->probe(pos, ply, depth, side, &alpha, beta, &threat, &ss->hash_move[ply])) {
    case PROBE_LOWER_CUT:
      return beta;
    case PROBE_UPPER_CUT:
      return alpha;
    case PROBE_EXACT:
      if (alpha < beta) end_parent_line(w, ply, 1);
      return alpha;
    case PROBE_NO_NULL:
      do_null = 0;
      break;
  }
  // Taken after the probe, so "raised" below means beating the window the table left.
  const int alpha_in = alpha;

  ss->in_check[ply + 1] = 0;
  // Child lists start where this ply's list does, so the null-move and IID children reuse this
  // node's space before it generates moves.
  ss->move_list_end[ply + 1] = ss->move_list_end[ply];
  // A line this long leaves no room for the moves of its nodes.
  if (!move_list_has_room(ss, ply)) return quiescence(w, alpha, beta, side, ply);

  // Near the horizon the static evaluation settles what the few plies left cannot change.
  bool futile = false;
  const bool prunable = futility_applies(alpha, beta, depth, ss->in_check[ply]);
  if (prunable) {
    const int margin = futility_margin(depth);
    const int static_value = evaluate_cached(&w->eval, pos, side);
    // Even after the margin this side stands at or above beta. The futile flag marks the opposite
    // case: the static value is so low that quiet moves are skipped below.
    if (static_value - margin >= beta) return static_value - margin;
    futile = static_value + margin <= alpha;
  }

  const int weights = pos->major_weight[0] + pos->major_weight[1];
  // With weights below NULL_MIN_WEIGHT, no null move at NULL_DEPTH_LIMIT or deeper. For example,
  // weights 3 at depth 480 skip it.
  if (do_null && !ss->in_check[ply] && (weights >= NULL_MIN_WEIGHT || depth < NULL_DEPTH_LIMIT)) {
    ss->current_move[ply] = NO_MOVE;
    ss->phase_of_move[ply] = PHASE_DONE;
    // Depth 420 with weights 4 gives 240 and a child depth of 180; depth 300 gives 180 and a child
    // depth of 120.
    const int reduction = null_move_reduction(depth, weights);
    if (depth - reduction >= ONE_PLY) w->tt->prefetch(pos, side ^ 1);
    const int value = depth - reduction >= ONE_PLY
                          ? -search(w, -beta, -beta + 1, side ^ 1, depth - reduction, ply + 1, 0, 0)
                          : -quiescence(w, -beta, -beta + 1, side ^ 1, ply + 1);
    if (aborted(w)) return 0;
    if (value >= beta) {
      store_result(w, ply, depth, side, TT_LOWER, value, threat);
      return value;
    }
    // Exactly this score means the side is mated next move if it passes. The threat flag then
    // extends each move by MATE_THREAT_EXTENSION, keeps moves out of late-move reductions and is
    // stored with the result.
    if (value == ply - MATE_THREAT_OFFSET) threat = 1;
  }

  // Only principal-variation nodes (the root's window) that have no table move get a shallower
  // search at this same ply to choose their first move.
  if (ss->hash_move[ply] == NO_MOVE && do_null && depth >= IID_MIN_DEPTH &&
      root_window(w, alpha, beta, ply)) {
    ss->current_move[ply] = NO_MOVE;
    const int d = depth - IID_REDUCTION;
    auto shallow = [&](int a) {
      return d >= ONE_PLY ? search(w, a, beta, side, d, ply, 1, 0)
                          : quiescence(w, a, beta, side, ply);
    };
    int value = shallow(alpha);
    if (aborted(w)) return 0;
    // After a fail low, a retry down to -MATE_SCORE lets some move beat alpha, so it leaves a line
    // to take the move from.
    if (value <= alpha) {
      value = shallow(-MATE_SCORE);
      if (aborted(w)) return 0;
    }
    if (value >= beta) {
      // After a cut, current_move[ply] still holds the cutting move. Otherwise the move comes from
      // the line the shallow search left in pv[ply - 1].
      ss->hash_move[ply] = ss->current_move[ply];
    } else if (ss->pv[ply - 1].path_length >= ply) {
      ss->hash_move[ply] = ss->pv[ply - 1].path[ply];
    }
    ss->move_list_end[ply + 1] = ss->move_list_end[ply];
  }

  ss->next_status[ply].phase = PHASE_HASH_MOVE;
  int searched = 0;
  const bool evading = ss->in_check[ply];
  for (;;) {
    const int phase = evading ? select_next_evasion(w, ply, side) : select_next_move(w, ply, side);
    ss->phase_of_move[ply] = static_cast<uint8_t>(phase);
    if (phase == PHASE_DONE) break;
    const Move move = ss->current_move[ply];
    make_move(pos, ply, move, side);
    // The child probes the table first thing: start loading its bucket while the move is tested.
    if (depth >= 2 * ONE_PLY) w->tt->prefetch(pos, side ^ 1);
    // Evasions are already legal, while other moves are tested after being made. A rejected move
    // counts as a node but is not counted as searched.
    if (!evading && !move_was_legal(pos, side)) {
      count_node(w);
      unmake_move(pos, ply, move, side);
      continue;
    }
    int recapture;
    const int extension = extension_for(w, ply, side, threat, recapture_done, searched, &recapture);
    // A quiet move cannot lift a hopeless evaluation to alpha this close to the horizon.
    if (futile && searched > 0 && extension == 0 && !ss->in_check[ply + 1] &&
        !move_is_capture(move)) {
      unmake_move(pos, ply, move, side);
      continue;
    }
    // Late in the list at the last plies, a quiet move is not worth its search.
    if (prunable && searched >= late_move_limit(depth) && extension == 0 &&
        !ss->in_check[ply + 1] && !move_is_capture(move) &&
        (phase == PHASE_HISTORY || phase == PHASE_REST)) {
      unmake_move(pos, ply, move, side);
      continue;
    }
    const int d = depth + extension - ONE_PLY;
    // A child that drops into quiescence never probes the table, so no prefetch is made for it.
    if (depth < 2 * ONE_PLY && (d >= ONE_PLY || ss->in_check[ply + 1]))
      w->tt->prefetch(pos, side ^ 1);

    int value;
    if (searched == 0) {
      value = child_value(w, alpha, beta, side, d, ply, recapture);
    } else {
      // Starting one above alpha makes the null-window search at full depth run when there is no
      // reduction. A reduced result above alpha is re-searched at full depth, and a null-window
      // result strictly inside (alpha, beta) is searched again with the full window.
      value = alpha + 1;
      if (reducible(ss, ply, depth, phase, searched, extension, threat)) {
        const int reduced = d - late_move_reduction(depth, searched, beta - alpha > 1);
        value = child_value(w, alpha, alpha + 1, side, reduced, ply, recapture);
      }
      if (value > alpha && !aborted(w))
        value = child_value(w, alpha, alpha + 1, side, d, ply, recapture);
      if (value > alpha && value < beta && !aborted(w))
        value = child_value(w, alpha, beta, side, d, ply, recapture);
    }
    if (aborted(w)) {
      unmake_move(pos, ply, move, side);
      return 0;
    }
    if (value > alpha) {
      if (value >= beta) {
        record_cutoff(ss, ply, depth, side, move);
        // Unmake comes before store_result, because the table entry is keyed on this node's
        // position.
        unmake_move(pos, ply, move, side);
        store_result(w, ply, depth, side, TT_LOWER, value, threat);
        return value;
      }
      alpha = value;
    }
    ++searched;
    unmake_move(pos, ply, move, side);
  }

  if (searched == 0) {
    // No legal move: in Xiangqi that loses, in check or not.
    const int value = ply - MATE_SCORE;
    // The mate line is passed up only when its score lies within the window.
    if (alpha <= value && value < beta) end_parent_line(w, ply, 0);
    return value;
  }
  const bool raised = alpha > alpha_in;
  if (raised) {
    copy_line_to_parent(ss, ply);
    // The best line's first move is recorded like a cutoff, which feeds history and the killers.
    record_cutoff(ss, ply, depth, side, ss->pv[ply].path[ply]);
  }
  // If no move beat the incoming alpha, the score is only an upper bound, and no move is stored.
  store_result(w, ply, depth, side, raised ? TT_EXACT : TT_UPPER, alpha, threat);
  return alpha;
}
