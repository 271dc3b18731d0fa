#include "engine/search/iterate.h"

#include <algorithm>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/eval/evaluate.h"
#include "engine/search/clock.h"
#include "engine/search/engine_settings.h"
#include "engine/search/mailbox.h"
#include "engine/search/move_order.h"
#include "engine/search/quiescence.h"
#include "engine/search/search.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"
#include "engine/search/trees.h"
#include "engine/search/tt.h"

namespace {

// When the running search started, by read_clock(ClockKind::WALL): its speed reports count from
// here.
uint32_t search_speed_start = 0;

}  // namespace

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

SearchTree* tree() {
  return main_tree;
}

inline bool aborted() {
  return search_state.abort_search.load(std::memory_order_relaxed) != 0;
}

// Sides alternate along a line: ply 1 is `side`'s move.
inline int side_at(int side, int ply) {
  return ply % 2 == 1 ? side : side ^ 1;
}

bool is_banned(Move move) {
  for (int i = 0; i < engine_settings.search_limits.banned_count; ++i)
    if ((engine_settings.search_limits.banned[i] & MOVE_BITS_MASK) == (move & MOVE_BITS_MASK))
      return true;
  return false;
}

uint8_t next_bit(uint8_t status, uint8_t first, uint8_t second, uint8_t third) {
  if (!(status & first)) return first;
  if (!(status & second)) return second;
  return third;
}

// The next clock-look interval, from the speed of the last iteration.
void adjust_check_interval() {
  int interval = std::clamp(time_control.nodes_per_second, MIN_CHECK_INTERVAL, MAX_CHECK_INTERVAL);
  if (time_control.time_limit <= 50)
    interval /= 100;
  else if (time_control.time_limit <= 100)
    interval /= 20;
  else if (time_control.time_limit <= 300)
    interval /= 10;
  time_control.time_check_interval = interval;
}

// Seeds the table with the previous line, so that each iteration starts along it.
void seed_previous_line(SearchTree* t, int side) {
  int made = 0;
  for (int i = 1; i <= t->pv[0].path_length && i < MAX_PLY - 1; ++i) {
    t->pv[i] = t->pv[i - 1];
    const int mover = side_at(side, i);
    if (!move_is_legal(t, i, mover, t->pv[i].path[i])) break;
    tt_store_pv_move(t, i, mover);
    make_move(t, i, t->pv[i].path[i], mover);
    made = i;
  }
  for (int i = made; i >= 1; --i) unmake_move(t, i, t->pv[i].path[i], side_at(side, i));
}

void root_best_changed(SearchTree* t, int value, int beta) {
  if (t->nodes > DISPLAY_NODES) search_state.display_flag = 1;
  if (aborted()) return;
  const RootMove current = search_state.root_moves[t->root_move_index];
  for (int i = t->root_move_index; i > 0; --i)
    search_state.root_moves[i] = search_state.root_moves[i - 1];
  search_state.root_moves[0] = current;
  t->root_move_index = 0;
  search_state.easy_move = 0;
  const Move move = t->current_move[ROOT_PLY];
  if (value < beta) {
    unmake_move(t, ROOT_PLY, move, search_state.root_side);
    extend_pv_from_table(t, search_state.root_side, &t->pv[1]);
    make_move(t, ROOT_PLY, move, search_state.root_side);
  } else if (t->pv[1].path[1] != move) {
    PvRecord& pv = t->pv[1];
    pv.path[1] = move;
    pv.path_length = 1;
    pv.path_hash = 0;
    pv.path_depth = static_cast<uint8_t>(search_state.iteration_depth);
  }
  t->pv[0] = t->pv[1];
}

void sort_root_moves_by_nodes() {
  // Exchange sort of the moves after the first, most nodes first; ties keep their order.
  for (int i = 1; i < search_state.root_move_count - 1; ++i) {
    for (int j = i + 1; j < search_state.root_move_count; ++j) {
      if (search_state.root_moves[j].nodes > search_state.root_moves[i].nodes)
        std::swap(search_state.root_moves[i], search_state.root_moves[j]);
    }
  }
}

// A win found within the plies searched: a mate, or a repetition ruling against the opponent.
// (A mate score also lies above the ruling bounds; only scores below the mate scores count as
// rulings, or any mate, however far, would end the search once found.)
bool forced_result(int value) {
  if (value <= search_state.last_mate_value) return false;
  if (value > MATE_BOUND) return value >= 32767 - search_state.iteration_depth;
  return value > RULING_WIN && value >= RULING_SCORE - 1 - search_state.iteration_depth;
}

}  // namespace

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

int searched_root_moves() {
  int count = 0;
  for (int i = 0; i < search_state.root_move_count; ++i)
    count += (search_state.root_moves[i].status & ROOT_SEARCHED) != 0;
  return count;
}

void build_root_move_list(int side) {
  SearchTree* t = tree();
  search_state.easy_move = 0;
  Move moves[MAX_MOVES];
  int scores[MAX_MOVES];
  Move* end = generate_captures(t, ROOT_PLY, side, moves);
  end = generate_quiet_moves(t, ROOT_PLY, side, end);
  const int count = static_cast<int>(end - moves);
  t->move_list_end[ROOT_PLY + 1] = t->move_list_end[ROOT_PLY];

  // The legal moves first; the bans (a protocol's, and the repeated move the user wants
  // avoided) only apply while another legal move remains.
  bool legal[MAX_MOVES];
  int allowed_count = 0;
  const bool avoid_repeat = search_state.force_different_move.load() != 0;
  const Move repeated = repeated_move(*t);
  for (int i = 0; i < count; ++i) {
    make_move(t, ROOT_PLY, moves[i], side);
    legal[i] = move_was_legal(t, side);
    unmake_move(t, ROOT_PLY, moves[i], side);
    if (legal[i] && !is_banned(moves[i]) && !(avoid_repeat && moves[i] == repeated))
      ++allowed_count;
  }
  const bool apply_bans = allowed_count > 0;

  const Move kept_first =
      search_state.kept_variation.path_length >= 1 ? search_state.kept_variation.path[1] : NO_MOVE;
  for (int i = 0; i < count; ++i) {
    const Move move = moves[i];
    if (!legal[i] || (apply_bans && (is_banned(move) || (avoid_repeat && move == repeated)))) {
      scores[i] = DROPPED;
      continue;
    }
    make_move(t, ROOT_PLY, move, side);
    t->current_move[ROOT_PLY] = move;
    scores[i] = -quiescence(t, -MATE_SCORE, MATE_SCORE, side ^ 1, ROOT_PLY + 1);
    if (move == kept_first) scores[i] += KEPT_LINE_BONUS;
    unmake_move(t, ROOT_PLY, move, side);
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
  search_state.root_move_count = 0;
  while (search_state.root_move_count < count &&
         scores[search_state.root_move_count] >= DROP_BELOW) {
    search_state.root_moves[search_state.root_move_count] =
        RootMove{0, moves[search_state.root_move_count], 0};
    ++search_state.root_move_count;
  }

  if (search_state.root_move_count >= 2) {
    int best = scores[0];
    if (best > KEPT_LINE_BONUS / 2) best -= KEPT_LINE_BONUS;
    const int second = scores[1];
    const Move first = search_state.root_moves[0].move;
    const Move last = search_state.opponent_last_move;
    const bool recaptures = last != NO_MOVE && move_to(first) == move_to(last) &&
                            move_captured(first) == move_piece(last);
    if (best > second + EASY_MARGIN && (recaptures || best < EASY_QUIET_SCORE))
      search_state.easy_move = 1;
  }
}

int select_root_move(SearchTree* t) {
  search_state.time_abort_count += check_time(1);
  if (search_state.time_abort_count != 0) return 0;
  if (!search_state.pondering.load() && !search_state.book_search.load() &&
      search_state.root_move_count == 1 && search_state.iteration_depth > 4) {
    search_state.abort_search = 1;
    return 0;
  }
  if (searched_root_moves() == 1 && (search_state.root_moves[0].status & ROOT_SEARCHED) &&
      search_state.root_value == search_state.root_alpha &&
      !(search_state.root_moves[0].status & ROOT_FAIL_HIGH)) {
    return 0;  // the first move failed low: the iteration is repeated with a lower alpha
  }
  for (int i = 0; i < search_state.root_move_count; ++i) {
    if (search_state.root_moves[i].status & ROOT_SEARCHED) continue;
    t->root_move_index = i;
    t->current_move[ROOT_PLY] = search_state.root_moves[i].move;
    search_state.root_moves[i].status |= ROOT_SEARCHED;
    return PHASE_ROOT;
  }
  return 0;
}

int root_search(SearchTree* t, int alpha, int beta, int side, int depth) {
  t->in_check[ROOT_PLY] = static_cast<uint8_t>(side_in_check(t, side));
  t->next_status[ROOT_PLY].phase = PHASE_ROOT;
  int handed_out = 0;
  while (select_root_move(t)) {
    const Move move = t->current_move[ROOT_PLY];
    make_move(t, ROOT_PLY, move, side);
    const int check = gives_check(t, side);
    t->in_check[ROOT_PLY + 1] = static_cast<uint8_t>(check);
    const int d = depth + (check ? CHECK_EXTENSION : 0) - ONE_PLY;
    const uint64_t nodes_before = t->nodes;
    auto child = [&](int a, int b) {
      return d >= ONE_PLY ? -search(t, -b, -a, side ^ 1, d, ROOT_PLY + 1, 1, 0)
                          : -quiescence(t, -b, -a, side ^ 1, ROOT_PLY + 1);
    };
    int value;
    if (handed_out == 0) {
      value = child(alpha, beta);
    } else {
      value = child(alpha, alpha + 1);
      if (value > alpha && value < beta && !aborted()) value = child(alpha, beta);
    }
    ++handed_out;
    if (aborted()) {
      unmake_move(t, ROOT_PLY, move, side);
      return alpha;
    }
    search_state.root_moves[t->root_move_index].nodes = static_cast<int>(t->nodes - nodes_before);
    if (value > alpha) {
      root_best_changed(t, value, beta);
      if (value >= beta) {
        record_cutoff(t, ROOT_PLY, depth, side, move);
        unmake_move(t, ROOT_PLY, move, side);
        return value;
      }
      alpha = value;
      search_state.root_value = alpha;
    }
    unmake_move(t, ROOT_PLY, move, side);
  }
  if (aborted() || search_state.time_abort_count != 0) return 0;
  if (handed_out == 0) return NO_LEGAL_MOVE_SCORE;
  record_cutoff(t, ROOT_PLY, depth, side, t->pv[1].path[1]);
  return alpha;
}

void extend_pv_from_table(SearchTree* t, int side, PvRecord* pv) {
  int made = 0;
  for (int i = 1; i <= pv->path_length; ++i) {
    const int mover = side_at(side, i);
    if (!move_is_legal(t, i, mover, pv->path[i])) {
      pv->path_length = static_cast<uint8_t>(i - 1);  // a stale tail is cut off
      pv->path_hash = 0;
      break;
    }
    make_move(t, i, pv->path[i], mover);
    made = i;
  }
  if (pv->path_hash == 1) {
    for (int i = pv->path_length + 1; i < MAX_PLY - 1; ++i) {
      const int mover = side_at(side, i);
      int alpha = -MATE_SCORE, threat = 0;
      tt_probe(t, i, 0, mover, &alpha, MATE_SCORE, &threat);
      const Move move = t->hash_move[i];
      if (move == NO_MOVE || !move_is_legal(t, i, mover, move)) break;
      bool seen = false;
      for (int j = 1; j < i; ++j) seen = seen || pv->path[j] == move;
      if (seen) break;
      pv->path[i] = move;
      pv->path_length = static_cast<uint8_t>(i);
      make_move(t, i, move, mover);
      made = i;
    }
  }
  for (int i = made; i >= 1; --i) unmake_move(t, i, pv->path[i], side_at(side, i));
}

int ensure_playable_line(int side) {
  SearchTree* t = tree();
  PvRecord& pv = t->pv[0];
  if (pv.path_length >= 1 && move_is_legal(t, ROOT_PLY, side, pv.path[1])) return 1;
  // A root list from another position (the search stopped before it built one) is no use.
  bool list_fits = search_state.root_move_count > 0;
  for (int i = 0; i < search_state.root_move_count && list_fits; ++i)
    list_fits = move_is_legal(t, ROOT_PLY, side, search_state.root_moves[i].move);
  if (!list_fits) build_root_move_list(side);
  if (search_state.root_move_count == 0) {
    pv.path_length = 0;
    pv.path_depth = 0;
    return 0;
  }
  pv.path[1] = search_state.root_moves[0].move;
  pv.path_length = 1;
  pv.path_hash = 0;
  pv.path_depth = 0;
  return 1;
}

namespace {

// The user's "play something else" holds for one real move: the book may list the root moves
// before the search lists them again, so the flag goes down only once the move is chosen from a
// list that avoided the repeat. Ponder and prediction searches leave it for the real search.
void consume_force_different_move() {
  if (!search_state.pondering.load() && !search_state.puzzling.load())
    search_state.force_different_move = 0;
}

}  // namespace

void start_search(int side) {
  SearchTree* t = tree();
  search_speed_start = static_cast<uint32_t>(read_clock(ClockKind::WALL));
  search_state.max_positional_score =
      std::max(MIN_POSITIONAL_MARGIN, search_state.max_positional_score * 3 / 4);
  search_state.draw_score[side] = 1;
  search_state.draw_score[side ^ 1] = -1;
  search_state.time_abort_count = 0;
  clear_abort();
  search_state.book_move_flag = 0;
  time_control.search_start = search_clock();
  search_state.root_side = side;

  // The root's own move list is kept in root_moves; the tree's list starts empty at ply 2.
  t->move_list_end[ROOT_PLY] = t->move_list;
  t->move_list_end[ROOT_PLY + 1] = t->move_list;
  tt_enter_stage(t, stage_by_weight[t->major_weight[0] + t->major_weight[1]]);
  tt_in_use = 1;  // from here on the search (and the book) fill the tables
  t->structure_entry.key_low = ~static_cast<uint32_t>(t->structure_key);
  t->nodes = 0;
  t->evaluation_count = 0;
  t->structure_hits = 0;
}

int take_book_move() {
  search_state.last_value = 0;
  search_state.root_value = 0;
  search_state.book_move_flag = 1;
  SearchTree* t = tree();
  t->pv[0] = t->pv[1];
  consume_force_different_move();
  return 0;
}

int iterate(int side, int kind, int skip_root_list) {
  start_search(side);
  return deepen(side, kind, skip_root_list);
}

int deepen(int side, int kind, int skip_root_list) {
  SearchTree* t = tree();
  const uint32_t speed_start = search_speed_start;
  if (aborted()) {
    // Stopped before it began: no line of this position is known.
    t->pv[0].path_length = 0;
    t->pv[0].path_depth = 0;
    return search_state.last_value;
  }

  if (!skip_root_list) build_root_move_list(side);
  consume_force_different_move();
  tt_new_search();
  t->next_time_check = time_control.time_check_interval / 2;
  time_control.search_start = search_clock();

  if (search_state.root_move_count == 0) {
    t->pv[0].path_length = 0;
    t->pv[0].path_depth = 0;
    if (!search_state.puzzling.load()) search_state.last_value = NO_LEGAL_MOVE_SCORE;
    return NO_LEGAL_MOVE_SCORE;
  }

  allocate_time(kind);
  search_state.time_abort_count = 0;
  clear_abort();
  time_control.search_start = search_clock();

  const int last_depth = std::min({MAX_ITERATIONS, engine_settings.search_limits.depth,
                                   engine_settings.max_search_depth.load()});
  // Go on from where the expected line came from, but search at least once.
  const int first_depth =
      search_state.kept_variation.path_depth > 1 ? search_state.kept_variation.path_depth + 1 : 1;
  t->pv[0] = search_state.kept_variation;
  search_state.display_flag = 0;
  int depth = std::min(first_depth, std::max(last_depth, 1));
  search_state.iteration_depth = depth;
  if (depth == 1) {
    search_state.root_alpha = -WIDE;
    search_state.root_beta = WIDE;
  } else {
    search_state.root_alpha = search_state.previous_result - FIRST_WINDOW;
    search_state.root_beta = search_state.previous_result + FIRST_WINDOW;
  }
  search_state.root_value = search_state.root_alpha;

  for (;; ++depth) {
    search_state.iteration_depth = depth;
    seed_previous_line(t, side);
    if (t->nodes != 0) adjust_check_interval();

    int value;
    for (;;) {
      value = root_search(t, search_state.root_alpha, search_state.root_beta, side,
                          ONE_PLY * depth + ROOT_DEPTH_BONUS);
      if (t->nodes > DISPLAY_NODES) search_state.display_flag = 1;
      if (aborted() || search_state.time_abort_count != 0) break;
      RootMove& first = search_state.root_moves[0];
      if (value >= search_state.root_beta) {
        first.status |=
            next_bit(first.status, ROOT_FAIL_HIGH_1, ROOT_FAIL_HIGH_2, ROOT_FAIL_HIGH_3);
        widen_after_fail_high(first.status, &search_state.root_alpha, &search_state.root_beta);
        first.status &= static_cast<uint8_t>(~ROOT_SEARCHED);
        first.nodes = 0;
        continue;
      }
      if (value <= search_state.root_alpha) {
        if (first.status & ROOT_FAIL_HIGH) break;
        first.status |= next_bit(first.status, ROOT_FAIL_LOW_1, ROOT_FAIL_LOW_2, ROOT_FAIL_LOW_3);
        search_state.root_alpha = -WIDE;
        search_state.easy_move = 0;
        first.status &= static_cast<uint8_t>(~ROOT_SEARCHED);
        first.nodes = 0;
        continue;
      }
      break;
    }
    if (search_state.root_alpha < search_state.root_value &&
        search_state.root_value < search_state.root_beta)
      search_state.last_value = search_state.root_value;

    sort_root_moves_by_nodes();
    for (int i = 0; i < search_state.root_move_count; ++i) search_state.root_moves[i].status = 0;

    if (depth >= engine_settings.search_limits.report_depth) {
      const PvRecord& line = t->pv[1];
      post_pv_info(depth, &line.path[1], line.path_length, search_state.root_value, side);
      const int elapsed =
          static_cast<int>(static_cast<uint32_t>(read_clock(ClockKind::WALL)) - speed_start);
      const int knps = elapsed > 0 ? static_cast<int>(t->nodes / (10ull * elapsed)) : -1;
      post_search_stats(side, depth, line.path[1], search_state.root_value, knps);
    }
    for (int i = 0; i < search_state.root_move_count; ++i) search_state.root_moves[i].nodes = 0;

    const uint32_t elapsed = search_clock() - time_control.search_start;
    time_control.nodes_per_second =
        elapsed < SLOW_ITERATION
            ? GUESSED_SPEED
            : static_cast<int>(std::min<uint64_t>(t->nodes * 100 / elapsed, 1u << 30));

    const bool stopped = aborted() || search_state.time_abort_count != 0;
    if (!stopped && (search_state.display_flag || value > MATE_BOUND) &&
        value != NO_LEGAL_MOVE_SCORE)
      extend_pv_from_table(t, side, &t->pv[0]);

    search_state.root_alpha = value - NEXT_WINDOW;
    search_state.root_beta = value + NEXT_WINDOW;
    search_state.root_value = search_state.root_alpha;

    if (depth >= DEFINITE_DEPTH && forced_result(value)) break;
    if (depth >= last_depth || stopped) break;
    if (engine_settings.search_limits.nodes != 0 && t->nodes >= engine_settings.search_limits.nodes)
      break;
    if (search_state.timed_search.load() &&
        search_clock() - time_control.search_start >= time_control.time_limit)
      break;
  }
  ensure_playable_line(side);
  return search_state.last_value;
}
