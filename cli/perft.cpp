#include "cli/perft.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/board/attacks.h"
#include "engine/board/fen.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/board/perft.h"
#include "engine/engine.h"

namespace {

constexpr int MAX_PERFT_DEPTH = MAX_PLY - 2;  // moves are made from ply 0 to depth - 1

int usage_error(const char* reason) {
  std::fprintf(stderr, "tervalo perft: %s\nusage: tervalo perft DEPTH [FEN] [--divide]\n", reason);
  return 2;
}

bool parse_depth(const char* text, int* depth) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > MAX_PERFT_DEPTH) return false;
  *depth = static_cast<int>(value);
  return true;
}

// The count under each root move, in generation order.
uint64_t divide(Position* tree, int side, int depth) {
  Move moves[MAX_MOVES];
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
  int depth = 0;
  if (!depth_text) return usage_error("no depth given");
  if (!parse_depth(depth_text, &depth)) {
    return usage_error("the depth must be a whole number from 0 to 63");
  }
  if (fen.empty()) fen = START_FEN;

  initialize_engine_tables();
  FenPosition position;
  const char* reason = parse_fen(fen, &position);
  if (!reason) reason = position_refusal(position.board, position.side);
  if (reason) {
    std::fprintf(stderr, "tervalo perft: bad FEN: %s\n", reason);
    return 2;
  }
  Position pos;
  set_up_position(&pos, position.board);

  const auto start = std::chrono::steady_clock::now();
  const uint64_t leaves = show_divide && depth > 0 ? divide(&pos, position.side, depth)
                                                   : perft(&pos, 0, position.side, depth);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("leaves: %llu\n", static_cast<unsigned long long>(leaves));
  std::printf("time: %.3f s\n", seconds);
  std::printf("nodes per second: %.0f\n", seconds > 0 ? leaves / seconds : 0.0);
  return 0;
}
