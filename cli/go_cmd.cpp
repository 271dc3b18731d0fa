/*
 * Runs `tervalo go`. parse_options fills GoOptions from the command line, set_up_game loads the
 * FEN and moves, and go_limits turns the options into GoLimits for apply_go_limits. choose_move
 * then searches on this thread while LinePrinter prints each principal variation. Afterwards the
 * book move is reported when the engine's book flag is set; otherwise the search summary and line
 * are printed. Both end with a bestmove line. Usage errors exit 2 and table failures exit 1.
 */
#include "cli/go_cmd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/game_setup.h"
#include "cli/go_limits.h"
#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "game/gui_move.h"
#include "game/notation.h"

namespace {

struct GoOptions {
  int depth = 0;
  long long move_time_ms = 0;
  // -1 means no --time was given. go_limits turns the clock on for any value of 0 or more, so
  // `--time 0` is a clock with no time left.
  long long time_ms = -1;
  long long increment_ms = 0;
  long long nodes = 0;
  int threads = MIN_THREADS;
  bool book = true;  // answer from the opening book where it has a move, as in a game
  std::string fen = START_FEN;
  std::vector<std::string> moves;
};

int usage_error(const std::string& reason) {
  std::fprintf(stderr,
               "tervalo go: %s\nusage: tervalo go [--depth N | --movetime MS | --time MS --inc MS] "
               "[--nodes N] [--threads N] [--nobook] [FEN [MOVES...]]\n",
               reason.c_str());
  return 2;
}

bool looks_like_move(const std::string& text) {
  int from, to;
  return iccs_squares(text, &from, &to);
}

// Options first, then the FEN (its board field holds '/'; the fields after it come as they
// come) and the moves.
const char* parse_options(int argc, char** argv, GoOptions* options) {
  // Static so that the returned c_str stays valid after the function returns; each error
  // overwrites it.
  static std::string reason;
  std::string fen;
  bool in_fen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long value = 0;
    const bool has_value = i + 1 < argc;
    if (arg == "--depth" || arg == "--movetime" || arg == "--time" || arg == "--inc" ||
        arg == "--nodes" || arg == "--threads") {
      if (!has_value) return (reason = arg + " needs a value").c_str();
      // Accepted ranges: --depth 1..MAX_ITERATIONS, --threads 1..MAX_THREADS, and every time or
      // node value 0..2^40.
      const long long high = arg == "--depth"     ? MAX_ITERATIONS
                             : arg == "--threads" ? MAX_THREADS
                                                  : 1LL << 40;
      const long long low = arg == "--depth" || arg == "--threads" ? 1 : 0;
      if (!parse_integer(argv[++i], low, high, &value))
        return (reason = "bad value for " + arg + ": " + argv[i]).c_str();
      if (arg == "--depth") options->depth = static_cast<int>(value);
      if (arg == "--movetime") options->move_time_ms = value;
      if (arg == "--time") options->time_ms = value;
      if (arg == "--inc") options->increment_ms = value;
      if (arg == "--nodes") options->nodes = value;
      if (arg == "--threads") options->threads = static_cast<int>(value);
    } else if (arg == "--nobook") {
      options->book = false;
    } else if (arg.rfind("--", 0) == 0) {
      return (reason = "unknown option " + arg).c_str();
    } else if (arg.find('/') != std::string::npos && fen.empty()) {
      fen = arg;
      in_fen = true;
    } else if (looks_like_move(arg)) {
      in_fen = false;
      options->moves.push_back(arg);
    } else if (arg == "moves") {
      in_fen = false;
    } else if (in_fen) {
      fen += ' ' + arg;
    } else {
      return (reason = "cannot read '" + arg + "'").c_str();
    }
  }
  if (!fen.empty()) options->fen = fen;
  return nullptr;
}

// The line in Chinese notation; `side` makes the first move.
std::string chinese_text(const Move* moves, int count, int side) {
  std::string text;
  // side ^ (i & 1) gives the mover of each ply: the first side at even i, the other side at odd i.
  for (int i = 0; i < count; ++i) text += BriefMoveText(gui_move_of(moves[i], side ^ (i & 1)));
  // Drops a trailing space left by the last move's text.
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The search's lines as they come (the search runs on this thread).
class LinePrinter : public EngineObserver {
 public:
  void line(const PvInfo& info) override {
    // The score is negated when the line's side is not Red, so all printed scores share one
    // orientation whichever side searches.
    const int score = info.side == SIDE_RED ? info.score : -info.score;
    std::printf("depth %d score %d pv %s (%s)\n", info.depth, score,
                moves_text(info.moves, info.count).c_str(),
                chinese_text(info.moves, info.count, info.side).c_str());
  }
};

GoLimits go_limits(const GoOptions& options) {
  GoLimits limits;
  limits.depth = options.depth;
  limits.nodes = static_cast<uint64_t>(options.nodes);
  limits.move_time_ms = options.move_time_ms;
  if (options.time_ms >= 0) {
    limits.clock = true;
    limits.time_ms = options.time_ms;
    limits.increment_ms = options.increment_ms;
  }
  return limits;
}

}  // namespace

int run_go(int argc, char** argv) {
  GoOptions options;
  if (const char* reason = parse_options(argc, argv, &options)) return usage_error(reason);
  Engine engine;
  // A thread count other than the one asked for is treated like a table failure.
  if (!engine.ready() || engine.set_threads(options.threads) != options.threads) {
    std::fprintf(stderr, "tervalo go: not enough memory for the engine's tables\n");
    return 1;
  }
  GameSetup game;
  std::string reason;
  if (!set_up_game(engine, options.fen, options.moves, &game, &reason)) return usage_error(reason);

  LinePrinter printer;
  engine.set_observer(&printer);
  engine.set_use_book(options.book ? 1 : 0);
  engine.set_ponder_enabled(0);
  engine.forget_searches();
  apply_go_limits(engine, go_limits(options));

  const int side = game.side_to_move;
  Move best = NO_MOVE;
  const auto start = std::chrono::steady_clock::now();
  const int score = engine.choose_move(side, &best);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The main worker's pv[0] holds the root line. Its moves start at path[1], and path_length
  // counts them.
  const PvRecord& line = engine.main_worker().stack.pv[0];
  // A book answer prints the book file and bestmove and returns at once, with no search summary.
  if (engine.shared().memory.book_move_flag && best != NO_MOVE) {
    std::printf("book move %s (%s) from %s\n", move_to_iccs(best).c_str(),
                chinese_text(&best, 1, side).c_str(),
                engine.books().book_file_path(MAIN_BOOK).c_str());
    std::printf("bestmove %s\n", move_to_iccs(best).c_str());
    return 0;
  }
  const unsigned long long nodes = engine.nodes();
  std::printf("searched %d plies, score %d, %llu nodes in %.2f s, %.0f nodes per second\n",
              engine.main_worker().iteration_depth, score, nodes, seconds,
              seconds > 0 ? nodes / seconds : 0.0);
  if (best != NO_MOVE) {
    std::printf("line %s (%s)\n", moves_text(&line.path[1], line.path_length).c_str(),
                chinese_text(&line.path[1], line.path_length, side).c_str());
  }
  std::printf("bestmove %s\n", best == NO_MOVE ? "(none)" : move_to_iccs(best).c_str());
  return 0;
}
