// Speed and memory of book building: a collection of random games (20,000 by default) is
// generated in Hanborel's own game-file form (GBK, Chinese notation, one header per game), then
// built into a book with the usual settings (40 plies, minimum 1). Reports games per second
// and the peak resident memory of the build beyond what the engine held before it. Given a
// .pgn file instead of a count, builds that file.
//
//   book_build_speed [GAMES | COLLECTION.pgn]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/board/legal_moves.h"
#include "engine/board/make_move.h"
#include "engine/book/book_build.h"
#include "engine/engine.h"
#include "engine/text/text_encoding.h"
#include "game/notation.h"

namespace {

double cpu_seconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A figure of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long status_kb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name) + 1);
  return -1;
}

// Random legal games of 60 to 119 plies from the initial position.
void write_collection(const std::string& path, int games) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(20240611);
  auto tree = std::make_unique<Position>();
  const char* results[] = {"1-0", "0-1", "1/2-1/2"};
  std::string text;
  for (int g = 0; g < games; ++g) {
    set_up_position(tree.get(), initial_position);
    const char* result = results[random() % 3];
    text = "[Game \"Chinese Chess\"]\n[Event \"bench " + std::to_string(g + 1) +
           "\"]\n[Site \"bench\"]\n[Date \"2024.06.11\"]\n[Red \"red\"]\n[Black \"black\"]\n"
           "[Result \"" +
           result + "\"]\n";
    const int plies = 60 + static_cast<int>(random() % 60);
    int side = SIDE_RED;
    for (int ply = 0; ply < plies; ++ply) {
      Move legal[MAX_MOVES];
      const int count = legal_moves(tree.get(), side, legal);
      if (count == 0) break;
      const Move move = legal[random() % count];
      GuiBoard board;
      std::memcpy(board.squares, tree->board, BOARD_SQUARES);
      if (side == SIDE_RED) text += std::to_string(ply / 2 + 1) + ". ";
      text += MoveText(board, gui_move_of(move, side));
      if (side == SIDE_BLACK) text += "\n";
      make_move(tree.get(), 0, move, side);
      side ^= 1;
    }
    text += std::string("\n") + result + "\n\n";
    out << utf8_to_gbk(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Engine engine;
  if (!engine.ready()) {
    std::fprintf(stderr, "not enough memory for the engine's tables\n");
    return 1;
  }
  char pattern[] = "/tmp/book-build-speed-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = pattern;
  std::string collection = argc > 1 ? argv[1] : "20000";
  if (collection.find(".pgn") == std::string::npos) {
    const int games = std::max(1, std::atoi(collection.c_str()));
    collection = dir + "/collection.pgn";
    const auto start = std::chrono::steady_clock::now();
    write_collection(collection, games);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("generated %d games (%.1f MB) in %.2f s\n", games,
                std::filesystem::file_size(collection) / 1e6, seconds);
  }

  // Forget the peak so far: the next peak is the build's.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before_kb = status_kb("VmRSS");
  BookBuildRequest request;
  request.book_name = dir + "/openingbook";
  request.collection = collection;
  request.max_ply = 40;
  BookBuildStats stats;
  // The build's log is not what is measured.
  std::fflush(stdout);
  const int saved_stdout = dup(1);
  std::freopen("/dev/null", "w", stdout);
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  const int result = build_book(request, &stats);
  const double cpu = cpu_seconds() - cpu_start;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fflush(stdout);
  dup2(saved_stdout, 1);
  const long peak_kb = status_kb("VmHWM");
  std::filesystem::remove_all(dir);
  if (result != BOOK_BUILT) {
    std::fprintf(stderr, "build failed (%d)\n", result);
    return 1;
  }
  const BookBuildStats& s = stats;
  std::fprintf(stderr,
               "built %d games, %lld moves, %d errors, %lld unique positions, %d sort file(s)\n"
               "time %.2f s (%.2f s of processor time): %.0f games/s\n"
               "peak resident %.1f MB (%.1f MB before the build, %.1f MB for the build)\n",
               s.games, static_cast<long long>(s.moves), s.errors,
               static_cast<long long>(s.unique_positions), s.sort_files, seconds, cpu,
               s.games / seconds, peak_kb / 1024.0, before_kb / 1024.0,
               (peak_kb - before_kb) / 1024.0);
  return 0;
}
