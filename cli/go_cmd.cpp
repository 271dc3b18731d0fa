#include "cli/go_cmd.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"
#include "engine/search/iterate.h"
#include "engine/search/tt.h"
#include "game/gui_move.h"
#include "game/notation.h"

namespace {

constexpr int DRAIN_WAIT_MS = 20;

struct GoOptions {
  int depth = 0;
  long long move_time_ms = 0;
  long long time_ms = -1;
  long long increment_ms = 0;
  long long nodes = 0;
  std::string fen = START_FEN;
  std::vector<std::string> moves;
};

int usage_error(const std::string& reason) {
  std::fprintf(stderr,
               "tervalo go: %s\nusage: tervalo go [--depth N | --movetime MS | --time MS --inc MS] "
               "[--nodes N] [FEN [MOVES...]]\n",
               reason.c_str());
  return 2;
}

bool parse_number(const char* text, long long low, long long high, long long* out) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

bool looks_like_move(const std::string& text) {
  int from, to;
  return iccs_squares(text, &from, &to);
}

// Options first, then the FEN (its board field holds '/'; the fields after it come as they
// come) and the moves.
const char* parse_options(int argc, char** argv, GoOptions* options) {
  static std::string reason;
  std::string fen;
  bool in_fen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long long value = 0;
    const bool has_value = i + 1 < argc;
    if (arg == "--depth" || arg == "--movetime" || arg == "--time" || arg == "--inc" ||
        arg == "--nodes") {
      if (!has_value) return (reason = arg + " needs a value").c_str();
      const long long high = arg == "--depth" ? MAX_ITERATIONS : 1LL << 40;
      const long long low = arg == "--depth" ? 1 : 0;
      if (!parse_number(argv[++i], low, high, &value))
        return (reason = "bad value for " + arg + ": " + argv[i]).c_str();
      if (arg == "--depth") options->depth = static_cast<int>(value);
      if (arg == "--movetime") options->move_time_ms = value;
      if (arg == "--time") options->time_ms = value;
      if (arg == "--inc") options->increment_ms = value;
      if (arg == "--nodes") options->nodes = value;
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

std::string line_text(const Move* moves, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += move_to_iccs(moves[i]);
  }
  return text;
}

// The line in Chinese notation; `side` makes the first move.
std::string chinese_text(const Move* moves, int count, int side) {
  std::string text;
  for (int i = 0; i < count; ++i) text += BriefMoveText(gui_move_of(moves[i], side ^ (i & 1)));
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void print_pv(const PvInfo& info) {
  const int score = info.side == SIDE_RED ? info.score : -info.score;
  std::printf("depth %d score %d pv %s (%s)\n", info.depth, score,
              line_text(info.moves, info.count).c_str(),
              chinese_text(info.moves, info.count, info.side).c_str());
}

// Prints every report that is waiting.
void drain_reports() {
  PvInfo info;
  SearchStats stats;
  while (pv_mailbox.take(&info, 0)) print_pv(info);
  while (stats_mailbox.take(&stats, 0)) {
  }
}

void set_limits(const GoOptions& options) {
  reset_search_memory();
  search_limits.nodes = static_cast<uint64_t>(options.nodes);
  if (options.depth > 0) search_limits.depth = options.depth;
  if (options.move_time_ms > 0) {
    search_limits.move_time = static_cast<uint32_t>(options.move_time_ms / 10);
    if (search_limits.move_time == 0) search_limits.move_time = 1;
  } else if (options.time_ms >= 0) {
    // One allowance for the rest of the game, kept in hundredths.
    set_time_control(TIME_STYLE_TOTAL, 0, 0, 0, 0, 0, 0,
                     static_cast<int>(options.increment_ms / 10), 0);
    tc_time_remaining = tc_opponent_time = static_cast<uint32_t>(options.time_ms / 10);
  } else {
    search_limits.untimed = 1;  // the depth (10 unless given) or the node count ends it
  }
}

}  // namespace

int run_go(int argc, char** argv) {
  GoOptions options;
  if (const char* reason = parse_options(argc, argv, &options)) return usage_error(reason);
  if (!engine_initialize()) {
    std::fprintf(stderr, "tervalo go: not enough memory for the engine's tables\n");
    return 1;
  }
  FenPosition position;
  if (const char* reason = parse_fen(options.fen, &position))
    return usage_error(std::string("bad FEN: ") + reason);
  if (const char* reason = position_refusal(position.board, position.side))
    return usage_error(std::string("bad FEN: ") + reason);
  set_board(position.board);
  int side = position.side;
  for (const std::string& text : options.moves) {
    int from = 0, to = 0;
    iccs_squares(text, &from, &to);
    Move move = NO_MOVE;
    Move moves[MAX_MOVES];
    Move* end = generate_captures(main_tree, 0, side, moves);
    end = generate_quiet_moves(main_tree, 0, side, end);
    for (const Move* m = moves; m != end; ++m)
      if (move_from(*m) == from && move_to(*m) == to) move = *m;
    if (move == NO_MOVE || !move_is_legal(main_tree, 0, side, move))
      return usage_error("illegal move " + text);
    make_move_both(move, side);
    side ^= 1;
  }

  tt_clear();
  use_book = 0;
  ponder_enabled = 0;
  set_limits(options);
  listen_to_mailboxes(true);

  std::atomic<bool> done{false};
  Move best = NO_MOVE;
  int score = 0;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    score = choose_move(side, &best);
    done = true;
  });
  while (!done.load()) {
    PvInfo info;
    if (pv_mailbox.take(&info, DRAIN_WAIT_MS)) print_pv(info);
    SearchStats stats;
    stats_mailbox.take(&stats, 0);
  }
  worker.join();
  drain_reports();
  listen_to_mailboxes(false);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const PvRecord& line = main_tree->pv[0];
  const unsigned long long nodes = main_tree->nodes;
  std::printf("searched %d plies, score %d, %llu nodes in %.2f s, %.0f nodes per second\n",
              iteration_depth, score, nodes, seconds, seconds > 0 ? nodes / seconds : 0.0);
  if (best != NO_MOVE) {
    std::printf("line %s (%s)\n", line_text(&line.path[1], line.path_length).c_str(),
                chinese_text(&line.path[1], line.path_length, side).c_str());
  }
  std::printf("bestmove %s\n", best == NO_MOVE ? "(none)" : move_to_iccs(best).c_str());
  return 0;
}
