/*
 * Counts the leaf positions of the legal-move tree down to a depth, from a FEN or the start
 * position, and reports the count, the time taken and the rate. The first word that is not
 * --divide is the depth, and the remaining words are joined with spaces into the FEN. Engine
 * tables are initialized before the FEN is parsed and the position is set up. With --divide, the
 * count is printed per legal root move before the total.
 */
#include "cli/perft.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/protocol_words.h"
#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/perft.h"
#include "engine/engine.h"

namespace {

constexpr int MAX_PERFT_DEPTH = MAX_PLY - 2;  // moves are made from ply 0 to depth - 1

// Prints the reason with the usage text and returns exit status 2.
int usage_error(const char* reason) {
  std::fprintf(stderr, "tervalo perft: %s\nusage: tervalo perft DEPTH [FEN] [--divide]\n", reason);
  return 2;
}

// The count under each root move, in generation order.
uint64_t divide(Position* tree, int side, int depth) {
  Move moves[MAX_MOVES];
  // Captures and then quiet moves fill one array, and legality is checked only after each move is
  // made.
  Move* end = generate_captures(tree, 0, side, moves);
  end = generate_quiet_moves(tree, 0, side, end);
  uint64_t total = 0;
  for (const Move* m = moves; m != end; ++m) {
    make_move(tree, 0, *m, side);
    if (move_was_legal(tree, side)) {
      const uint64_t leaves = perft(tree, 1, side ^ 1, depth - 1);
      std::printf("%s: %llu\n", move_to_iccs(*m).c_str(), static_cast<unsigned long long>(leaves));
      total += leaves;
    }
    // The move is unmade whether or not it was legal, because make_move changed the position
    // either way.
    unmake_move(tree, 0, *m, side);
  }
  return total;
}

}  // namespace

int run_perft(int argc, char** argv) {
  // argv[0] is "perft".
  bool show_divide = false;
  const char* depth_text = nullptr;
  std::string fen;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--divide") == 0) {
      show_divide = true;
    } else if (!depth_text) {
      depth_text = argv[i];
    } else {
      if (!fen.empty()) fen += ' ';
      fen += argv[i];  // a FEN may come as one argument or as its fields
    }
  }
  if (!depth_text) return usage_error("no depth given");
  long long number = 0;
  if (!parse_integer(depth_text, 0, MAX_PERFT_DEPTH, &number)) {
    return usage_error("the depth must be a whole number from 0 to 63");
  }
  const int depth = static_cast<int>(number);
  if (fen.empty()) fen = START_FEN;

  initialize_engine_tables();
  FenPosition position;
  const char* reason = parse_fen(fen, &position);
  // The board is checked for refusal only when the FEN itself parsed.
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) {
    std::fprintf(stderr, "tervalo perft: bad FEN: %s\n", reason);
    return 2;
  }
  Position pos;
  set_up_position(&pos, position.board);

  const auto start = std::chrono::steady_clock::now();
  // At depth 0 the count comes from perft alone, since divide would search depth -1 below each
  // root move.
  const uint64_t leaves = show_divide && depth > 0 ? divide(&pos, position.side, depth)
                                                   : perft(&pos, 0, position.side, depth);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("leaves: %llu\n", static_cast<unsigned long long>(leaves));
  std::printf("time: %.3f s\n", seconds);
  // When no time was measured the rate is printed as 0, avoiding a division by zero.
  std::printf("nodes per second: %.0f\n", seconds > 0 ? leaves / seconds : 0.0);
  return 0;
}
