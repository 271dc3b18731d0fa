/*
 * Runs a fixed-depth search on each of a built-in list of FEN positions with one Engine. For each
 * position it prints the index, the move in ICCS (or "-"), the score, the nodes, the seconds and
 * the FEN. At the end it prints the summed time, the nodes per second and the total nodes.
 * Arguments are read and checked first; then the engine is sized and its book and pondering are
 * turned off. Before each position the board is set, the tables cleared and the limits set, in
 * that order, and only then does choose_move run.
 */
#include "cli/bench_cmd.h"

#include <chrono>
#include <cstdio>

#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/board/start_position.h"
#include "engine/engine.h"

namespace {

// Used when no DEPTH argument is given; any value from 1 to MAX_ITERATIONS may be asked for
// instead.
constexpr int DEFAULT_DEPTH = 8;

const char* const bench_positions[] = {
    // Openings.
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "r1bakab1r/9/1cn4cn/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R w",
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b",
    // Middle games.
    "r2akab1r/9/1cn1b1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB1R w",
    "2bakab2/9/1cn3n2/p1r1p1p1p/9/2P6/P3P1P1P/1CN1C1N2/9/R1BAKAB2 b",
    "r1bak1b1r/4a4/2n1c1n2/p3p3p/2p3p2/9/P1P1P1P1P/1CN1C1N2/9/R1BAKAB1R w",
    "3akab2/9/4b4/p3p3p/2n3p2/9/P1c1P3P/4C4/4A4/2BAK1B2 w",
    // Endgames.
    "3ak4/4a4/4b4/9/2p6/9/9/4B4/4A4/3AK1R2 w",
    "4k4/9/4b4/9/9/2N6/9/3p5/9/4K4 w",
    "5k3/9/9/9/9/9/9/4C4/4A4/3AK4 w",
    "3k5/9/9/9/9/9/9/9/4R4/4K4 b",
    // Mate in two.
    "4k4/9/R8/1R7/9/9/9/9/9/3K5 w",
};

}  // namespace

int run_bench(int argc, char** argv) {
  int depth = DEFAULT_DEPTH;
  int threads = MIN_THREADS;
  // argv[0] is the command word, so at most DEPTH and THREADS follow; bad arguments exit with 2,
  // while engine or position trouble exits with 1.
  if (argc > 3) {
    std::fprintf(stderr, "usage: tervalo bench [DEPTH [THREADS]]\n");
    return 2;
  }
  long long number = 0;
  if (argc >= 2) {
    if (!parse_integer(argv[1], 1, MAX_ITERATIONS, &number)) {
      std::fprintf(stderr, "tervalo bench: DEPTH must be 1 to %d\n", MAX_ITERATIONS);
      return 2;
    }
    depth = static_cast<int>(number);
  }
  if (argc == 3) {
    if (!parse_integer(argv[2], MIN_THREADS, MAX_THREADS, &number)) {
      std::fprintf(stderr, "tervalo bench: THREADS must be %d to %d\n", MIN_THREADS, MAX_THREADS);
      return 2;
    }
    threads = static_cast<int>(number);
  }
  Engine engine;
  // set_threads is taken to return the count it could set up; anything short of the request is
  // reported as lack of memory.
  if (!engine.ready() || engine.set_threads(threads) != threads) {
    std::fprintf(stderr, "tervalo bench: not enough memory for the engine's tables\n");
    return 1;
  }
  engine.set_use_book(0);
  engine.set_ponder_enabled(0);

  uint64_t total = 0;
  double seconds = 0;
  int index = 0;
  for (const char* fen : bench_positions) {
    ++index;
    FenPosition position;
    const char* reason = parse_fen(fen, &position);
    if (!reason) reason = position_refusal(position.board, position.side);
    if (reason) {
      std::fprintf(stderr, "tervalo bench: position %d refused: %s\n", index, reason);
      return 1;
    }
    // Every position starts from nothing, so its count does not depend on the others.
    engine.set_board(position.board);
    engine.clear_hash();
    engine.forget_searches();
    SearchLimits limits;
    limits.depth = depth;
    // Untimed, so the depth alone bounds the search, not a clock.
    limits.untimed = 1;
    engine.set_search_limits(limits);

    Move move = NO_MOVE;
    const auto start = std::chrono::steady_clock::now();
    const int score = engine.choose_move(position.side, &move);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds += elapsed;
    const uint64_t nodes = engine.nodes();
    total += nodes;
    std::printf("%2d  %-5s %6d %12llu %8.3f s  %s\n", index,
                move == NO_MOVE ? "-" : move_to_iccs(move).c_str(), score,
                static_cast<unsigned long long>(nodes), elapsed, fen);
  }
  std::printf("time %.3f s\n", seconds);
  // Guarded against a zero sum of times: 3,000,000 nodes in 1.5 s prints 2000000, and 0 s prints
  // 0.
  std::printf("nodes per second %.0f\n", seconds > 0 ? total / seconds : 0.0);
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  return 0;
}
