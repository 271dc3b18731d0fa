// Two tervalo processes play a game through their standard input and output, Red speaking UCCI
// the way UCCI GUIs do (the FEN after the last capture and the moves since) and Black UCI (the
// start position and every move). A referee in this process checks every move.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/game_setup.h"
#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/engine.h"

extern char** environ;

namespace {

constexpr auto HANG_BOUND = std::chrono::seconds(60);  // only catches a hang
constexpr int MAX_PLIES = 120;
constexpr const char* SEARCH = "go depth 4";

// A tervalo process with pipes to its standard input and output.
class EngineProcess {
 public:
  explicit EngineProcess(std::vector<std::string> args) {
    int to_engine[2], from_engine[2];
    if (pipe(to_engine) != 0 || pipe(from_engine) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_engine[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_engine[1], 1);
    for (int fd : {to_engine[0], to_engine[1], from_engine[0], from_engine[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(to_engine[0]);
    close(from_engine[1]);
    input_ = to_engine[1];
    output_ = from_engine[0];
  }
  ~EngineProcess() {
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && exit_status() < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

  void send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size())) << line;
  }

  // The next line of the engine's output; "" at its end or after the hang bound.
  std::string read_line() {
    const auto deadline = std::chrono::steady_clock::now() + HANG_BOUND;
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[4096];
      const ssize_t got = read(output_, chunk, sizeof chunk);
      if (got <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(got));
    }
  }
  // The next line that starts with `prefix`, skipping the others; "" when none comes.
  std::string read_until(const std::string& prefix) {
    for (;;) {
      const std::string line = read_line();
      if (line.empty() || line.rfind(prefix, 0) == 0) return line;
    }
  }

  // Waits for the process to end (up to the hang bound); its exit code, or -1.
  int wait_for_exit() {
    const auto deadline = std::chrono::steady_clock::now() + HANG_BOUND;
    while (std::chrono::steady_clock::now() < deadline) {
      const int status = exit_status();
      if (status >= 0) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  int exit_status() {
    if (reaped_ >= 0) return reaped_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    reaped_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return reaped_;
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  int reaped_ = -1;
  std::string buffer_;
};

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += " " + word;
  return text;
}

TEST(EngineMatch, TwoProcessesPlayAGameWithLegalMovesOnly) {
  Engine judge;  // keeps the game and rules on its moves
  ASSERT_TRUE(judge.ready());
  EngineProcess red({TERVALO_BINARY, "ucci"});
  EngineProcess black({TERVALO_BINARY});  // no argument: the first command chooses UCI
  ASSERT_TRUE(red.started() && black.started());

  red.send("ucci");
  ASSERT_EQ(red.read_until("ucciok"), "ucciok");
  red.send("setoption usebook false");
  red.send("setoption newgame");
  black.send("uci");
  ASSERT_EQ(black.read_until("uciok"), "uciok");
  black.send("setoption name OwnBook value false");
  black.send("ucinewgame");
  for (EngineProcess* engine : {&red, &black}) {
    engine->send("isready");
    ASSERT_EQ(engine->read_until("readyok"), "readyok");
  }

  std::vector<std::string> moves;       // the whole game, for UCI
  std::string capture_fen = START_FEN;  // the position after the last capture, for UCCI
  std::vector<std::string> since_capture;
  std::string result = "unfinished after " + std::to_string(MAX_PLIES) + " plies";
  GameSetup game;
  std::string reason;
  for (int ply = 0; ply < MAX_PLIES; ++ply) {
    ASSERT_TRUE(set_up_game(judge, START_FEN, moves, &game, &reason)) << reason;
    const int side = game.side_to_move;
    EngineProcess& engine = side == SIDE_RED ? red : black;
    if (side == SIDE_RED) {
      engine.send("position fen " + capture_fen +
                  (since_capture.empty() ? "" : " moves" + joined(since_capture)));
    } else {
      engine.send("position startpos" + (moves.empty() ? "" : " moves" + joined(moves)));
    }
    engine.send(SEARCH);
    // Nothing but info lines until the answer.
    std::string reply;
    do reply = engine.read_line();
    while (reply.rfind("info ", 0) == 0);
    ASSERT_FALSE(reply.empty()) << "no answer at ply " << ply;

    if (reply == "nobestmove" || reply == "bestmove (none)") {
      ASSERT_EQ(judge.game_status(side), GameStatus::NO_LEGAL_MOVE)
          << "gave up a game that goes on, ply " << ply;
      result =
          std::string(side == SIDE_RED ? "Black" : "Red") + " wins at ply " + std::to_string(ply);
      break;
    }
    const std::vector<std::string> words = split_words(reply);
    ASSERT_GE(words.size(), 2u) << reply;
    ASSERT_EQ(words[0], "bestmove") << reply;
    const Move move = legal_move_from_text(judge, side, words[1]);
    ASSERT_NE(move, NO_MOVE) << "illegal move at ply " << ply << ": " << reply;

    moves.push_back(words[1]);
    since_capture.push_back(words[1]);
    ASSERT_TRUE(set_up_game(judge, START_FEN, moves, &game, &reason)) << reason;
    if (words.size() >= 4 && words[2] == "ponder") {
      EXPECT_NE(legal_move_from_text(judge, side ^ 1, words[3]), NO_MOVE)
          << "illegal expected reply at ply " << ply << ": " << reply;
    }
    if (move_is_capture(move)) {
      capture_fen = format_fen(judge.position().board, side ^ 1);
      since_capture.clear();
    }
    const GameStatus status = judge.game_status(side ^ 1);
    if (status == GameStatus::NO_LEGAL_MOVE) {
      result = std::string(side == SIDE_RED ? "Red" : "Black") + " wins at ply " +
               std::to_string(ply + 1);
      break;
    }
    if (status == GameStatus::NO_CAPTURE_DRAW) {
      result = "drawn by the no-capture rule at ply " + std::to_string(ply + 1);
      break;
    }
  }
  std::printf("[ match ] %s; moves:%s\n", result.c_str(), joined(moves).c_str());
  RecordProperty("result", result);

  red.send("quit");
  EXPECT_EQ(red.read_until("bye"), "bye");
  black.send("quit");
  EXPECT_EQ(red.wait_for_exit(), 0);
  EXPECT_EQ(black.wait_for_exit(), 0);
}

}  // namespace
