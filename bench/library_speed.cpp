// Speed, memory and size of the game library (棋库): imports the bundled collection (53,893
// games) into a new library, then times the opening explorer at the initial position and at a
// position 20 plies deep, and the position search. Reports games per second (of the games read,
// duplicates and skipped ones included), the peak resident memory, the file's size and the
// median of each query.
//
//   library_speed [COLLECTION.pgn | COLLECTION.pgn.xz]   (default: the bundled collection)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/board/start_position.h"
#include "engine/board/tables.h"
#include "library/game_library.h"
#include "library/library_import.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int QUERY_RUNS = 41;
constexpr int DEEP_PLIES = 20;

// A figure of /proc/self/status in kilobytes ("VmHWM").
long status_kb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name, 0) == 0) {
      return std::atol(line.c_str() + std::strlen(name) + 1);
    }
  }
  return -1;
}

double cpu_ms() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The medians of the wall-clock and the processor time of a query, in milliseconds: on a
// machine shared with other work the two part.
std::pair<double, double> median_ms(const std::function<void()>& query) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < QUERY_RUNS; ++i) {
    const auto start = Clock::now();
    const double cpu_start = cpu_ms();
    query();
    cpu.push_back(cpu_ms() - cpu_start);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return {median(wall), median(cpu)};
}

double cpu_seconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::string collection = argc > 1 ? argv[1] : HANBOREL_COLLECTION;
  const fs::path folder = fs::temp_directory_path() / ("library-speed-" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (collection.size() > 3 && collection.substr(collection.size() - 3) == ".xz") {
    const std::string unpacked = (folder / "collection.pgn").string();
    if (std::system(("xz -dc '" + collection + "' > '" + unpacked + "'").c_str()) != 0) {
      std::fprintf(stderr, "cannot unpack %s\n", collection.c_str());
      return 1;
    }
    collection = unpacked;
  }
  board_initialize();
  const std::string path = (folder / "library.db").string();
  GameLibrary library;
  std::string error;
  if (!library.Open(path, GameLibrary::Access::CREATE, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const long rss_before = status_kb("VmRSS");
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds();
  const ImportReport report = import_game_files(library, {collection});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu_start;
  if (!report.error.empty()) {
    std::fprintf(stderr, "%s\n", report.error.c_str());
    return 1;
  }
  library.Close();
  const ImportProgress& counts = report.counts;
  std::printf(
      "import: %d games read (%d added, %d duplicates, %d skipped) in %.2f s: %.0f games/s"
      " (processor time %.2f s)\n",
      counts.games_read, counts.added, counts.duplicates, counts.skipped, seconds,
      counts.games_read / seconds, cpu);
  std::printf("memory: peak %ld MB resident (%ld MB before the import)\n",
              status_kb("VmHWM") / 1024, rss_before / 1024);
  std::printf("file: %.1f MB\n", fs::file_size(path) / 1048576.0);

  if (!library.Open(path, GameLibrary::Access::READ_ONLY, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  LibraryPosition initial;
  std::memcpy(initial.board.squares, initial_position, BOARD_SQUARES);
  // 20 plies down the most played line.
  LibraryPosition deep = initial;
  ExplorerReport explored;
  for (int ply = 0; ply < DEEP_PLIES; ++ply) {
    if (!library.Explore(deep, 0, &explored, &error) || explored.moves.empty()) {
      std::fprintf(stderr, "no line of %d plies: %s\n", DEEP_PLIES, error.c_str());
      return 1;
    }
    const ExplorerMove& move = explored.moves.front();
    deep.board.squares[move.to] = deep.board.squares[move.from];
    deep.board.squares[move.from] = 0;
    deep.side ^= 1;
  }
  for (const auto& [name, position] :
       {std::pair<const char*, const LibraryPosition*>{"initial position", &initial},
        {"20 plies deep", &deep}}) {
    library.Explore(*position, 0, &explored, &error);
    const int games = explored.games;
    const auto explore = median_ms([&] { library.Explore(*position, 20, &explored, &error); });
    std::vector<PositionHit> hits;
    const auto search = median_ms([&] { library.GamesAtPosition(*position, &hits, &error); });
    std::printf(
        "%s (%d games): explorer median %.2f ms (processor %.2f ms), position search median "
        "%.2f ms (processor %.2f ms)\n",
        name, games, explore.first, explore.second, search.first, search.second);
  }
  library.Close();
  fs::remove_all(folder);
  return 0;
}
