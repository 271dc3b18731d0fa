// The opening book that the build makes from the bundled game collection: the build's tervalo
// finds it beside itself when its working folder has none, answers the start position from it,
// says which file it reads, leaves a user's own book in the working folder first, and draws
// varied openings from it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cli/game_setup.h"
#include "cli/go_limits.h"
#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "engine/engine.h"
#include "engine/think.h"

extern char** environ;

namespace {

#ifdef HANBOREL_BUNDLED_BOOK
constexpr const char* BUILT_BOOK = HANBOREL_BUNDLED_BOOK;
#else
constexpr const char* BUILT_BOOK = "";  // sanitizer builds leave the book to the Release build
#endif

// Runs the build's tervalo with `args` in `folder`; its exit code and, in *out, what it printed.
int run_tervalo(const std::vector<std::string>& args, const std::filesystem::path& folder,
                std::string* out) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  std::vector<std::string> words{TERVALO_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  out->clear();
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipe_ends[0], chunk, sizeof chunk)) > 0)
    out->append(chunk, static_cast<size_t>(got));
  close(pipe_ends[0]);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

class BundledBook : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hanborel-bundled-book-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    if (*BUILT_BOOK == '\0') GTEST_SKIP() << "this build makes no bundled book";
    ASSERT_TRUE(std::filesystem::is_regular_file(BUILT_BOOK)) << "the build makes " << BUILT_BOOK;
    built_book = std::filesystem::canonical(BUILT_BOOK).string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;  // the working folder, with no book of its own
  std::string built_book;
};

TEST_F(BundledBook, GoAtTheStartAnswersFromTheBuiltBook) {
  std::string out;
  ASSERT_EQ(run_tervalo({"go", "--depth", "8"}, folder, &out), 0) << out;
  EXPECT_NE(out.find("from " + built_book + "\n"), std::string::npos) << out;
  const size_t book_line = out.find("book move ");
  ASSERT_NE(book_line, std::string::npos) << out;
  // The book's move is the move played; no search ran.
  const std::string move = out.substr(book_line + 10, 4);
  EXPECT_EQ(last_line(out), "bestmove " + move) << out;
  EXPECT_EQ(out.find("depth 1 score"), std::string::npos) << out;

  ASSERT_EQ(run_tervalo({"go", "--depth", "2", "--nobook"}, folder, &out), 0) << out;
  EXPECT_EQ(out.find("book move "), std::string::npos) << out;
  EXPECT_NE(out.find("searched 2 plies"), std::string::npos) << out;
}

// Each start of the engine draws from its book anew: a program that starts, plays one game
// and ends does not open the same way every time.
TEST_F(BundledBook, SeparateRunsOpenDifferently) {
  constexpr int RUNS = 8;  // the two central cannons alone take about 60% of the draws
  std::set<std::string> answers;
  for (int run = 0; run < RUNS; ++run) {
    std::string out;
    ASSERT_EQ(run_tervalo({"go"}, folder, &out), 0) << out;
    answers.insert(last_line(out));
  }
  EXPECT_GE(answers.size(), 2u);
}

TEST_F(BundledBook, ProbeNamesTheBookItReadsAndAUsersOwnBookComesFirst) {
  std::string out;
  ASSERT_EQ(run_tervalo({"book", "probe"}, folder, &out), 0) << out;
  EXPECT_EQ(out.rfind("book " + built_book + "\n", 0), 0u) << out;
  // The central cannon is the masters' favourite first move, on either wing.
  EXPECT_NE(out.find("\nh2e2 "), std::string::npos) << out;
  EXPECT_NE(out.find("\nb2e2 "), std::string::npos) << out;

  std::ofstream(folder / "games.pgn") << "[Site \"a\"]\n[Result \"1-0\"]\n1. 兵七进一 卒７进１\n";
  ASSERT_EQ(run_tervalo({"book", "create", "openingbook", "games.pgn", "10"}, folder, &out), 0)
      << out;
  ASSERT_EQ(run_tervalo({"book", "probe"}, folder, &out), 0) << out;
  const std::string own = std::filesystem::canonical(folder / "openingbook.bin").string();
  EXPECT_EQ(out.rfind("book " + own + "\n", 0), 0u) << out;
  EXPECT_EQ(out.find("\nh2e2 "), std::string::npos) << out;
  EXPECT_NE(out.find("\nc3c4 "), std::string::npos) << out;
}

// The first four plies of 50 games from the start position, each ply the engine's own choice
// (the book's weighted draw from its random stream, or a short search where the book has
// nothing), as two engines that keep running from game to game play them.
TEST(BundledBookVariety, FiftyGamesOpenInAtLeastTenWays) {
  if (*BUILT_BOOK == '\0') GTEST_SKIP() << "this build makes no bundled book";
  Engine engine;
  ASSERT_TRUE(engine.ready());
  ASSERT_TRUE(engine.books().open_book(MAIN_BOOK, BUILT_BOOK));
  constexpr int GAMES = 50;
  constexpr int PLIES = 4;
  constexpr int SEARCH_DEPTH = 4;  // only where a rare line leaves the book
  engine.mutable_book_settings().show = 0;
  engine.set_use_book(1);
  GoLimits limits;
  limits.depth = SEARCH_DEPTH;
  std::set<std::string> openings;
  int book_plies = 0;
  for (int game = 0; game < GAMES; ++game) {
    engine.forget_searches();
    apply_go_limits(engine, limits);
    engine.set_out_of_book_moves(0);
    std::vector<std::string> moves;
    for (int ply = 0; ply < PLIES; ++ply) {
      GameSetup setup;
      std::string reason;
      ASSERT_TRUE(set_up_game(engine, START_FEN, moves, &setup, &reason)) << reason;
      Move move = NO_MOVE;
      engine.choose_move(setup.side_to_move, &move);
      ASSERT_NE(move, NO_MOVE);
      book_plies += engine.shared().memory.book_move_flag;
      moves.push_back(move_to_iccs(move));
    }
    std::string opening;
    for (const std::string& move : moves) opening += move + " ";
    openings.insert(opening);
  }
  std::printf("%zu different first %d plies in %d games (%d of the %d plies from the book)\n",
              openings.size(), PLIES, GAMES, book_plies, GAMES * PLIES);
  EXPECT_GE(openings.size(), 10u);
  EXPECT_GE(book_plies, GAMES * PLIES * 9 / 10);  // the book, not the search, makes the variety
}

}  // namespace
