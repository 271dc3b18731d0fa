// Speed of the XQF reader and of `tervalo convert --batch`, to see that both stay linear in the
// size of their input. Random legal games without captures or checks (so that they never end)
// are written as XQF trees:
//   1. one file each of 2,500, 5,000, 10,000 and 20,000 moves: a main line with a variation of
//      three moves at every fourth ply, read with LoadXqfGame; prints the time per move;
//   2. folders of 250, 500 and 1,000 files of 100 plies each, converted to PGN with
//      `tervalo convert --batch`; prints the time per file.
//
//   xqf_convert_speed
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli/convert_cmd.h"
#include "engine/board/attacks.h"
#include "engine/board/make_move.h"
#include "engine/board/movegen.h"
#include "engine/engine.h"
#include "engine/search/tt.h"
#include "game/game_record.h"
#include "game/xqf_file.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t CONTINUES = 0x80, ALTERNATIVE = 0x40;
constexpr int VARIATION_EVERY = 4;  // plies of the main line
constexpr int VARIATION_LENGTH = 3;
constexpr int FILE_PLIES = 100;

// The standard array in the piece table's slot order: Red's slots 0-15, then Black's.
constexpr uint8_t STANDARD_SLOTS[32] = {80, 70, 60, 50, 40, 30, 20, 10, 0,  72, 12,
                                        83, 63, 43, 23, 3,  9,  19, 29, 39, 49, 59,
                                        69, 79, 89, 17, 77, 6,  26, 46, 66, 86};

struct Node {
  Move move = NO_MOVE;
  std::vector<int> children;  // the continuation first
};

// The legal moves of `side` that neither capture nor give check: with them a game never ends.
std::vector<Move> quiet_moves(Position* pos, int side) {
  Move moves[MAX_MOVES];
  Move* end = generate_quiet_moves(pos, 0, side, moves);
  std::vector<Move> legal;
  for (const Move* m = moves; m != end; ++m) {
    make_move(pos, 1, *m, side);
    if (move_was_legal(pos, side) && !gives_check(pos, side)) legal.push_back(*m);
    unmake_move(pos, 1, *m, side);
  }
  return legal;
}

void play(Position* pos, Move move, int side) {
  make_move(pos, 0, move, side);
}

// A random game of `plies` with the variations; node 0 is the start.
std::vector<Node> random_tree(int plies, bool variations, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Node> nodes(1);
  auto game = std::make_unique<Position>();
  auto side_line = std::make_unique<Position>();
  set_up_position(game.get(), initial_position);
  const auto add = [&](int parent, Move move) {
    nodes.push_back({move, {}});
    nodes[parent].children.push_back(static_cast<int>(nodes.size()) - 1);
    return static_cast<int>(nodes.size()) - 1;
  };
  int parent = 0;
  int side = SIDE_RED;
  for (int ply = 0; ply < plies; ++ply) {
    const std::vector<Move> legal = quiet_moves(game.get(), side);
    if (legal.empty()) break;
    const size_t main = random() % legal.size();
    const int next = add(parent, legal[main]);
    if (variations && ply % VARIATION_EVERY == 0 && legal.size() > 1) {
      *side_line = *game;
      const Move other = legal[(main + 1 + random() % (legal.size() - 1)) % legal.size()];
      int line = add(parent, other);
      play(side_line.get(), other, side);
      for (int step = 1; step < VARIATION_LENGTH; ++step) {
        const int mover = side ^ (step & 1);
        const std::vector<Move> replies = quiet_moves(side_line.get(), mover);
        if (replies.empty()) break;
        const Move reply = replies[random() % replies.size()];
        line = add(line, reply);
        play(side_line.get(), reply, mover);
      }
    }
    play(game.get(), legal[main], side);
    parent = next;
    side ^= 1;
  }
  return nodes;
}

// The tree as a version 1.8 file whose key bytes are all zero, so that its bytes are stored as
// they are: the records depth first, each move's continuation before its alternative.
std::string xqf_bytes(const std::vector<Node>& nodes) {
  std::string bytes(0x400, '\0');
  bytes[0] = 'X';
  bytes[1] = 'Q';
  bytes[2] = 18;
  // With a zero key the table is rotated by one: byte i holds slot i + 1.
  for (int i = 0; i < 32; ++i) bytes[0x10 + i] = static_cast<char>(STANDARD_SLOTS[(i + 1) % 32]);
  const auto record = [&](Move move, uint8_t flags) {
    bytes += static_cast<char>(move_from(move) + 24);
    bytes += static_cast<char>(move_to(move) + 32);
    bytes += static_cast<char>(flags);
    bytes += '\0';
  };
  record(NO_MOVE, nodes[0].children.empty() ? 0 : CONTINUES);
  struct Waiting {
    int node;
    bool last;  // the last move after its position: no alternative follows
  };
  std::vector<Waiting> waiting;
  const auto push_children = [&](int node) {
    const std::vector<int>& children = nodes[node].children;
    for (size_t i = children.size(); i-- > 0;)
      waiting.push_back({children[i], i + 1 == children.size()});
  };
  push_children(0);
  while (!waiting.empty()) {
    const Waiting next = waiting.back();
    waiting.pop_back();
    const Node& node = nodes[next.node];
    record(node.move, (node.children.empty() ? 0 : CONTINUES) | (next.last ? 0 : ALTERNATIVE));
    push_children(next.node);
  }
  return bytes;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  Engine engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "not enough memory for the engine's tables\n");
    return 1;
  }
  engine.set_hash_size(TT_MIN_MB);  // as tervalo convert does: every game read clears the table
  char pattern[] = "/tmp/xqf-convert-speed-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;

  std::printf("reading one XQF file (main line, a variation every %d plies)\n", VARIATION_EVERY);
  std::printf("%10s %10s %12s %14s\n", "moves", "bytes", "ms", "us per move");
  for (int plies : {1250, 2500, 5000, 10000}) {
    const std::string bytes = xqf_bytes(random_tree(plies, true, 20240611));
    const size_t moves = (bytes.size() - 0x404) / 4;
    GameRecord record(&engine);
    constexpr int ROUNDS = 5;
    double best = 1e9;
    for (int round = 0; round < ROUNDS; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const LoadResult result = LoadXqfGame(record, bytes);
      best = std::min(best, seconds_since(start));
      if (!result.loaded || result.stop != LoadStop::NONE || !result.notes.empty()) {
        std::fprintf(stderr, "the generated file does not read whole\n");
        return 1;
      }
    }
    std::printf("%10zu %10zu %12.2f %14.3f\n", moves, bytes.size(), best * 1e3, best * 1e6 / moves);
  }

  std::printf("\ntervalo convert --batch to PGN (files of %d plies)\n", FILE_PLIES);
  std::printf("%10s %12s %14s\n", "files", "ms", "ms per file");
  const std::string program = "convert";
  for (int files : {250, 500, 1000}) {
    const fs::path in = dir / ("in" + std::to_string(files));
    const fs::path out = dir / ("out" + std::to_string(files));
    fs::create_directories(in);
    for (int i = 0; i < files; ++i) {
      std::ofstream(in / ("game" + std::to_string(i) + ".xqf"), std::ios::binary)
          << xqf_bytes(random_tree(FILE_PLIES, false, 7 + i));
    }
    std::vector<std::string> args = {program, "--batch", in.string(), out.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    std::fflush(stdout);
    const int saved_stdout = dup(1);
    std::freopen("/dev/null", "w", stdout);  // the command's summary is not what is measured
    const auto start = std::chrono::steady_clock::now();
    const int code = run_convert(static_cast<int>(argv.size()), argv.data());
    const double seconds = seconds_since(start);
    std::fflush(stdout);
    dup2(saved_stdout, 1);
    if (code != 0) {
      std::fprintf(stderr, "convert --batch failed (%d)\n", code);
      return 1;
    }
    std::printf("%10d %12.1f %14.3f\n", files, seconds * 1e3, seconds * 1e3 / files);
  }
  fs::remove_all(dir);
  return 0;
}
