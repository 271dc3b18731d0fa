// The book builder's collection reader and the game-file reader read the same real games move
// for move: every record of the CCPD test data, the 1000-game collection game by game, and the
// records written again in WXF and in ICCS notation as one collection each.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/board/make_move.h"
#include "engine/book/pgn_reader.h"
#include "file_bytes.h"
#include "game/notation.h"
#include "game/pgn_file.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int WHOLE_GAME_PLIES = 10'000;

struct Squares {
  int from, to;
  bool operator==(const Squares&) const = default;
};

// The games of a collection as the book builder reads them: each game's moves as squares.
std::vector<std::vector<Squares>> book_reader_games(const std::string& bytes, int* errors) {
  struct Read {
    const PgnReader* reader;
    std::vector<std::vector<Squares>> games;
  };
  PgnReader reader;
  Read read{&reader, {}};
  reader.max_plies = WHOLE_GAME_PLIES;
  reader.report_errors = false;
  reader.sink_context = &read;
  reader.sink = [](void* context, const PgnBookMove& move) {
    auto* into = static_cast<Read*>(context);
    // The reader counts a game when it starts, so a game without moves keeps its place.
    into->games.resize(into->reader->games);
    into->games.back().push_back({move_from(move.move), move_to(move.move)});
  };
  FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  EXPECT_NE(file, nullptr);
  pgn_reset(&reader, nullptr);
  pgn_read_games(&reader, file);
  std::fclose(file);
  read.games.resize(reader.games);
  *errors = reader.errors;
  return read.games;
}

// The games of a collection, each game's bytes on its own: a game starts at its first tag.
std::vector<std::string> split_games(const std::string& bytes) {
  std::vector<std::string> games;
  size_t start = 0;
  for (;;) {
    const size_t next = bytes.find("\n\n[", start);
    if (next == std::string::npos) break;
    games.push_back(bytes.substr(start, next + 1 - start));
    start = next + 2;
  }
  games.push_back(bytes.substr(start));
  return games;
}

class NotationReadersTest : public GameTest {
 protected:
  // Reads the records of `bytes` with both readers and compares them game by game.
  void expect_same_moves(const std::string& name, const std::string& bytes) {
    int errors = 0;
    const std::vector<std::vector<Squares>> book_games = book_reader_games(bytes, &errors);
    EXPECT_EQ(errors, 0) << name;
    const std::vector<std::string> texts = split_games(bytes);
    ASSERT_EQ(book_games.size(), texts.size()) << name;
    for (size_t i = 0; i < texts.size(); ++i) {
      const LoadResult result = LoadGameText(record, texts[i]);
      ASSERT_TRUE(result.loaded) << name << " game " << i + 1 << ": " << result.error;
      EXPECT_EQ(result.stop, LoadStop::NONE) << name << " game " << i + 1;
      std::vector<Squares> game_moves;
      for (const GuiMove& move : moves_of(record)) game_moves.push_back({move.from, move.to});
      EXPECT_EQ(game_moves, book_games[i]) << name << " game " << i + 1;
      ++games_compared;
    }
  }

  int games_compared = 0;
};

TEST_F(NotationReadersTest, BothReadEveryCcpdGameAlike) {
  const fs::path ccpd = fs::path(HANBOREL_TESTDATA) / "ccpd";
  for (const char* folder : {"games", "positions"})
    for (const auto& entry : fs::directory_iterator(ccpd / folder))
      expect_same_moves(entry.path().filename().string(), file_bytes(entry.path()));
  expect_same_moves("collection-1000.pgn", file_bytes(ccpd / "collection-1000.pgn"));
  EXPECT_EQ(games_compared, 250 + 1000);
}

TEST_F(NotationReadersTest, CcpdRecordsWrittenInWxfAndIccsReadTheSame) {
  const fs::path ccpd = fs::path(HANBOREL_TESTDATA) / "ccpd";
  std::vector<std::vector<GuiMove>> originals;
  std::vector<LoadResult> sources;
  std::vector<std::string> chinese;
  for (const char* folder : {"games", "positions"}) {
    for (const auto& entry : fs::directory_iterator(ccpd / folder)) {
      sources.push_back(LoadGame(record, entry.path().string()));
      ASSERT_EQ(sources.back().stop, LoadStop::NONE) << entry.path();
      originals.push_back(moves_of(record));
      chinese.push_back(GameFileText(record, "d"));
    }
  }
  for (Notation notation : {Notation::WXF, Notation::ICCS}) {
    std::string collection;
    for (size_t i = 0; i < sources.size(); ++i) {
      LoadGameText(record, chinese[i]);
      collection += (i == 0 ? "" : "\n") + utf8_to_gbk(GameFileText(record, "d", notation));
    }
    expect_same_moves(notation_name(notation), collection);
    // And the game reader gives each game's own moves back.
    const std::vector<std::string> texts = split_games(collection);
    ASSERT_EQ(texts.size(), originals.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      LoadGameText(record, texts[i]);
      EXPECT_EQ(moves_of(record), originals[i]) << notation_name(notation) << " game " << i + 1;
    }
  }
}

}  // namespace
