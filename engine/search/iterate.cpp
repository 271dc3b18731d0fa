#include "engine/search/iterate.h"

#include <algorithm>
#include <system_error>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/eval/evaluate.h"
#include "engine/search/move_order.h"
#include "engine/search/quiescence.h"
#include "engine/search/search.h"
#include "engine/search/time_control.h"

namespace {

constexpr int ROOT_PLY = 1;
constexpr int WIDE = 32769;  // beyond every score: an open window bound
constexpr int DROPPED = -4000000;
constexpr int DROP_BELOW = -2999999;
constexpr int KEPT_LINE_BONUS = 2000000;
constexpr int EASY_MARGIN = 200;
constexpr int EASY_QUIET_SCORE = 40;
constexpr int FIRST_WINDOW = 40;
constexpr int NEXT_WINDOW = 80;
constexpr int SMALL_WIDENING = 125;
constexpr int LARGE_WIDENING = 400;
constexpr int DISPLAY_NODES = 100000;
constexpr int DEFINITE_DEPTH = 4;  // forced results end the search from this depth on
constexpr int RULING_WIN = 28700;
constexpr int MIN_POSITIONAL_MARGIN = 300;
constexpr int ROOT_DEPTH_BONUS = 30;
constexpr int SLOW_ITERATION = 11;  // hundredths; faster iterations say nothing about speed
constexpr int GUESSED_SPEED = 5000;
constexpr int MIN_CHECK_INTERVAL = 5000, MAX_CHECK_INTERVAL = 30000;

// Sides alternate along a line: ply 1 is `side`'s move.
inline int side_at(int side, int ply) {
  return ply % 2 == 1 ? side : side ^ 1;
}

bool is_banned(const Worker* w, Move move) {
  for (int i = 0; i < w->limits.banned_count; ++i)
    if ((w->limits.banned[i] & MOVE_BITS_MASK) == (move & MOVE_BITS_MASK)) return true;
  return false;
}

uint8_t next_bit(uint8_t status, uint8_t first, uint8_t second, uint8_t third) {
  if (!(status & first)) return first;
  if (!(status & second)) return second;
  return third;
}

// The next clock-look interval, from the speed of the last iteration.
void adjust_check_interval(Worker* w) {
  SearchMemory& memory = w->shared->memory;
  int interval = std::clamp(memory.nodes_per_second, MIN_CHECK_INTERVAL, MAX_CHECK_INTERVAL);
  if (w->time_limit <= 50)
    interval /= 100;
  else if (w->time_limit <= 100)
    interval /= 20;
  else if (w->time_limit <= 300)
    interval /= 10;
  memory.time_check_interval = interval;
}

// Seeds the table with the previous line, so that each iteration starts along it.
void seed_previous_line(Worker* w, int side) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  int made = 0;
  for (int i = 1; i <= ss->pv[0].path_length && i < MAX_PLY - 1; ++i) {
    ss->pv[i] = ss->pv[i - 1];
    const int mover = side_at(side, i);
    if (!move_is_legal(pos, i, mover, ss->pv[i].path[i])) break;
    w->tt->store_pv_move(pos, mover, ss->pv[0].path[i]);
    make_move(pos, i, ss->pv[i].path[i], mover);
    made = i;
  }
  for (int i = made; i >= 1; --i) unmake_move(pos, i, ss->pv[i].path[i], side_at(side, i));
}

void root_best_changed(Worker* w, int value, int beta) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  if (nodes_of(w) > DISPLAY_NODES) w->display_flag = 1;
  if (aborted(w)) return;
  const RootMove current = w->root_moves[w->root_move_index];
  for (int i = w->root_move_index; i > 0; --i) w->root_moves[i] = w->root_moves[i - 1];
  w->root_moves[0] = current;
  w->root_move_index = 0;
  w->easy_move = 0;
  const Move move = ss->current_move[ROOT_PLY];
  if (value < beta) {
    unmake_move(pos, ROOT_PLY, move, w->root_side);
    extend_pv_from_table(w, w->root_side, &ss->pv[1]);
    make_move(pos, ROOT_PLY, move, w->root_side);
  } else if (ss->pv[1].path[1] != move) {
    PvRecord& pv = ss->pv[1];
    pv.path[1] = move;
    pv.path_length = 1;
    pv.path_hash = 0;
    pv.path_depth = static_cast<uint8_t>(w->iteration_depth);
  }
  ss->pv[0] = ss->pv[1];
}

void sort_root_moves_by_nodes(Worker* w) {
  // Exchange sort of the moves after the first, most nodes first; ties keep their order.
  for (int i = 1; i < w->root_move_count - 1; ++i) {
    for (int j = i + 1; j < w->root_move_count; ++j) {
      if (w->root_moves[j].nodes > w->root_moves[i].nodes)
        std::swap(w->root_moves[i], w->root_moves[j]);
    }
  }
}

// A win found within the plies searched: a mate, or a repetition ruling against the opponent.
// (A mate score also lies above the ruling bounds; only scores below the mate scores count as
// rulings, or any mate, however far, would end the search once found.)
bool forced_result(const Worker* w, int value) {
  if (value <= w->last_mate_value) return false;
  if (value > MATE_BOUND) return value >= 32767 - w->iteration_depth;
  return value > RULING_WIN && value >= RULING_SCORE - 1 - w->iteration_depth;
}

// The window an iteration of `depth` opens with after a result of `previous`.
void first_window(Worker* w, int depth, int previous) {
  if (depth == 1) {
    w->root_alpha = -WIDE;
    w->root_beta = WIDE;
  } else {
    w->root_alpha = previous - FIRST_WINDOW;
    w->root_beta = previous + FIRST_WINDOW;
  }
  w->root_value = w->root_alpha;
}

// The window the next iteration opens with after an iteration that returned `value`.
void next_window(Worker* w, int value) {
  w->root_alpha = value - NEXT_WINDOW;
  w->root_beta = value + NEXT_WINDOW;
  w->root_value = w->root_alpha;
}

// One iteration at `depth`: the root search, searched again with a wider window after a fail
// high or low of the first move; the root moves then ordered by their nodes. Returns the last
// root search's value.
int search_iteration(Worker* w, int side, int depth) {
  w->iteration_depth = depth;
  seed_previous_line(w, side);
  if (is_main(w) && nodes_of(w) != 0) adjust_check_interval(w);

  int value;
  for (;;) {
    value = root_search(w, w->root_alpha, w->root_beta, side, ONE_PLY * depth + ROOT_DEPTH_BONUS);
    if (nodes_of(w) > DISPLAY_NODES) w->display_flag = 1;
    if (aborted(w) || w->time_abort_count != 0) break;
    RootMove& first = w->root_moves[0];
    if (value >= w->root_beta) {
      first.status |= next_bit(first.status, ROOT_FAIL_HIGH_1, ROOT_FAIL_HIGH_2, ROOT_FAIL_HIGH_3);
      widen_after_fail_high(first.status, &w->root_alpha, &w->root_beta);
      first.status &= static_cast<uint8_t>(~ROOT_SEARCHED);
      first.nodes = 0;
      continue;
    }
    if (value <= w->root_alpha) {
      if (first.status & ROOT_FAIL_HIGH) break;
      first.status |= next_bit(first.status, ROOT_FAIL_LOW_1, ROOT_FAIL_LOW_2, ROOT_FAIL_LOW_3);
      w->root_alpha = -WIDE;
      w->easy_move = 0;
      first.status &= static_cast<uint8_t>(~ROOT_SEARCHED);
      first.nodes = 0;
      continue;
    }
    break;
  }
  if (w->root_alpha < w->root_value && w->root_value < w->root_beta) w->last_value = w->root_value;

  sort_root_moves_by_nodes(w);
  for (int i = 0; i < w->root_move_count; ++i) w->root_moves[i].status = 0;
  return value;
}

void post_reports(Worker* w, int side, int depth, uint32_t speed_start) {
  EngineObserver* observer = w->shared->observer;
  if (observer == nullptr) return;
  const PvRecord& line = w->stack.pv[1];
  const uint64_t nodes = w->shared->nodes();
  observer->line(pv_info_of(line, depth, w->root_value, side, nodes));
  const int elapsed =
      static_cast<int>(static_cast<uint32_t>(w->shared->read_clock(ClockKind::WALL)) - speed_start);
  observer->stats(
      SearchStats{side, depth, line.path[1], w->root_value, kilonodes_per_second(nodes, elapsed)});
}

// The user's "play something else" holds for one real move: the book may list the root moves
// before the search lists them again, so the flag goes down only once the move is chosen from a
// list that avoided the repeat. Ponder and prediction searches leave it for the real search.
void consume_force_different_move(Worker* w) {
  SearchControl& control = w->shared->control;
  if (!control.pondering.load() && !control.puzzling.load()) control.force_different_move = 0;
}

// ---- Helpers -------------------------------------------------------------------------------

// A helper deepens from where the main worker starts, every other one an iteration further,
// until the main worker's search ends. It neither looks at the clock nor reports; what it finds
// reaches the main worker through the table.
void helper_deepen(Worker* h) {
  const int side = h->root_side;
  for (int depth = h->iteration_depth; depth <= MAX_ITERATIONS; ++depth) {
    const int value = search_iteration(h, side, depth);
    if (aborted(h)) break;
    if (h->display_flag || value > MATE_BOUND) extend_pv_from_table(h, side, &h->stack.pv[0]);
    next_window(h, value);
  }
}

// Sets every helper up on the main worker's root (position, root moves, limits, first
// iteration and window) and starts its thread. A helper whose thread cannot be had sits this
// search out.
void start_helpers(Worker* main_worker) {
  SearchShared* shared = main_worker->shared;
  for (size_t i = 1; i < shared->workers.size(); ++i) {
    Worker* h = shared->workers[i].get();
    h->pos = main_worker->pos;
    h->limits = main_worker->limits;
    h->root_side = main_worker->root_side;
    h->draw_score[0] = main_worker->draw_score[0];
    h->draw_score[1] = main_worker->draw_score[1];
    h->max_positional_score = main_worker->max_positional_score;
    h->last_mate_value = main_worker->last_mate_value;
    h->last_value = main_worker->last_value;
    h->root_move_count = main_worker->root_move_count;
    std::copy_n(main_worker->root_moves, main_worker->root_move_count, h->root_moves);
    h->stack.pv[0] = main_worker->stack.pv[0];
    h->stack.move_list_end[ROOT_PLY] = h->stack.move_list;
    h->stack.move_list_end[ROOT_PLY + 1] = h->stack.move_list;
    h->eval.structure.key_low = ~static_cast<uint32_t>(h->pos.structure_key);
    h->iteration_depth = std::min(main_worker->iteration_depth + static_cast<int>(i & 1),
                                  static_cast<int>(MAX_ITERATIONS));
    first_window(h, h->iteration_depth, shared->memory.previous_result);
    h->display_flag = 0;
    h->easy_move = 0;
    h->time_abort_count = 0;
    h->next_time_check = HELPER_CHECK_INTERVAL;
    h->nodes.store(0, std::memory_order_relaxed);
    clear_abort(h);
    try {
      shared->helper_threads.emplace_back(helper_deepen, h);
    } catch (const std::system_error&) {
      return;
    }
  }
}

void stop_helpers(Worker* main_worker) {
  SearchShared* shared = main_worker->shared;
  for (size_t i = 1; i < shared->workers.size(); ++i) shared->workers[i]->abort = 1;
  for (std::thread& thread : shared->helper_threads) thread.join();
  shared->helper_threads.clear();
}

}  // namespace

void clear_abort(Worker* w) {
  const SearchControl& control = w->shared->control;
  // A stop requested from before the load to after the store is seen by the second load; one
  // requested after the second load raises the flag again after our store.
  int held;
  do {
    held = control.stop_requested.load();
    w->abort.store(held != 0);
  } while (control.stop_requested.load() != held);
}

void widen_after_fail_high(uint8_t status, int* alpha, int* beta) {
  if (status & ROOT_FAIL_HIGH_3)
    *beta = WIDE;
  else if (status & ROOT_FAIL_HIGH_2)
    *beta += LARGE_WIDENING;
  else if (status & ROOT_FAIL_HIGH_1)
    *beta += SMALL_WIDENING;
  if (status & ROOT_FAIL_LOW_3)
    *alpha = -WIDE;
  else if (status & ROOT_FAIL_LOW_2)
    *alpha -= LARGE_WIDENING;
  else if (status & ROOT_FAIL_LOW_1)
    *alpha -= SMALL_WIDENING;
}

int searched_root_moves(const Worker* w) {
  int count = 0;
  for (int i = 0; i < w->root_move_count; ++i)
    count += (w->root_moves[i].status & ROOT_SEARCHED) != 0;
  return count;
}

void build_root_move_list(Worker* w, int side) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  const SearchControl& control = w->shared->control;
  const SearchMemory& memory = w->shared->memory;
  w->easy_move = 0;
  Move moves[MAX_MOVES];
  int scores[MAX_MOVES];
  Move* end = generate_captures(pos, ROOT_PLY, side, moves);
  end = generate_quiet_moves(pos, ROOT_PLY, side, end);
  const int count = static_cast<int>(end - moves);
  ss->move_list_end[ROOT_PLY + 1] = ss->move_list_end[ROOT_PLY];

  // The legal moves first; the bans (a protocol's, and the repeated move the user wants
  // avoided) only apply while another legal move remains.
  bool legal[MAX_MOVES];
  int allowed_count = 0;
  const bool avoid_repeat = control.force_different_move.load() != 0;
  const Move repeated = repeated_move(*pos);
  for (int i = 0; i < count; ++i) {
    make_move(pos, ROOT_PLY, moves[i], side);
    legal[i] = move_was_legal(pos, side);
    unmake_move(pos, ROOT_PLY, moves[i], side);
    if (legal[i] && !is_banned(w, moves[i]) && !(avoid_repeat && moves[i] == repeated))
      ++allowed_count;
  }
  const bool apply_bans = allowed_count > 0;

  const Move kept_first =
      memory.kept_variation.path_length >= 1 ? memory.kept_variation.path[1] : NO_MOVE;
  for (int i = 0; i < count; ++i) {
    const Move move = moves[i];
    if (!legal[i] || (apply_bans && (is_banned(w, move) || (avoid_repeat && move == repeated)))) {
      scores[i] = DROPPED;
      continue;
    }
    make_move(pos, ROOT_PLY, move, side);
    ss->current_move[ROOT_PLY] = move;
    scores[i] = -quiescence(w, -MATE_SCORE, MATE_SCORE, side ^ 1, ROOT_PLY + 1);
    if (move == kept_first) scores[i] += KEPT_LINE_BONUS;
    unmake_move(pos, ROOT_PLY, move, side);
  }

  // Exchange sort, best first.
  for (int i = 0; i < count - 1; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (scores[j] > scores[i]) {
        std::swap(scores[i], scores[j]);
        std::swap(moves[i], moves[j]);
      }
    }
  }
  w->root_move_count = 0;
  while (w->root_move_count < count && scores[w->root_move_count] >= DROP_BELOW) {
    w->root_moves[w->root_move_count] = RootMove{0, moves[w->root_move_count], 0};
    ++w->root_move_count;
  }

  if (w->root_move_count >= 2) {
    int best = scores[0];
    if (best > KEPT_LINE_BONUS / 2) best -= KEPT_LINE_BONUS;
    const int second = scores[1];
    const Move first = w->root_moves[0].move;
    const Move last = memory.opponent_last_move;
    const bool recaptures = last != NO_MOVE && move_to(first) == move_to(last) &&
                            move_captured(first) == move_piece(last);
    if (best > second + EASY_MARGIN && (recaptures || best < EASY_QUIET_SCORE)) w->easy_move = 1;
  }
}

int select_root_move(Worker* w) {
  if (is_main(w)) {
    const SearchControl& control = w->shared->control;
    w->time_abort_count += check_time(w, 1);
    if (w->time_abort_count != 0) return 0;
    if (!control.pondering.load() && !control.book_search.load() && w->root_move_count == 1 &&
        w->iteration_depth > 4) {
      w->abort = 1;
      return 0;
    }
  }
  if (searched_root_moves(w) == 1 && (w->root_moves[0].status & ROOT_SEARCHED) &&
      w->root_value == w->root_alpha && !(w->root_moves[0].status & ROOT_FAIL_HIGH)) {
    return 0;  // the first move failed low: the iteration is repeated with a lower alpha
  }
  for (int i = 0; i < w->root_move_count; ++i) {
    if (w->root_moves[i].status & ROOT_SEARCHED) continue;
    w->root_move_index = i;
    w->stack.current_move[ROOT_PLY] = w->root_moves[i].move;
    w->root_moves[i].status |= ROOT_SEARCHED;
    return PHASE_ROOT;
  }
  return 0;
}

int root_search(Worker* w, int alpha, int beta, int side, int depth) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  ss->in_check[ROOT_PLY] = static_cast<uint8_t>(side_in_check(pos, side));
  ss->next_status[ROOT_PLY].phase = PHASE_ROOT;
  int handed_out = 0;
  while (select_root_move(w)) {
    const Move move = ss->current_move[ROOT_PLY];
    make_move(pos, ROOT_PLY, move, side);
    const int check = gives_check(pos, side);
    ss->in_check[ROOT_PLY + 1] = static_cast<uint8_t>(check);
    const int d = depth + (check ? CHECK_EXTENSION : 0) - ONE_PLY;
    const uint64_t nodes_before = nodes_of(w);
    auto child = [&](int a, int b) {
      return d >= ONE_PLY ? -search(w, -b, -a, side ^ 1, d, ROOT_PLY + 1, 1, 0)
                          : -quiescence(w, -b, -a, side ^ 1, ROOT_PLY + 1);
    };
    int value;
    if (handed_out == 0) {
      value = child(alpha, beta);
    } else {
      value = child(alpha, alpha + 1);
      if (value > alpha && value < beta && !aborted(w)) value = child(alpha, beta);
    }
    ++handed_out;
    if (aborted(w)) {
      unmake_move(pos, ROOT_PLY, move, side);
      return alpha;
    }
    w->root_moves[w->root_move_index].nodes = static_cast<int>(nodes_of(w) - nodes_before);
    if (value > alpha) {
      root_best_changed(w, value, beta);
      if (value >= beta) {
        record_cutoff(ss, ROOT_PLY, depth, side, move);
        unmake_move(pos, ROOT_PLY, move, side);
        return value;
      }
      alpha = value;
      w->root_value = alpha;
    }
    unmake_move(pos, ROOT_PLY, move, side);
  }
  if (aborted(w) || w->time_abort_count != 0) return 0;
  if (handed_out == 0) return NO_LEGAL_MOVE_SCORE;
  record_cutoff(ss, ROOT_PLY, depth, side, ss->pv[1].path[1]);
  return alpha;
}

void extend_pv_from_table(Worker* w, int side, PvRecord* pv) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  int made = 0;
  for (int i = 1; i <= pv->path_length; ++i) {
    const int mover = side_at(side, i);
    if (!move_is_legal(pos, i, mover, pv->path[i])) {
      pv->path_length = static_cast<uint8_t>(i - 1);  // a stale tail is cut off
      pv->path_hash = 0;
      break;
    }
    make_move(pos, i, pv->path[i], mover);
    made = i;
  }
  if (pv->path_hash == 1) {
    for (int i = pv->path_length + 1; i < MAX_PLY - 1; ++i) {
      const int mover = side_at(side, i);
      int alpha = -MATE_SCORE, threat = 0;
      w->tt->probe(pos, i, 0, mover, &alpha, MATE_SCORE, &threat, &ss->hash_move[i]);
      const Move move = ss->hash_move[i];
      if (move == NO_MOVE || !move_is_legal(pos, i, mover, move)) break;
      bool seen = false;
      for (int j = 1; j < i; ++j) seen = seen || pv->path[j] == move;
      if (seen) break;
      pv->path[i] = move;
      pv->path_length = static_cast<uint8_t>(i);
      make_move(pos, i, move, mover);
      made = i;
    }
  }
  for (int i = made; i >= 1; --i) unmake_move(pos, i, pv->path[i], side_at(side, i));
}

int ensure_playable_line(Worker* w, int side) {
  Position* pos = &w->pos;
  PvRecord& pv = w->stack.pv[0];
  if (pv.path_length >= 1 && move_is_legal(pos, ROOT_PLY, side, pv.path[1])) return 1;
  // A root list from another position (the search stopped before it built one) is no use.
  bool list_fits = w->root_move_count > 0;
  for (int i = 0; i < w->root_move_count && list_fits; ++i)
    list_fits = move_is_legal(pos, ROOT_PLY, side, w->root_moves[i].move);
  if (!list_fits) build_root_move_list(w, side);
  if (w->root_move_count == 0) {
    pv.path_length = 0;
    pv.path_depth = 0;
    return 0;
  }
  pv.path[1] = w->root_moves[0].move;
  pv.path_length = 1;
  pv.path_hash = 0;
  pv.path_depth = 0;
  return 1;
}

void start_search(Worker* w, int side) {
  SearchShared* shared = w->shared;
  SearchMemory& memory = shared->memory;
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  w->speed_start = static_cast<uint32_t>(shared->read_clock(ClockKind::WALL));
  memory.max_positional_score =
      std::max(MIN_POSITIONAL_MARGIN, memory.max_positional_score * 3 / 4);
  w->max_positional_score = memory.max_positional_score;
  w->draw_score[side] = 1;
  w->draw_score[side ^ 1] = -1;
  w->time_abort_count = 0;
  clear_abort(w);
  memory.book_move_flag = 0;
  w->search_start = search_clock(w);
  w->root_side = side;

  // The root's own move list is kept in root_moves; the stack's list starts empty at ply 2.
  ss->move_list_end[ROOT_PLY] = ss->move_list;
  ss->move_list_end[ROOT_PLY + 1] = ss->move_list;
  if (w->tt->enter_stage(stage_by_weight[pos->major_weight[0] + pos->major_weight[1]]))
    shared->structure_table.clear();
  w->tt->mark_in_use();  // from here on the search (and the book) fill the tables
  w->eval.structure.key_low = ~static_cast<uint32_t>(pos->structure_key);
  for (const auto& worker : shared->workers) worker->nodes.store(0, std::memory_order_relaxed);
  w->eval.evaluations = 0;
  w->eval.structure_hits = 0;
}

int take_book_move(Worker* w) {
  w->last_value = 0;
  w->root_value = 0;
  w->shared->memory.book_move_flag = 1;
  w->stack.pv[0] = w->stack.pv[1];
  consume_force_different_move(w);
  return 0;
}

int iterate(Worker* w, int side, SearchKind kind, RootList list) {
  start_search(w, side);
  return deepen(w, side, kind, list);
}

int deepen(Worker* w, int side, SearchKind kind, RootList list) {
  SearchShared* shared = w->shared;
  const SearchMemory& memory = shared->memory;
  SearchStack* ss = &w->stack;
  const uint32_t speed_start = w->speed_start;
  if (aborted(w)) {
    // Stopped before it began: no line of this position is known.
    ss->pv[0].path_length = 0;
    ss->pv[0].path_depth = 0;
    return w->last_value;
  }

  if (list == RootList::BUILD) build_root_move_list(w, side);
  consume_force_different_move(w);
  w->tt->new_search();
  w->next_time_check = memory.time_check_interval / 2;
  w->search_start = search_clock(w);

  if (w->root_move_count == 0) {
    ss->pv[0].path_length = 0;
    ss->pv[0].path_depth = 0;
    if (!shared->control.puzzling.load()) w->last_value = NO_LEGAL_MOVE_SCORE;
    return NO_LEGAL_MOVE_SCORE;
  }

  allocate_time(w, kind);
  w->time_abort_count = 0;
  clear_abort(w);
  w->search_start = search_clock(w);

  const int last_depth = std::min({MAX_ITERATIONS, w->limits.depth, shared->max_search_depth});
  // Go on from where the expected line came from, but search at least once.
  const int first_depth =
      memory.kept_variation.path_depth > 1 ? memory.kept_variation.path_depth + 1 : 1;
  ss->pv[0] = memory.kept_variation;
  w->last_mate_value = memory.last_mate_value;
  w->display_flag = 0;
  int depth = std::min(first_depth, std::max(last_depth, 1));
  w->iteration_depth = depth;
  first_window(w, depth, memory.previous_result);
  start_helpers(w);

  for (;; ++depth) {
    const int value = search_iteration(w, side, depth);
    if (depth >= w->limits.report_depth) post_reports(w, side, depth, speed_start);
    for (int i = 0; i < w->root_move_count; ++i) w->root_moves[i].nodes = 0;

    const uint32_t elapsed = search_clock(w) - w->search_start;
    shared->memory.nodes_per_second =
        elapsed < SLOW_ITERATION
            ? GUESSED_SPEED
            : static_cast<int>(std::min<uint64_t>(nodes_of(w) * 100 / elapsed, 1u << 30));

    const bool stopped = aborted(w) || w->time_abort_count != 0;
    if (!stopped && (w->display_flag || value > MATE_BOUND) && value != NO_LEGAL_MOVE_SCORE)
      extend_pv_from_table(w, side, &ss->pv[0]);

    next_window(w, value);

    if (depth >= DEFINITE_DEPTH && forced_result(w, value)) break;
    if (depth >= last_depth || stopped) break;
    if (w->limits.nodes != 0 && shared->nodes() >= w->limits.nodes) break;
    if (shared->control.timed_search.load() && search_clock(w) - w->search_start >= w->time_limit)
      break;
  }
  stop_helpers(w);
  ensure_playable_line(w, side);
  return w->last_value;
}
