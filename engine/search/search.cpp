#include "engine/search/search.h"

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/repetition.h"
#include "engine/eval/evaluate.h"
#include "engine/search/engine_settings.h"
#include "engine/search/futility.h"
#include "engine/search/late_move_pruning.h"
#include "engine/search/late_move_reduction.h"
#include "engine/search/move_order.h"
#include "engine/search/ponder_hit.h"
#include "engine/search/principal_variation.h"
#include "engine/search/quiescence.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/search/tt.h"

namespace {

constexpr int LAST_SEARCH_PLY = MAX_PLY - 1;
constexpr int MATE_THREAT_OFFSET = 32766;  // a null-move score of ply - 32766: mated next move

inline bool aborted() {
  return search_state.abort_search.load(std::memory_order_relaxed) != 0;
}

// The line of the parent ends with the move into this node.
void end_parent_line(SearchTree* tree, int ply, int path_hash) {
  PvRecord& pv = tree->pv[ply - 1];
  pv.path[ply - 1] = tree->current_move[ply - 1];
  pv.path_length = static_cast<uint8_t>(ply - 1);
  pv.path_hash = static_cast<uint8_t>(path_hash);
  pv.path_depth = static_cast<uint8_t>(search_state.iteration_depth);
}

int ruling_value(int ruling, int side, int ply) {
  switch (ruling) {
    case RULING_NO_CAPTURE_DRAW:
    case RULING_DRAW:
      return search_state.draw_score[side];
    case RULING_SIDE_CHECKS:
    case RULING_SIDE_CHASES:
      return ply - RULING_SCORE;
    default:
      return RULING_SCORE - ply;
  }
}

// Is (alpha, beta) the root window as seen from this ply?
bool root_window(int alpha, int beta, int ply) {
  return ply % 2 == 1 ? alpha == search_state.root_alpha && beta == search_state.root_beta
                      : alpha == -search_state.root_beta && beta == -search_state.root_alpha;
}

// Below one ply, and not in check, the quiescence search answers.
inline int child_value(SearchTree* tree, int alpha, int beta, int side, int depth, int ply,
                       int recapture) {
  if (depth >= ONE_PLY || tree->in_check[ply + 1])
    return -search(tree, -beta, -alpha, side ^ 1, depth, ply + 1, 1, recapture);
  return -quiescence(tree, -beta, -alpha, side ^ 1, ply + 1);
}

int extension_for(SearchTree* tree, int ply, int side, int threat, int recapture_done, int searched,
                  int* recapture) {
  int extension = threat ? MATE_THREAT_EXTENSION : 0;
  if (gives_check(tree, side)) {
    tree->in_check[ply + 1] = 1;
    extension += CHECK_EXTENSION;
  } else {
    tree->in_check[ply + 1] = 0;
  }
  *recapture = 0;
  const Move move = tree->current_move[ply], previous = tree->current_move[ply - 1];
  if (extension == 0 && !recapture_done && move_is_capture(previous) &&
      move_to(move) == move_to(previous) &&
      piece_value[move_captured(move)] == piece_value[move_captured(previous)]) {
    extension = RECAPTURE_EXTENSION;
    *recapture = 1;
  }
  if (searched == 0 && tree->in_check[ply] &&
      tree->move_list_end[ply + 1] - tree->move_list_end[ply] == 1) {
    extension += ONE_REPLY_EXTENSION;
  }
  return faded_extension(extension, ply, search_state.iteration_depth);
}

// A quiet move ordered late, neither giving check nor extended, at a node not in check with
// depth enough to spare.
bool reducible(const SearchTree* tree, int ply, int depth, int phase, int searched, int extension,
               int threat) {
  return depth >= LMR_MIN_DEPTH && searched >= LMR_FIRST_MOVES && extension == 0 && !threat &&
         !tree->in_check[ply] && !tree->in_check[ply + 1] &&
         !move_is_capture(tree->current_move[ply]) &&
         (phase == PHASE_BEST_HISTORY || phase == PHASE_HISTORY || phase == PHASE_REST);
}

}  // namespace

int faded_extension(int extension, int ply, int depth) {
  if (extension > EXTENSION_CAP) extension = EXTENSION_CAP;
  if (ply > 2 * depth)
    extension = ply > 4 * depth ? 0 : extension * (4 * depth - ply) / (2 * depth);
  return extension;
}

int clock_look(SearchTree* tree) {
  if (search_state.opponent_move.load() != NO_MOVE && !search_state.ponder_compared.load() &&
      search_state.pondering.load())
    check_ponder_hit();
  tree->next_time_check = time_control.time_check_interval / 2;
  const bool node_limit_reached = engine_settings.search_limits.nodes != 0 &&
                                  tree->nodes >= engine_settings.search_limits.nodes;
  if (node_limit_reached || check_time(0)) {
    search_state.abort_search = 1;
    ++search_state.time_abort_count;
    return 1;
  }
  return 0;
}

int search(SearchTree* tree, int alpha, int beta, int side, int depth, int ply, int do_null,
           int recapture_done) {
  ++tree->nodes;
  if (--tree->next_time_check <= 0 && clock_look(tree)) return 0;
  if (ply >= LAST_SEARCH_PLY) return beta;

  if (const int ruling = check_repetition(tree, ply, side, tree->current_move, tree->in_check)) {
    const int value = ruling_value(ruling, side, ply);
    if (value < beta) end_parent_line(tree, ply, 0);
    return value;
  }

  int threat = 0;
  switch (tt_probe(tree, ply, depth, side, &alpha, beta, &threat)) {
    case PROBE_LOWER_CUT:
      return beta;
    case PROBE_UPPER_CUT:
      return alpha;
    case PROBE_EXACT:
      if (alpha < beta) end_parent_line(tree, ply, 1);
      return alpha;
    case PROBE_NO_NULL:
      do_null = 0;
      break;
  }
  const int alpha_in = alpha;

  tree->in_check[ply + 1] = 0;
  tree->move_list_end[ply + 1] = tree->move_list_end[ply];
  // A line this long leaves no room for the moves of its nodes.
  if (!move_list_has_room(tree, ply)) return quiescence(tree, alpha, beta, side, ply);

  // Near the horizon the static evaluation settles what the few plies left cannot change.
  bool futile = false;
  const bool prunable = futility_applies(alpha, beta, depth, tree->in_check[ply]);
  if (prunable) {
    const int margin = futility_margin(depth);
    const int static_value = evaluate_cached(tree, side);
    if (static_value - margin >= beta) return static_value - margin;
    futile = static_value + margin <= alpha;
  }

  const int weights = tree->major_weight[0] + tree->major_weight[1];
  if (do_null && !tree->in_check[ply] && (weights >= NULL_MIN_WEIGHT || depth < NULL_DEPTH_LIMIT)) {
    tree->current_move[ply] = NO_MOVE;
    tree->phase_of_move[ply] = PHASE_DONE;
    const int reduction = depth > LARGE_NULL_MIN_DEPTH && weights >= NULL_MIN_WEIGHT
                              ? LARGE_NULL_REDUCTION
                              : SMALL_NULL_REDUCTION;
    const uint64_t key = tree->hash_key;
    if (depth - reduction >= ONE_PLY) tt_prefetch(tree, side ^ 1);
    const int value =
        depth - reduction >= ONE_PLY
            ? -search(tree, -beta, -beta + 1, side ^ 1, depth - reduction, ply + 1, 0, 0)
            : -quiescence(tree, -beta, -beta + 1, side ^ 1, ply + 1);
    tree->hash_key = key;
    if (aborted()) return 0;
    if (value >= beta) {
      tt_store(tree, ply, depth, side, TT_LOWER, value, threat);
      return value;
    }
    if (value == ply - MATE_THREAT_OFFSET) threat = 1;
  }

  if (tree->hash_move[ply] == NO_MOVE && do_null && depth >= IID_MIN_DEPTH &&
      root_window(alpha, beta, ply)) {
    tree->current_move[ply] = NO_MOVE;
    const int d = depth - IID_REDUCTION;
    auto shallow = [&](int a) {
      return d >= ONE_PLY ? search(tree, a, beta, side, d, ply, 1, 0)
                          : quiescence(tree, a, beta, side, ply);
    };
    int value = shallow(alpha);
    if (aborted()) return 0;
    if (value <= alpha) {
      value = shallow(-MATE_SCORE);
      if (aborted()) return 0;
    }
    if (value >= beta) {
      tree->hash_move[ply] = tree->current_move[ply];
    } else if (tree->pv[ply - 1].path_length >= ply) {
      tree->hash_move[ply] = tree->pv[ply - 1].path[ply];
    }
    tree->move_list_end[ply + 1] = tree->move_list_end[ply];
  }

  tree->next_status[ply].phase = PHASE_HASH_MOVE;
  int searched = 0;
  const bool evading = tree->in_check[ply];
  for (;;) {
    const int phase =
        evading ? select_next_evasion(tree, ply, side) : select_next_move(tree, ply, side);
    tree->phase_of_move[ply] = static_cast<uint8_t>(phase);
    if (phase == PHASE_DONE) break;
    const Move move = tree->current_move[ply];
    make_move(tree, ply, move, side);
    // The child probes the table first thing: start loading its bucket while the move is tested.
    if (depth >= 2 * ONE_PLY) tt_prefetch(tree, side ^ 1);
    if (!evading && !move_was_legal(tree, side)) {
      ++tree->nodes;
      unmake_move(tree, ply, move, side);
      continue;
    }
    int recapture;
    const int extension =
        extension_for(tree, ply, side, threat, recapture_done, searched, &recapture);
    // A quiet move cannot lift a hopeless evaluation to alpha this close to the horizon.
    if (futile && searched > 0 && extension == 0 && !tree->in_check[ply + 1] &&
        !move_is_capture(move)) {
      unmake_move(tree, ply, move, side);
      continue;
    }
    // Late in the list at the last plies, a quiet move is not worth its search.
    if (prunable && searched >= late_move_limit(depth) && extension == 0 &&
        !tree->in_check[ply + 1] && !move_is_capture(move) &&
        (phase == PHASE_HISTORY || phase == PHASE_REST)) {
      unmake_move(tree, ply, move, side);
      continue;
    }
    const int d = depth + extension - ONE_PLY;
    if (depth < 2 * ONE_PLY && (d >= ONE_PLY || tree->in_check[ply + 1]))
      tt_prefetch(tree, side ^ 1);

    int value;
    if (searched == 0) {
      value = child_value(tree, alpha, beta, side, d, ply, recapture);
    } else {
      value = alpha + 1;
      if (reducible(tree, ply, depth, phase, searched, extension, threat)) {
        const int reduced = d - late_move_reduction(depth, searched, beta - alpha > 1);
        value = child_value(tree, alpha, alpha + 1, side, reduced, ply, recapture);
      }
      if (value > alpha && !aborted())
        value = child_value(tree, alpha, alpha + 1, side, d, ply, recapture);
      if (value > alpha && value < beta && !aborted())
        value = child_value(tree, alpha, beta, side, d, ply, recapture);
    }
    if (aborted()) {
      unmake_move(tree, ply, move, side);
      return 0;
    }
    if (value > alpha) {
      if (value >= beta) {
        record_cutoff(tree, ply, depth, side, move);
        unmake_move(tree, ply, move, side);
        tt_store(tree, ply, depth, side, TT_LOWER, value, threat);
        return value;
      }
      alpha = value;
    }
    ++searched;
    unmake_move(tree, ply, move, side);
  }

  if (searched == 0) {
    // No legal move: in Xiangqi that loses, in check or not.
    const int value = ply - MATE_SCORE;
    if (alpha <= value && value < beta) end_parent_line(tree, ply, 0);
    return value;
  }
  const bool raised = alpha > alpha_in;
  if (raised) {
    copy_line_to_parent(tree, ply);
    record_cutoff(tree, ply, depth, side, tree->pv[ply].path[ply]);
  }
  tt_store(tree, ply, depth, side, raised ? TT_EXACT : TT_UPPER, alpha, threat);
  return alpha;
}
