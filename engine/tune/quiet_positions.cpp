/*
 * Collects tuning positions from a PGN collection. collect_quiet_positions runs a PgnReader whose
 * sink hands each played move to a Collector. The Collector starts a game when the reader's game
 * count changes, and skips games without a result, the opening plies and positions whose side to
 * move is in check. For each other position it copies the board to a scratch position, runs
 * capture_search there and plays the best capture line out, so the stored board has no capture
 * left to make. Each position carries the game's result for Red and whether its game is held out.
 */
#include "engine/tune/quiet_positions.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/book/book_file.h"
#include "engine/book/pgn_reader.h"
#include "engine/eval/evaluate.h"
#include "engine/search/see.h"

namespace {

constexpr int CAPTURE_DEPTH = 16;     // capture lines longer than this end in a stand-pat
constexpr int KING_TAKEN = 30000;     // a capture of the king: the move before was illegal
constexpr int MAX_GAME_PLIES = 1000;  // plies read per game

struct CaptureLine {
  Move moves[CAPTURE_DEPTH];
  int length = 0;
};

// A capture-only alpha-beta search from a stand-pat evaluation; the best line goes to *line.
// Captures that lose material by the static exchange are left out, like the engine's own
// quiescence search does.
int capture_search(Evaluator* eval, Position* pos, int side, int ply, int alpha, int beta,
                   CaptureLine* line) {
  // Cleared first, so a stand-pat or cutoff hands the parent an empty line.
  line->length = 0;
  const int stand_pat = evaluate_cached(eval, pos, side);
  // Stopping at CAPTURE_DEPTH bounds the line: at ply p it holds at most CAPTURE_DEPTH - p moves,
  // so the copy below always fits.
  if (stand_pat >= beta || ply >= CAPTURE_DEPTH) return stand_pat;
  alpha = std::max(alpha, stand_pat);

  Move captures[MAX_MOVES];
  Move* end = generate_captures(pos, ply, side, captures);
  for (Move* m = captures; m != end; ++m) {
    // A capture of the king means the previous move was illegal: returning KING_TAKEN makes the
    // parent score that move -KING_TAKEN.
    if ((*m & CAPTURE_MASK) == KING_CAPTURE) return KING_TAKEN;
  }
  // Most valuable victim first, then least valuable attacker.
  std::sort(captures, end, [](Move a, Move b) {
    const int va = piece_value[move_captured(a)], vb = piece_value[move_captured(b)];
    return va != vb ? va > vb : piece_value[move_piece(a)] < piece_value[move_piece(b)];
  });
  CaptureLine child;
  for (Move* m = captures; m != end; ++m) {
    const Move move = *m;
    // Only a capture by a dearer piece than its victim is checked by the static exchange; a
    // capture by an equal or cheaper piece is always searched.
    if (piece_value[move_piece(move)] > piece_value[move_captured(move)] &&
        static_exchange(pos, move_from(move), move_to(move), side) < 0)
      continue;
    make_move(pos, ply, move, side);
    const int value = -capture_search(eval, pos, side ^ 1, ply + 1, -beta, -alpha, &child);
    unmake_move(pos, ply, move, side);
    if (value > alpha) {
      alpha = value;
      line->moves[0] = move;
      std::copy(child.moves, child.moves + child.length, line->moves + 1);
      line->length = child.length + 1;
      if (value >= beta) break;
    }
  }
  return alpha;
}

struct Collector {
  const QuietPositionOptions* options;
  std::vector<QuietPosition>* positions;
  QuietPositionCounts* counts;
  PgnReader* reader;
  Evaluator* eval;
  std::unique_ptr<Position> scratch = std::make_unique<Position>();
  int64_t game = -1;       // the reader's count of the game being read
  int red_score = 1;       // its result
  int64_t used_games = 0;  // games with a result seen so far
  bool game_used = false;
  bool held_out = false;

  bool full() const {
    return options->max_positions > 0 &&
           static_cast<int64_t>(positions->size()) >= options->max_positions;
  }

  static void take(void* context, const PgnBookMove& move) {
    static_cast<Collector*>(context)->take_move(move);
  }

  void take_move(const PgnBookMove& move) {
    if (reader->games != game) start_game(move.flags);
    // With skip_plies 10, moves with ply 8 or less are passed over, and the position after ply 9's
    // move is the first taken.
    if (!game_used || full() || move.ply + 1 < options->skip_plies) return;
    const int side = move.side ^ 1;  // to move after the move
    const Position* after = reader->pos.get();
    if (side_in_check(after, side)) {
      ++counts->in_check;
      return;
    }
    // The search and the line are played on a copy, so the reader's own position is left as it is.
    set_up_position(scratch.get(), after->board);
    CaptureLine line;
    // The window lies just outside ±KING_TAKEN so that score fits inside it; only the line is
    // used, not the score.
    capture_search(eval, scratch.get(), side, 0, -KING_TAKEN - 1, KING_TAKEN + 1, &line);
    QuietPosition quiet;
    int mover = side;
    for (int i = 0; i < line.length; ++i, mover ^= 1)
      make_move(scratch.get(), i, line.moves[i], mover);
    std::memcpy(quiet.board, scratch->board, sizeof quiet.board);
    quiet.red_score = static_cast<uint8_t>(red_score);
    quiet.held_out = held_out;
    positions->push_back(quiet);
    ++counts->positions;
  }

  void start_game(int flags) {
    game = reader->games;
    const int result = flags & (BOOK_RED_WON | BOOK_DRAWN | BOOK_BLACK_WON);
    game_used = result == BOOK_RED_WON || result == BOOK_DRAWN || result == BOOK_BLACK_WON;
    if (!game_used) {
      ++counts->games_without_result;
      return;
    }
    red_score = result == BOOK_RED_WON ? 2 : result == BOOK_DRAWN ? 1 : 0;
    ++used_games;
    // With held_out_every 10, the 10th, 20th and so on game with a result is held out; games
    // without one do not count.
    held_out = options->held_out_every > 0 && used_games % options->held_out_every == 0;
    if (held_out) ++counts->held_out_games;
  }
};

}  // namespace

bool collect_quiet_positions(FILE* file, const QuietPositionOptions& options,
                             std::vector<QuietPosition>* positions, QuietPositionCounts* counts) {
  StructureTable table;
  if (!table.allocate()) return false;
  auto eval = std::make_unique<Evaluator>();
  eval->table = &table;
  PgnReader reader;
  Collector collector{&options, positions, counts, &reader, eval.get()};
  pgn_reset(&reader, nullptr);
  reader.max_plies = MAX_GAME_PLIES;
  reader.report_errors = false;
  reader.sink = &Collector::take;
  reader.sink_context = &collector;
  reader.cancelled = [&collector, &options, &reader] {
    return collector.full() || (options.max_games > 0 && reader.games >= options.max_games);
  };
  pgn_read_games(&reader, file);
  counts->games = reader.games;
  counts->errors = reader.errors;
  return true;
}
