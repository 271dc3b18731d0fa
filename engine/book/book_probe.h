#pragma once
// The opening book's answer to "what do you play here?", asked before every search. Every root
// move found in the main book (or the start book) becomes a candidate; candidates are screened
// good or bad from their annotations, game results, learned and static scores, ranked by a sort
// value, reported, handed to the book panel, and one of the best is drawn at random with
// weights from the engine's random stream.

#include <string>
#include <vector>

#include "engine/board/keys.h"
#include "engine/book/book_file.h"
#include "engine/search/iterate.h"
#include "engine/search/log.h"
#include "engine/search/worker.h"

struct BookSettings {
  int accept_mask = 31;  // flags that make a move eligible for the preference rounds
  int reject_mask = 3;   // flags that mark a move as bad ("??", "?")
  int random = 1;        // screen out moves played much less often than the most played one
  int width = 5;         // how many of the best candidates the draw takes from
  int show = 1;          // print the two reports
  double played_weight = 1.0;
  double learn_weight = 1.0;
  double cap_weight = 0.7;
  double eval_weight = 0.5;
};

// What the book's move choice reads and draws from: an engine's book files and book settings,
// its random stream and its log.
struct BookAccess {
  const BookFiles* files;
  const BookSettings* settings;
  RandomStream* random;
  const EngineLog* log;
};

struct BookCandidate {
  Move move;
  int flags;       // the book flag byte, with the flags the screening adds
  int played;      // played value (start-book moves missing from the main book: 0)
  int percentage;  // start-book percentage, 0 when the start book has no record
  int learn;       // learned score from the mover's point of view
  int cap;         // BOOK_NO_CAP when none
  int score;       // static score after the move, material left out
  double sort_value;
};

// The book candidates among `moves` (legal moves of `side` in `pos`), screened, valued (with
// `eval`) and sorted best first; `guessing` is set while the engine guesses the opponent's move
// for pondering. Returns false when a move repeats an earlier position (then the book is not
// used at all), else true with `candidates` (possibly empty) and the sum of their played values
// in `total_played`.
bool book_candidates(const BookAccess& book, Evaluator* eval, Position* pos, int side,
                     const Move* moves, int count, bool guessing,
                     std::vector<BookCandidate>* candidates, int* total_played);

// The candidates the draw takes from, from the ranked ones: the playable ones (a "??" move only
// when nothing playable ranks before it) of the first preference round that has any ("!!",
// "!", "=", unannotated, all; all while guessing), at most the book width of them unless more
// carry "!"; start-book moves get the share of the weight their percentage asks for. `show`
// prints the list of playable moves to `log`.
std::vector<BookCandidate> book_choices(const std::vector<BookCandidate>& candidates,
                                        const BookSettings& settings, bool guessing, bool show,
                                        const EngineLog& log);

// 1 when the book supplies the move for the worker's position: the worker's pv[1] then holds it
// and the expected reply, if any. The think takes the reply to ponder on from that line; the
// book leaves `ponder_move` alone, which during a ponder search is the opponent move the search
// was started on. The candidates go to the engine's observer as the book list.
int book_move(Worker* w, const BookAccess& book, int side, RootList list);
// The reply of `side` with the highest played value in the main book, or 0.
Move book_ponder_move(const BookFiles& files, Position* pos, int side);

// A score for the reports: points as "%7.2f" hundredths, or a mate distance.
std::string format_score(int score, int side);
// "??", "? ", "= ", "! ", "!!" for the lowest annotation flag set, "  " for none.
const char* book_mark(int flags);
