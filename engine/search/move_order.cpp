/*
 * Hands out a node's moves one at a time, keeping each ply's progress in the stack's next_status:
 * the hash move if pseudo-legal, the captures keyed as good, two killers, up to five moves with
 * the highest positive history, then everything left in list order. A move handed out from the
 * list is overwritten with NO_MOVE so later stages pass over it. In check, the legal evasions go
 * out in generation order instead. record_cutoff updates the history and killers these stages
 * read.
 */
#include "engine/search/move_order.h"

#include <climits>
#include <cstring>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/search/see.h"

namespace {

constexpr int HASH_MOVE_KEY = -999999;  // sorts the already-tried hash move last
constexpr int HISTORY_MOVES_AFTER_BEST = 4;
constexpr int HISTORY_CAP = INT_MAX / 2;  // never aged, so it must not overflow in a long game

inline int history_of(const SearchStack* ss, int side, Move move) {
  return ss->history[side][move & FROM_TO_MASK];
}

// Keys of the captures: victim minus capturer when the capturer is worth less, else the static
// exchange. Returns how many have a key of 0 or more (the good ones).
int score_captures(Worker* w, int side, Move* first, Move* end, Move hash_move) {
  int good = 0;
  int* keys = w->stack.sort_values;
  for (Move* m = first; m != end; ++m) {
    int& key = keys[m - first];
    // The hash move was already handed out: its slot is blanked and its key puts it behind every
    // good capture.
    if (*m == hash_move) {
      key = HASH_MOVE_KEY;
      *m = NO_MOVE;
      continue;
    }
    const int victim = piece_value[move_captured(*m)];
    const int capturer = piece_value[move_piece(*m)];
    // A cheaper capturer gains at least the difference, so no exchange is computed; an equal or
    // dearer one takes the static exchange, counted as good at 0 or more.
    if (capturer < victim) {
      key = victim - capturer;
      ++good;
    } else {
      key = static_exchange(&w->pos, move_from(*m), move_to(*m), side);
      if (key >= 0) ++good;
    }
  }
  return good;
}

}  // namespace

// Insertion sort by descending key, keys moving with their moves; the strict comparison keeps
// equal keys in their original order.
void sort_by_key(Move* moves, int* keys, int count) {
  for (int i = 1; i < count; ++i) {
    const Move move = moves[i];
    const int key = keys[i];
    int j = i;
    for (; j > 0 && keys[j - 1] < key; --j) {
      moves[j] = moves[j - 1];
      keys[j] = keys[j - 1];
    }
    moves[j] = move;
    keys[j] = key;
  }
}

namespace {

// Takes the quiet-phase move with the greatest positive history out of the list, or returns 0.
Move take_best_history(SearchStack* ss, int ply, int side) {
  // Starting from 0 with a strict comparison, only positive history qualifies and the earliest
  // slot wins a tie; the chosen slot is blanked.
  Move* best = nullptr;
  int best_value = 0;
  for (Move* m = ss->move_list_end[ply]; m != ss->move_list_end[ply + 1]; ++m) {
    if (*m == NO_MOVE) continue;
    const int value = history_of(ss, side, *m);
    if (value > best_value) {
      best_value = value;
      best = m;
    }
  }
  if (!best) return NO_MOVE;
  const Move move = *best;
  *best = NO_MOVE;
  return move;
}

bool killer_fits(const Position* pos, int side, Move killer, Move hash_move) {
  return killer != NO_MOVE && killer != hash_move && move_is_pseudo_legal(pos, side, killer);
}

}  // namespace

void clear_history(SearchStack* ss) {
  std::memset(ss->history, 0, sizeof ss->history);
  clear_killers(ss);
}

void clear_killers(SearchStack* ss) {
  std::memset(ss->killers, 0, sizeof ss->killers);
}

int select_next_move(Worker* w, int ply, int side) {
  const Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  NextStatus& status = ss->next_status[ply];
  Move& out = ss->current_move[ply];
  switch (status.phase) {
    case PHASE_HASH_MOVE:
      status.phase = STATE_GENERATE_CAPTURES;
      // A move from another position that shares the key (or a stale one) is dropped here: making
      // a move whose piece is not on its square would corrupt the position.
      if (ss->hash_move[ply] != NO_MOVE) {
        if (move_is_pseudo_legal(pos, side, ss->hash_move[ply])) {
          out = ss->hash_move[ply];
          return PHASE_HASH_MOVE;
        }
        // Cleared so the later stages, which skip moves equal to hash_move[ply], skip nothing for
        // a move never handed out.
        ss->hash_move[ply] = NO_MOVE;
      }
      [[fallthrough]];
    case STATE_GENERATE_CAPTURES: {
      status.phase = PHASE_GOOD_CAPTURE;
      Move* first = ss->move_list_end[ply];
      Move* end = generate_captures(pos, ply, side, first);
      ss->move_list_end[ply + 1] = end;
      // After the descending sort the good captures are exactly the first `remaining` entries.
      status.remaining = score_captures(w, side, first, end, ss->hash_move[ply]);
      sort_by_key(first, ss->sort_values, static_cast<int>(end - first));
      status.next = first;
    }
      [[fallthrough]];
    case PHASE_GOOD_CAPTURE:
      if (status.remaining > 0) {
        out = *status.next;
        *status.next++ = NO_MOVE;
        if (--status.remaining == 0) status.phase = PHASE_FIRST_KILLER;
        return PHASE_GOOD_CAPTURE;
      }
      status.phase = PHASE_FIRST_KILLER;
      [[fallthrough]];
    case PHASE_FIRST_KILLER:
      status.phase = PHASE_SECOND_KILLER;
      if (killer_fits(pos, side, ss->killers[ply][0], ss->hash_move[ply])) {
        out = ss->killers[ply][0];
        return PHASE_FIRST_KILLER;
      }
      [[fallthrough]];
    case PHASE_SECOND_KILLER:
      status.phase = STATE_GENERATE_QUIET;
      if (killer_fits(pos, side, ss->killers[ply][1], ss->hash_move[ply])) {
        out = ss->killers[ply][1];
        return PHASE_SECOND_KILLER;
      }
      [[fallthrough]];
    case STATE_GENERATE_QUIET:
      ss->move_list_end[ply + 1] = generate_quiet_moves(pos, ply, side, ss->move_list_end[ply + 1]);
      status.phase = PHASE_BEST_HISTORY;
      [[fallthrough]];
    case PHASE_BEST_HISTORY: {
      // From here `remaining` counts the history moves handed out, this first one included.
      status.remaining = 1;
      status.phase = PHASE_HISTORY;
      const Move hash = ss->hash_move[ply];
      const Move killer0 = ss->killers[ply][0], killer1 = ss->killers[ply][1];
      // The scan covers the whole range, captures included, blanking copies of moves already
      // offered.
      for (Move* m = ss->move_list_end[ply]; m != ss->move_list_end[ply + 1]; ++m) {
        if (*m != NO_MOVE && (*m == hash || *m == killer0 || *m == killer1)) *m = NO_MOVE;
      }
      const Move move = take_best_history(ss, ply, side);
      if (move != NO_MOVE) {
        out = move;
        return PHASE_BEST_HISTORY;
      }
      status.phase = PHASE_REST;
      // The final pass restarts at the list's head; with the good captures blanked, negative-key
      // captures come first, then quiet moves.
      status.next = ss->move_list_end[ply];
      break;
    }
    case PHASE_HISTORY: {
      // With HISTORY_MOVES_AFTER_BEST at 4 this stops once remaining reaches 5: the best move plus
      // four more.
      const Move move =
          status.remaining > HISTORY_MOVES_AFTER_BEST ? NO_MOVE : take_best_history(ss, ply, side);
      if (move != NO_MOVE) {
        ++status.remaining;
        out = move;
        return PHASE_HISTORY;
      }
      status.phase = PHASE_REST;
      status.next = ss->move_list_end[ply];
      break;
    }
    case PHASE_REST:
      break;
    default:
      return PHASE_DONE;
  }
  // The rest: the captures with negative keys first, then the quiet moves.
  for (Move* end = ss->move_list_end[ply + 1]; status.next != end;) {
    const Move move = *status.next++;
    if (move != NO_MOVE) {
      out = move;
      return PHASE_REST;
    }
  }
  return PHASE_DONE;
}

int select_next_evasion(Worker* w, int ply, int side) {
  Position* pos = &w->pos;
  SearchStack* ss = &w->stack;
  NextStatus& status = ss->next_status[ply];
  if (status.phase == PHASE_HASH_MOVE) {
    // Only the legal evasions stay in the list, so its length is the number of replies.
    Move* first = ss->move_list_end[ply];
    Move* end = generate_captures(pos, ply, side, first);
    end = generate_quiet_moves(pos, ply, side, end);
    Move* kept = first;
    // Each move is made and unmade to test legality; kept moves are compacted to the front,
    // captures before quiet moves.
    for (Move* m = first; m != end; ++m) {
      make_move(pos, ply, *m, side);
      if (move_was_legal(pos, side)) *kept++ = *m;
      unmake_move(pos, ply, *m, side);
    }
    ss->move_list_end[ply + 1] = kept;
    status.phase = PHASE_REST;
    status.next = first;
  }
  if (status.phase != PHASE_REST) return PHASE_DONE;
  if (status.next == ss->move_list_end[ply + 1]) return PHASE_DONE;
  ss->current_move[ply] = *status.next++;
  return PHASE_REST;
}

void record_cutoff(SearchStack* ss, int ply, int depth, int side, Move move) {
  // Captures and the empty move leave history and killers untouched.
  if (move_is_capture(move) || move == NO_MOVE) return;
  int& history = ss->history[side][move & FROM_TO_MASK];
  const int gain = depth * depth;
  // The bonus is the square of the depth (3 adds 9) and saturates: a value within the gain of
  // HISTORY_CAP becomes exactly HISTORY_CAP.
  history = history > HISTORY_CAP - gain ? HISTORY_CAP : history + gain;
  // A move already first changes nothing; otherwise it takes slot 0 and the old first killer moves
  // to slot 1.
  if (move != ss->killers[ply][0]) {
    ss->killers[ply][1] = ss->killers[ply][0];
    ss->killers[ply][0] = move;
  }
}
