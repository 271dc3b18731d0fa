#include "cli/match_cmd.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/match_game.h"
#include "cli/match_options.h"
#include "engine/engine.h"
#include "engine/text/text_encoding.h"
#include "game/match/match_openings.h"
#include "game/match/match_pgn.h"
#include "game/match/match_referee.h"
#include "game/match/match_stats.h"

namespace {

constexpr int GAMES_UNDER_TEST = 1000000;  // an SPRT without --games runs until it decides
constexpr uint64_t BOOK_SEED = 1;          // book walks when no --seed is given

int usage_error(const std::string& reason) {
  std::fprintf(stderr, "tervalo match: %s\n%s", reason.c_str(), MATCH_USAGE);
  return 2;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "?";
  char text[48];
  std::snprintf(text, sizeof text, "%d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

// The openings asked for, each checked by a referee; an empty list means the start position.
bool load_openings(const MatchOptions& options, std::vector<MatchOpening>* openings,
                   std::string* error) {
  std::vector<MatchOpening> read;
  const int wanted = options.games > 0 ? (options.games + 1) / 2 : GAMES_UNDER_TEST / 2;
  if (!options.openings_pgn.empty()) {
    if (!read_pgn_openings(options.openings_pgn, options.opening_plies, &read, error)) return false;
    shuffle_openings(&read, options.seed);
  } else if (!options.openings_book.empty()) {
    const int count = std::min(wanted, 10000);
    if (!book_openings(options.openings_book, options.opening_plies, count,
                       options.seed != 0 ? options.seed : BOOK_SEED, &read, error))
      return false;
  } else {
    read.push_back(MatchOpening{});
  }
  MatchReferee referee(0);
  for (const MatchOpening& opening : read) {
    FenPosition start;
    std::string reason;
    bool playable = parse_fen(opening.fen, &start) == nullptr && referee.Start(start, &reason);
    for (const std::string& move : opening.moves) {
      const Move legal = playable ? referee.LegalMove(move) : NO_MOVE;
      playable = legal != NO_MOVE && referee.Play(legal).result == MatchResult::NONE;
    }
    if (playable) openings->push_back(opening);
  }
  if (openings->empty()) {
    *error = "no playable opening";
    return false;
  }
  return true;
}

// Starts an engine and readies it once, so that a wrong command line fails at once.
bool engine_answers(const EngineEntry& entry, std::string* error) {
  MatchEngine engine(entry);
  return engine.NewGame(error);
}

std::string elo_text(const EloEstimate& estimate) {
  char text[64];
  const double elo = estimate.elo == 0 ? 0 : estimate.elo;  // an even score is +0.0, not -0.0
  if (std::isinf(estimate.elo)) {
    std::snprintf(text, sizeof text, "Elo %s", estimate.elo > 0 ? "+inf" : "-inf");
  } else if (std::isinf(estimate.error95) || std::isnan(estimate.error95)) {
    std::snprintf(text, sizeof text, "Elo %+.1f +- inf", elo);
  } else {
    std::snprintf(text, sizeof text, "Elo %+.1f +- %.1f", elo, estimate.error95);
  }
  return text;
}

// "W-D-L (P%), Elo E +- e[, LLR l (lower, upper)]" from the first engine's side.
std::string standing_text(const MatchScore& score, const MatchOptions& options) {
  const EloEstimate estimate = elo_estimate(score);
  char text[160];
  std::snprintf(text, sizeof text, "%d-%d-%d (%.1f%%), %s", score.wins, score.draws, score.losses,
                100 * estimate.score, elo_text(estimate).c_str());
  std::string line = text;
  if (options.sprt) {
    std::snprintf(text, sizeof text, ", LLR %.2f (%.2f, %.2f)", sprt_llr(score, options.test),
                  options.test.lower_bound(), options.test.upper_bound());
    line += text;
  }
  return line;
}

struct FinishedGame {
  MatchGameRecord record;
  bool first_is_red = true;
};

// The games still to start, handed out to the workers; results come back in finishing order.
class MatchQueue {
 public:
  explicit MatchQueue(int games) : games_(games) {}

  // The next game's number (0-based), or -1 when no game is left to start.
  int Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_ || next_ >= games_ ? -1 : next_++;
  }
  void Finish(FinishedGame game) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(game));
    changed_.notify_one();
  }
  void WorkerDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++workers_done_;
    changed_.notify_one();
  }
  // Waits for a finished game; false when every worker is done and nothing is left.
  bool Next(int workers, FinishedGame* game) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !finished_.empty() || workers_done_ == workers; });
    if (finished_.empty()) return false;
    *game = std::move(finished_.front());
    finished_.pop_front();
    return true;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FinishedGame> finished_;
  int games_;
  int next_ = 0;
  int workers_done_ = 0;
  bool stopping_ = false;
};

// One worker: its own pair of engine processes, games taken from the queue until none is left.
void play_games(const MatchOptions& options, const std::vector<MatchOpening>& openings,
                MatchQueue* queue) {
  MatchEngine first(options.engines[0]), second(options.engines[1]);
  for (int game = queue->Take(); game >= 0; game = queue->Take()) {
    FinishedGame finished;
    finished.first_is_red = game % 2 == 0;
    const MatchOpening& opening = openings[static_cast<size_t>(game / 2) % openings.size()];
    MatchEngine& red = finished.first_is_red ? first : second;
    MatchEngine& black = finished.first_is_red ? second : first;
    play_match_game(red, black, opening, options.game, &finished.record);
    finished.record.round = game + 1;
    queue->Finish(std::move(finished));
  }
  first.Quit();
  second.Quit();
  queue->WorkerDone();
}

void add_result(MatchScore* score, MatchResult result, bool first_is_red) {
  if (result == MatchResult::DRAW) {
    ++score->draws;
  } else if ((result == MatchResult::RED_WINS) == first_is_red) {
    ++score->wins;
  } else {
    ++score->losses;
  }
}

}  // namespace

int run_match(int argc, char** argv) {
  MatchOptions options;
  std::string error;
  if (!parse_match_options(argc, argv, &options, &error)) return usage_error(error);
  initialize_engine_tables();  // the referee's rules read them
  // An engine that dies while we write to it must not end the match.
  signal(SIGPIPE, SIG_IGN);

  std::vector<MatchOpening> openings;
  if (!load_openings(options, &openings, &error)) {
    std::fprintf(stderr, "tervalo match: %s\n", error.c_str());
    return 1;
  }
  for (const EngineEntry& entry : options.engines) {
    if (!engine_answers(entry, &error)) {
      std::fprintf(stderr, "tervalo match: %s\n", error.c_str());
      return 1;
    }
  }
  std::FILE* pgn = nullptr;
  if (!options.pgn_out.empty() && (pgn = std::fopen(options.pgn_out.c_str(), "wb")) == nullptr) {
    std::fprintf(stderr, "tervalo match: cannot write %s\n", options.pgn_out.c_str());
    return 1;
  }

  const int games = options.games > 0 ? options.games
                    : options.sprt    ? GAMES_UNDER_TEST
                                      : 2 * static_cast<int>(openings.size());
  const char* limit_text = options.game.limits.clock   ? "clock"
                           : options.game.limits.depth ? "depth"
                                                       : "nodes";
  std::printf("%s vs %s: %d games, %zu openings, %s, %d at a time\n",
              options.engines[0].name.c_str(), options.engines[1].name.c_str(), games,
              openings.size(), limit_text, options.concurrency);
  std::fflush(stdout);

  const auto started = std::chrono::steady_clock::now();
  const std::string date = today();
  MatchQueue queue(games);
  const int workers = std::min(options.concurrency, games);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back(play_games, std::cref(options), std::cref(openings), &queue);

  MatchScore score;
  std::string decision;
  FinishedGame finished;
  int played = 0;
  while (queue.Next(workers, &finished)) {
    MatchGameRecord& record = finished.record;
    record.event = options.event;
    record.date = date;
    add_result(&score, record.verdict.result, finished.first_is_red);
    ++played;
    std::printf("game %d: %s - %s %s, %s, %d plies | %s\n", record.round, record.red.c_str(),
                record.black.c_str(), result_text(record.verdict.result),
                record.verdict.reason.c_str(), static_cast<int>(record.moves.size()),
                standing_text(score, options).c_str());
    std::fflush(stdout);
    if (pgn != nullptr) {
      const std::string bytes = utf8_to_gbk(match_game_text(record));
      std::fwrite(bytes.data(), 1, bytes.size(), pgn);
      std::fflush(pgn);
    }
    if (options.sprt && decision.empty()) {
      const double llr = sprt_llr(score, options.test);
      if (llr >= options.test.upper_bound()) decision = "H1 accepted (elo1)";
      if (llr <= options.test.lower_bound()) decision = "H0 accepted (elo0)";
      if (!decision.empty()) queue.Stop();
    }
  }
  for (std::thread& thread : threads) thread.join();
  bool written = true;
  if (pgn != nullptr) written = std::fclose(pgn) == 0;

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s vs %s, %d games in %.1f s: %s\n", options.engines[0].name.c_str(),
              options.engines[1].name.c_str(), played, seconds,
              standing_text(score, options).c_str());
  if (options.sprt)
    std::printf("SPRT elo0 %g elo1 %g alpha %g beta %g: %s\n", options.test.elo0, options.test.elo1,
                options.test.alpha, options.test.beta,
                decision.empty() ? "no decision" : decision.c_str());
  if (!written) {
    std::fprintf(stderr, "tervalo match: writing %s failed\n", options.pgn_out.c_str());
    return 1;
  }
  return 0;
}
