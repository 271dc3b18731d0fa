// Speed of reading a collection as 打开棋局 does: the encoding's guess and the decoding of the
// whole file, then the listing of its games (the chooser's rows). Prints the time of each, best
// of three, and the number of games.
//
//   collection_read_speed [COLLECTION.pgn | COLLECTION.pgn.xz]   (default: the bundled collection)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/text/text_encoding.h"
#include "game/pgn_file.h"

namespace {

constexpr int ROUNDS = 3;

double best_ms(const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < ROUNDS; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string collection = argc > 1 ? argv[1] : HANBOREL_COLLECTION;
  std::string unpacked;
  if (collection.size() > 3 && collection.substr(collection.size() - 3) == ".xz") {
    unpacked = (std::filesystem::temp_directory_path() /
                ("hanborel-collection-" + std::to_string(getpid()) + ".pgn"))
                   .string();
    if (std::system(("xz -dc '" + collection + "' > '" + unpacked + "'").c_str()) != 0) {
      std::fprintf(stderr, "collection_read_speed: cannot unpack %s\n", collection.c_str());
      return 1;
    }
    collection = unpacked;
  }
  std::ifstream in(collection, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  if (!unpacked.empty()) std::filesystem::remove(unpacked);

  TextEncoding encoding = TextEncoding::UTF8;
  const double decode = best_ms([&] { decode_game_file(file, &encoding); });
  size_t games = 0;
  const double listing = best_ms([&] { games = ReadGameCollectionText(file).games.size(); });
  std::printf("%.1f MB, %s, %zu games\n", file.size() / 1e6, encoding_name(encoding), games);
  std::printf("encoding guess and decoding: %.0f ms\n", decode);
  std::printf("the whole listing (decoding included): %.0f ms\n", listing);
  return 0;
}
