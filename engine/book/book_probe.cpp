/*
 * Picks an engine move from the opening books at the root. book_candidates turns each root move
 * that has a book record into a BookCandidate; screen then adds '?' and '!' flags, and
 * value_and_sort gives sort values and ranks the candidates. book_choices narrows the ranking to
 * the moves to play and their weights. book_move draws one of them weighted by sort value, puts it
 * and a book reply from book_ponder_move into the root PV, and returns 1, or 0 when the book gives
 * nothing.
 */
#include "engine/book/book_probe.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/repetition.h"
#include "engine/eval/evaluate.h"

namespace {

// Root moves are made at this ply; book_ponder_move makes the reply one ply deeper.
constexpr int ROOT_PLY = 1;
constexpr int MAX_OUT_OF_BOOK = 3;  // engine moves in a row outside the book before it is left
constexpr int GOOD_FLAGS = BOOK_GOOD | BOOK_EXCELLENT;

const BookRecord* find_record(const std::vector<BookRecord>& records, uint64_t key) {
  for (const BookRecord& record : records)
    if (record.key == key) return &record;
  return nullptr;
}

// A book file may hold anything in its score fields (it may be damaged or written by another
// program); scores are taken within the range a score can have, so that the sums and
// differences of the sort values stay in range.
int book_score(float learn) {
  // Values at or below -MATE_SCORE give -MATE_SCORE, and NaN gives 0. Values at or above
  // MATE_SCORE give MATE_SCORE. Other values are truncated toward zero, so -12.7 gives -12.
  if (!(learn > -MATE_SCORE)) return learn < 0 ? -MATE_SCORE : 0;  // NaN counts as no score
  return learn < MATE_SCORE ? static_cast<int>(learn) : MATE_SCORE;
}

int book_cap(int32_t cap) {
  // BOOK_NO_CAP passes through unclamped, so later code can still tell a missing cap from a real
  // one.
  return cap == BOOK_NO_CAP ? BOOK_NO_CAP : std::clamp(cap, -MATE_SCORE, MATE_SCORE);
}

int won_flag(int side) {
  return side == SIDE_RED ? BOOK_RED_WON : BOOK_BLACK_WON;
}

// "Y" when the move is one to play: annotated "=", "!" or "!!" and not bad, from the start book,
// or won with by the side to move.
char playable_mark(const BookCandidate& c, int side) {
  const bool marked_good = !(c.flags & BOOK_BAD_FLAGS) && (c.flags & (BOOK_EVEN | GOOD_FLAGS));
  return marked_good || c.percentage > 0 || (c.flags & won_flag(side)) ? 'Y' : 'N';
}

int share(int played, int total) {
  // The result is a rounded-down percentage, so 37 of 120 gives 30. A total of 0 counts as 1.
  return static_cast<int>(static_cast<int64_t>(played) * 100 / std::max(total, 1));
}

// How the book panel marks a candidate, by its annotation alone.
int list_quality(int flags) {
  if (flags & BOOK_BAD_FLAGS) return BOOK_QUALITY_BAD;
  if (flags & BOOK_EVEN) return BOOK_QUALITY_EVEN;
  if (flags & GOOD_FLAGS) return BOOK_QUALITY_GOOD;
  return BOOK_QUALITY_NONE;
}

// The candidates as the book panel shows them, at most BOOK_LIST_SIZE of them.
BookList book_list_of(const std::vector<BookCandidate>& candidates, int total, int side) {
  BookList list{};
  list.count = std::min(static_cast<int>(candidates.size()), BOOK_LIST_SIZE);
  list.side = side;
  for (int i = 0; i < list.count; ++i) {
    const BookCandidate& c = candidates[i];
    list.entries[i] = BookListEntry{list_quality(c.flags), c.move, share(c.played, total)};
  }
  return list;
}

// Marks good and bad candidates.
void screen(std::vector<BookCandidate>& candidates, int side, const BookSettings& settings) {
  int max_played = 0;
  for (const BookCandidate& c : candidates)
    if (!(c.flags & BOOK_MISTAKE)) max_played = std::max(max_played, c.played);
  for (BookCandidate& c : candidates) {
    // good and bad come from the flags as they stood before this candidate's rules ran. So a move
    // given '?' by a rule above can still get '!' from a high learn or cap score below.
    const bool good = c.flags & GOOD_FLAGS;
    const bool bad = c.flags & BOOK_BAD_FLAGS;
    const bool from_start_book = c.percentage > 0;
    if (c.learn <= -80 && !from_start_book && !good) c.flags |= BOOK_MISTAKE;
    if (!(c.flags & won_flag(side)) && !from_start_book && !good) c.flags |= BOOK_MISTAKE;
    // With max_played 200 the limit is 20. A move played 19 times is marked '?' when random choice
    // is on, unless it is good, comes from the start book or has a cap.
    if (c.played < max_played / 10 && !from_start_book && settings.random && !good &&
        c.cap == BOOK_NO_CAP)
      c.flags |= BOOK_MISTAKE;
    if (c.learn > 99 && !bad) c.flags |= BOOK_GOOD;
    if (c.cap > 149 && !bad) c.flags |= BOOK_GOOD;
    if (c.cap < -99 && c.cap != BOOK_NO_CAP && !bad) c.flags |= BOOK_MISTAKE;
    if (from_start_book) c.flags |= BOOK_GOOD;
  }
}

// Sort values from the played share, learned score, cap and static score, scaled over the
// candidates that are not bad; then the bonus for "!" moves, and the ranking.
void value_and_sort(std::vector<BookCandidate>& candidates, const BookSettings& s) {
  int min_learn = 0, max_learn = 0, min_score = 0, max_score = 0, max_played = 0;
  int min_cap = BOOK_NO_CAP, max_cap = BOOK_NO_CAP;
  // The ranges cover only candidates without '?'. The first of these seeds learn and score, so 0
  // enters a range only if some candidate has it.
  bool first = true;
  for (const BookCandidate& c : candidates) {
    if (c.flags & BOOK_MISTAKE) continue;
    if (first) {
      min_learn = max_learn = c.learn;
      min_score = max_score = c.score;
      first = false;
    }
    min_learn = std::min(min_learn, c.learn);
    max_learn = std::max(max_learn, c.learn);
    min_score = std::min(min_score, c.score);
    max_score = std::max(max_score, c.score);
    max_played = std::max(max_played, c.played);
    if (c.cap != BOOK_NO_CAP) {
      min_cap = min_cap == BOOK_NO_CAP ? c.cap : std::min(min_cap, c.cap);
      max_cap = max_cap == BOOK_NO_CAP ? c.cap : std::max(max_cap, c.cap);
    }
  }
  if (min_cap == BOOK_NO_CAP) min_cap = 0;
  if (max_cap < 0) max_cap = 0;
  for (BookCandidate& c : candidates) {
    // The played share adds up to played_weight * 1000, plus 1. For example, played 50 with
    // max_played 99 and played_weight 1 gives 50 / 100 * 1000 + 1 = 501.
    double value = static_cast<double>(c.played) / (max_played + 1) * s.played_weight * 1000 + 1;
    if (min_learn < max_learn)
      value += static_cast<double>(c.learn - min_learn) / (max_learn - min_learn) * s.learn_weight *
               1000;
    if (c.cap != BOOK_NO_CAP)
      value += static_cast<double>(c.cap - min_cap) / std::max(max_cap - min_cap, 50) *
               s.cap_weight * 1000;
    if (min_score < max_score)
      value += static_cast<double>(c.score - min_score) / std::max(max_score - min_score, 50) *
               s.eval_weight * 1000;
    c.sort_value = value;
  }
  // This applies only when some candidate is good. Then '!' or '!!' adds 8000 and not being bad
  // adds 4000, so a good move that is not bad gains 12000 and a '?' move gains nothing.
  const bool any_good = std::any_of(candidates.begin(), candidates.end(),
                                    [](const BookCandidate& c) { return c.flags & GOOD_FLAGS; });
  if (any_good) {
    for (BookCandidate& c : candidates) {
      if (c.flags & GOOD_FLAGS) c.sort_value += 8000;
      if (!(c.flags & BOOK_BAD_FLAGS)) c.sort_value += 4000;
    }
  }
  // Start-book percentage ranks first, then sort value. The stable sort keeps root-move order
  // among equal values.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const BookCandidate& a, const BookCandidate& b) {
                     if (a.percentage != b.percentage) return a.percentage > b.percentage;
                     return a.sort_value > b.sort_value;
                   });
}

void print_candidate(const EngineLog& log, const BookCandidate& c, int total, int side, bool full) {
  std::string line = "  " + move_to_iccs(c.move) + " " + book_mark(c.flags);
  char buffer[160];
  if (full) {
    std::snprintf(buffer, sizeof buffer, "   %6d  %3d%s%9.2f%9.2f %9.1f %3d  %c\n", c.played,
                  share(c.played, total), format_score(c.score, side).c_str(), c.learn / 100.0,
                  c.cap / 100.0, c.sort_value, c.percentage, playable_mark(c, side));
  } else {
    std::snprintf(buffer, sizeof buffer, "   %6d  %3d%s %9.1f %3d  %c\n", c.played,
                  share(c.played, total), format_score(c.score, side).c_str(), c.sort_value,
                  c.percentage, playable_mark(c, side));
  }
  log.print(LOG_BOOK, "%s%s", line.c_str(), buffer);
}

}  // namespace

const char* book_mark(int flags) {
  if (flags & BOOK_BLUNDER) return "??";
  if (flags & BOOK_MISTAKE) return "? ";
  if (flags & BOOK_EVEN) return "= ";
  if (flags & BOOK_GOOD) return "! ";
  if (flags & BOOK_EXCELLENT) return "!!";
  return "  ";
}

std::string format_score(int score, int side) {
  const int s = side == SIDE_RED ? score : -score;
  const int a = std::abs(score);
  char text[32];
  if (a < MATE_BOUND) {
    std::snprintf(text, sizeof text, "%7.2f", s / 100.0);
  } else if (a > MATE_SCORE) {
    std::snprintf(text, sizeof text, "%s", s >= 0 ? " +infnty" : " -infnty");
  } else if (score == 32766) {
    std::snprintf(text, sizeof text, "%s", side == SIDE_RED ? "   Mate" : "  -Mate");
  } else if (score == -32767) {
    std::snprintf(text, sizeof text, "%s", side == SIDE_RED ? "  -Mate" : "   Mate");
  } else {
    const bool winning = (score >= 1 && side == SIDE_RED) || (score <= 0 && side == SIDE_BLACK);
    // Scores between MATE_BOUND and MATE_SCORE print (MATE_SCORE - a) / 2 as a move count. For
    // example, a ten plies short of MATE_SCORE prints Mat05.
    std::snprintf(text, sizeof text, winning ? "  Mat%.2d" : " -Mat%.2d", (MATE_SCORE - a) / 2);
  }
  return text;
}

// Fills candidates with the ranked root moves that have a record, and total_played with their
// played sum. It returns false with no candidates when any move repeats a position, which makes
// book_move play no book move. Every make_move is undone before returning.
bool book_candidates(const BookAccess& book, Evaluator* eval, Position* pos, int side,
                     const Move* moves, int count, bool guessing,
                     std::vector<BookCandidate>* candidates, int* total_played) {
  const BookFiles& files = *book.files;
  candidates->clear();
  *total_played = 0;
  const uint64_t parent = pos->hash_key;

  // Start-book records of the moves, found by their keys.
  std::vector<BookRecord> start_records, collected;
  if (files.book_is_open(START_BOOK)) {
    files.read_book_cluster(START_BOOK, parent, &start_records);
    for (int i = 0; i < count; ++i) {
      make_move(pos, ROOT_PLY, moves[i], side);
      const bool repeats = position_repeats(pos, ROOT_PLY + 1);
      const uint64_t key = book_key(pos->hash_key, parent, side);
      unmake_move(pos, ROOT_PLY, moves[i], side);
      if (repeats) return false;
      if (const BookRecord* record = find_record(start_records, key)) collected.push_back(*record);
    }
  }

  if (!files.book_is_open(MAIN_BOOK)) return true;
  std::vector<BookRecord> records;
  files.read_book_cluster(MAIN_BOOK, parent, &records);
  // Start-book records missing from the main cluster join it with their played value cleared. Such
  // a move becomes a candidate played 0 times that still gets its start-book percentage and flags
  // below.
  if (records.empty() && collected.empty()) return true;
  for (BookRecord record : collected) {
    if (find_record(records, record.key)) continue;
    record.status_played &= ~BOOK_PLAYED_MASK;
    records.push_back(record);
  }

  int64_t total = 0;  // played values reach 2^24 each
  for (int i = 0; i < count; ++i) {
    const Move move = moves[i];
    make_move(pos, ROOT_PLY, move, side);
    if (position_repeats(pos, ROOT_PLY + 1)) {
      unmake_move(pos, ROOT_PLY, move, side);
      candidates->clear();
      *total_played = 0;
      return false;
    }
    const uint64_t key = book_key(pos->hash_key, parent, side);
    if (const BookRecord* record = find_record(records, key)) {
      BookCandidate c{};
      c.move = move;
      c.flags = book_flags(*record);
      // While guessing, every played value counts one more, so a start-book-only move counts 1.
      c.played = book_played(*record) + (guessing ? 1 : 0);
      c.learn = book_score(record->learn);
      if (side == SIDE_BLACK) c.learn = -c.learn;
      c.cap = book_cap(record->cap);
      // This is the static evaluation after the move minus the material term, taken from the
      // mover's side.
      c.score = evaluate(eval, pos, side) - (side == SIDE_RED ? pos->material : -pos->material);
      if (const BookRecord* start = find_record(collected, key)) {
        c.flags |= book_flags(*start);
        // The start book's played value is taken as the move's percentage, capped at 100. Its
        // flags are added to the main book's flags.
        c.percentage = std::min(book_played(*start), 100);
      }
      total += c.played;
      candidates->push_back(c);
    }
    unmake_move(pos, ROOT_PLY, move, side);
  }
  *total_played = static_cast<int>(std::min<int64_t>(total, INT_MAX));
  if (!candidates->empty()) {
    screen(*candidates, side, *book.settings);
    value_and_sort(*candidates, *book.settings);
  }
  return true;
}

// Turns the ranked candidates into the moves book_move draws from, with their weights, in ranking
// order.
std::vector<BookCandidate> book_choices(const std::vector<BookCandidate>& candidates,
                                        const BookSettings& settings, bool guessing, bool show,
                                        const EngineLog& log) {
  // The playable candidates, best first; a "??" move only while nothing better came first.
  std::vector<BookCandidate> kept;
  for (const BookCandidate& c : candidates) {
    const bool bad = c.flags & BOOK_BAD_FLAGS;
    const bool blunder_only = (c.flags & BOOK_BLUNDER) && !(c.flags & BOOK_MISTAKE);
    if (!bad || c.percentage > 0 || (blunder_only && kept.empty())) kept.push_back(c);
  }
  if (!guessing && show) {
    std::string text = "book moves (";
    for (size_t i = 0; i < kept.size(); ++i) text += (i ? ", " : "") + move_to_iccs(kept[i].move);
    log.print(LOG_BOOK, "%s)\n", text.c_str());
  }

  // Preference rounds: "!!", then "!", then "=", then moves without annotation, then all.
  std::vector<BookCandidate> chosen;
  // A round runs only while nothing has been chosen, so the first round that matches any kept move
  // decides the set. Guessing skips straight to taking all kept moves.
  const auto take = [&](auto wanted) {
    if (!chosen.empty()) return;
    for (const BookCandidate& c : kept)
      if (wanted(c)) chosen.push_back(c);
  };
  if (!guessing) {
    take([](const BookCandidate& c) { return (c.flags & BOOK_EXCELLENT) != 0; });
    take([](const BookCandidate& c) { return (c.flags & BOOK_GOOD) != 0; });
    take([](const BookCandidate& c) { return (c.flags & BOOK_EVEN) != 0; });
    take([&](const BookCandidate& c) { return (c.flags & settings.accept_mask) == 0; });
  }
  take([](const BookCandidate&) { return true; });
  int n = static_cast<int>(chosen.size());
  const int good = static_cast<int>(std::count_if(
      chosen.begin(), chosen.end(), [](const BookCandidate& c) { return c.flags & BOOK_GOOD; }));
  // The width never cuts below the number of '!' moves. With 5 chosen and 3 of them '!', width 2
  // keeps 3 and width 4 keeps 4. Width 0 with no '!' move keeps nothing.
  n = std::min(n, settings.width) <= good ? good : std::min(n, settings.width);
  if (n <= 0) return {};
  chosen.resize(n);

  // Start-book moves take the share of all weight that their percentage asks for.
  double plain_sum = 0;
  int percent_sum = 0;
  for (const BookCandidate& c : chosen) {
    if (c.percentage == 0) plain_sum += c.sort_value;
    percent_sum += c.percentage;
  }
  if (plain_sum == 0) plain_sum = 1000;
  percent_sum = std::min(percent_sum, 99);
  for (BookCandidate& c : chosen) {
    // Each start-book move gets its percentage of the total weight. For example, plain_sum 3000
    // and one move at 25% gives 3000 / 0.75 * 0.25 = 1000, a quarter of 4000. The sum of
    // percentages is capped at 99, which keeps the divisor above 0.
    if (c.percentage > 0) c.sort_value = plain_sum / (1 - percent_sum / 100.0) * c.percentage / 100;
  }
  return chosen;
}

// Returns 1 with the chosen move in the root PV, or 0 to search normally. RootList::BUILD has the
// root move list built first.
int book_move(Worker* w, const BookAccess& book, int side, RootList list) {
  const SearchControl& control = w->shared->control;
  const EngineLog& log = *book.log;
  if (control.out_of_book_moves.load() > MAX_OUT_OF_BOOK) return 0;
  if (list == RootList::BUILD) build_root_move_list(w, side);
  const bool guessing = control.puzzling.load() != 0;
  const bool show = book.settings->show != 0;
  Move moves[MAX_MOVES];
  for (int i = 0; i < w->root_move_count; ++i) moves[i] = w->root_moves[i].move;

  std::vector<BookCandidate> candidates;
  int total = 0;
  if (!book_candidates(book, &w->eval, &w->pos, side, moves, w->root_move_count, guessing,
                       &candidates, &total))
    return 0;
  if (!book.files->book_is_open(MAIN_BOOK)) return 0;
  if (show) log.print(LOG_BOOK, "%d \n", static_cast<int>(candidates.size()));
  if (candidates.empty()) return 0;

  if (EngineObserver* observer = w->shared->observer)
    observer->book_list(book_list_of(candidates, total, side));
  if (show) {
    log.print(LOG_BOOK, "  after screening, the following moves can be played\n");
    log.print(LOG_BOOK, "  move     played    %%  score    learn     CAP     sortv   P%%  P\n");
    for (const BookCandidate& c : candidates) print_candidate(log, c, total, side, true);
  }

  const std::vector<BookCandidate> chosen =
      book_choices(candidates, *book.settings, guessing, show, log);
  if (chosen.empty()) return 0;
  if (show) {
    log.print(LOG_BOOK, "  move     played    %%  score     sortv  P%%  P\n");
    for (const BookCandidate& c : chosen) print_candidate(log, c, total, side, false);
  }

  // The draw continues the random stream that made the hash keys.
  RandomStream& random = *book.random;
  uint32_t r = random.next32();
  // Between 0 and 6 more draws replace r; their count comes from a 64-bit draw.
  for (uint64_t extra = random.next64() / 100 % 7; extra > 0; --extra) r = random.next32();
  int64_t weight = 0;
  for (const BookCandidate& c : chosen) weight += static_cast<int>(c.sort_value);
  weight = std::max<int64_t>(weight, 1);
  // rest lies in 0 to weight - 1, and the pick is the first move whose running weight passes it.
  // With weights 600, 300 and 100 and rest 650, subtracting 600 leaves 50, and 50 - 300 < 0 picks
  // the second move.
  int64_t rest = std::llabs(static_cast<int64_t>(static_cast<int32_t>(r))) % weight;
  // When all weights are 0, weight is 1 and rest is 0. No subtraction then goes below 0, so the
  // last move is played.
  const BookCandidate* pick = &chosen.back();
  for (const BookCandidate& c : chosen) {
    rest -= static_cast<int>(c.sort_value);
    if (rest < 0) {
      pick = &c;
      break;
    }
  }

  // Only book moves go into the PV: path[1] is the pick and path[2] the reply when one is found.
  // Depth and hash are set to 0.
  PvRecord& line = w->stack.pv[ROOT_PLY];
  line.path[1] = pick->move;
  line.path_length = 1;
  line.path_depth = 0;
  line.path_hash = 0;
  make_move(&w->pos, ROOT_PLY, pick->move, side);
  if (const Move reply = book_ponder_move(*book.files, &w->pos, side ^ 1)) {
    line.path[2] = reply;
    line.path_length = 2;
  }
  unmake_move(&w->pos, ROOT_PLY, pick->move, side);
  if (show)
    log.print(LOG_BOOK, "               book   0.0s    %3d%%   %s\n", share(pick->played, total),
              book_mark(pick->flags & book.settings->accept_mask));
  return 1;
}

// Returns the generated move of side with the highest main-book played value, or NO_MOVE when none
// has a record. On a tie the move generated first is kept. A record played 0 times still beats
// having no record.
Move book_ponder_move(const BookFiles& files, Position* pos, int side) {
  std::vector<BookRecord> records;
  files.read_book_cluster(MAIN_BOOK, pos->hash_key, &records);
  if (records.empty()) return NO_MOVE;
  const uint64_t parent = pos->hash_key;
  Move moves[MAX_MOVES];
  Move* end = generate_captures(pos, ROOT_PLY + 1, side, moves);
  end = generate_quiet_moves(pos, ROOT_PLY + 1, side, end);
  Move best = NO_MOVE;
  int best_played = -1;
  for (const Move* m = moves; m != end; ++m) {
    make_move(pos, ROOT_PLY + 1, *m, side);
    const BookRecord* record = find_record(records, book_key(pos->hash_key, parent, side));
    if (record && book_played(*record) > best_played) {
      best = *m;
      best_played = book_played(*record);
    }
    unmake_move(pos, ROOT_PLY + 1, *m, side);
  }
  return best;
}
