/*
 * Runs `tervalo match`. It parses the options, initializes the engine tables, loads openings from
 * a PGN file or a book, fills in default rounds, reads earlier games for --resume, and starts
 * every engine once to check that it answers. A Tournament then plays on a PollHost whose Run loop
 * drives the engines' input and output, with Reporter printing each game and print_end the result.
 * SIGINT and SIGTERM go to the host's Interrupt from the moment the host exists, and the old
 * handlers come back on every later return.
 */
#include "cli/match_cmd.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "cli/match_options.h"
#include "cli/poll_host.h"
#include "engine/engine.h"
#include "game/match/match_schedule.h"
#include "game/match/tournament.h"

namespace {

constexpr int GAMES_UNDER_TEST = 1000000;  // an SPRT without --games runs until it decides
constexpr int MAX_BOOK_WALKS = 10000;
constexpr uint64_t BOOK_SEED = 1;  // book walks when no --seed is given
constexpr int EXIT_INTERRUPTED = 130;

// The host whose Run the interrupt signals end.
PollHost* interrupted_host = nullptr;

void on_interrupt(int) {
  if (interrupted_host != nullptr) interrupted_host->Interrupt();
}

int usage_error(const std::string& reason) {
  std::fprintf(stderr, "tervalo match: %s\n%s", reason.c_str(), MATCH_USAGE);
  return 2;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // "?" when localtime_r fails. tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  if (localtime_r(&now, &local) == nullptr) return "?";
  char text[48];
  std::snprintf(text, sizeof text, "%d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

// The pairs that meet in each round, as the schedule pairs them.
int pairs_of(const TournamentSettings& t) {
  return MatchSchedule(t.kind, static_cast<int>(t.engines.size()), 0, 1).Pairs();
}

// The openings asked for; an empty list means the start position. The book's walks are as many
// as the pairs of games need, when the rounds are known.
bool load_openings(const MatchOptions& options, std::vector<MatchOpening>* openings,
                   std::string* error) {
  const TournamentSettings& t = options.tournament;
  if (!options.openings_pgn.empty()) {
    if (!read_pgn_openings(options.openings_pgn, options.opening_plies, openings, error))
      return false;
    // PGN openings are shuffled with options.seed, so the same seed gives the same order.
    shuffle_openings(openings, options.seed);
  } else if (!options.openings_book.empty()) {
    // Book walks needed: with --games, one per two games rounded up (101 games need 51); with
    // --rounds, rounds times pairs; otherwise one round's pairs. The count is capped at
    // MAX_BOOK_WALKS, and seed 0 falls back to BOOK_SEED.
    const int encounters = t.games > 0    ? (t.games + 1) / 2
                           : t.rounds > 0 ? t.rounds * pairs_of(t)
                                          : pairs_of(t);
    if (!book_openings(options.openings_book, options.opening_plies,
                       std::min(encounters, MAX_BOOK_WALKS),
                       options.seed != 0 ? options.seed : BOOK_SEED, openings, error))
      return false;
  }
  return true;
}

// Without --rounds: every opening once with each colour (one round without openings), or, under
// the test, until it decides.
int default_rounds(const TournamentSettings& t, size_t openings) {
  const int pairs = pairs_of(t);
  // For example, an SPRT without --games and with 1 pair gives 500000 rounds. --games 100 gives 50
  // rounds with 1 pair, or (100+5)/6 = 17 with 3 pairs, rounding up so at least the asked games
  // are played. Otherwise the rounds are the openings divided by pairs, rounded up, and at least 1
  // when there are no openings.
  if (t.sprt && t.games == 0) return GAMES_UNDER_TEST / 2 / pairs;
  if (t.games > 0) return (t.games + 2 * pairs - 1) / (2 * pairs);
  return std::max<int>(1, static_cast<int>((openings + static_cast<size_t>(pairs) - 1) / pairs));
}

// Starts each engine and readies it once, so that a wrong command line fails at once.
bool engines_answer(PollHost& host, const TournamentSettings& t, std::string* error) {
  for (const EngineSetup& setup : t.engines) {
    // One driver per engine, run on the shared host until it reports ready or a failure. Run
    // returning false means the interrupt came first.
    EngineDriver driver(host, t.timeouts);
    bool answered = false;
    std::string failure;
    EngineDriver::Handlers handlers;
    handlers.ready = [&] { answered = true; };
    handlers.failed = [&](const EngineFailure& why) {
      failure = failure_text(why, Wording::ENGLISH);
    };
    driver.SetHandlers(handlers);
    driver.Start(setup);
    if (!host.Run([&] { return answered || !failure.empty(); })) {
      *error = "interrupted";
      return false;
    }
    if (!answered) {
      *error = setup.name + " " + (failure.empty() ? "did not answer" : failure);
      return false;
    }
  }
  return true;
}

// "W-D-L (P%), Elo E +- e[, LLR l (lower, upper)]" from the first engine's side.
std::string standing_text(const Tournament& tournament) {
  // Reads only engine 0's score against engine 1, so callers use it only when the table holds two
  // engines.
  const MatchScore& score = tournament.Table().Against(0, 1);
  const EloEstimate estimate = elo_estimate(score);
  char text[160];
  std::snprintf(text, sizeof text, "%d-%d-%d (%.1f%%), Elo %s", score.wins, score.draws,
                score.losses, 100 * estimate.score, elo_text(estimate).c_str());
  std::string line = text;
  const TournamentSettings& t = tournament.Settings();
  if (t.sprt) {
    std::snprintf(text, sizeof text, ", LLR %.2f (%.2f, %.2f)", tournament.Llr(),
                  t.test.lower_bound(), t.test.upper_bound());
    line += text;
  }
  return line;
}

std::string engine_names(const TournamentSettings& t) {
  std::string names;
  for (const EngineSetup& engine : t.engines) names += (names.empty() ? "" : ", ") + engine.name;
  return names;
}

// The command's listener: a line for every game, the crosstable every so many games.
class Reporter final : public TournamentListener {
 public:
  explicit Reporter(int crosstable_every) : crosstable_every_(crosstable_every) {}
  // Must be called before any game finishes, because GameFinished dereferences tournament_. The
  // Tournament takes the reporter at construction, so run_match sets the pointer right after
  // building it.
  void Report(const Tournament* tournament) { tournament_ = tournament; }

  void GameFinished(const LiveGame&, const MatchGameRecord& record) override {
    const Tournament& tournament = *tournament_;
    // With two engines each game line ends with the running standing; with more, it ends with
    // games played of games scheduled.
    const bool match = tournament.Table().Size() == 2;
    std::printf("game %d: %s - %s %s, %s, %d plies | %s\n", record.round, record.red.c_str(),
                record.black.c_str(), result_text(record.verdict.result),
                verdict_text(record.verdict, Wording::ENGLISH).c_str(),
                static_cast<int>(record.moves.size()),
                match ? standing_text(tournament).c_str()
                      : (std::to_string(tournament.GamesPlayed()) + " of " +
                         std::to_string(tournament.GamesScheduled()) + " played")
                            .c_str());
    // A crosstable_every of 0 or less turns the periodic crosstable off; 10 prints it after games
    // 10, 20 and so on.
    if (crosstable_every_ > 0 && tournament.GamesPlayed() % crosstable_every_ == 0)
      std::printf("%s", crosstable_text(tournament.Table()).c_str());
    // Flushed per game so the lines appear while the match runs, even when standard output is not
    // a terminal.
    std::fflush(stdout);
  }
  // Kept here and checked by run_match after the host loop ends.
  void TournamentFailed(const std::string& error) override { failure_ = error; }

  const std::string& Failure() const { return failure_; }

 private:
  const Tournament* tournament_ = nullptr;
  int crosstable_every_;
  std::string failure_;
};

void print_start(const Tournament& tournament, const MatchOptions& options) {
  const TournamentSettings& t = tournament.Settings();
  // Without a clock, a nonzero depth names "depth"; otherwise the limit is named "nodes".
  const char* limit_text = t.limits.clock ? "clock" : t.limits.depth ? "depth" : "nodes";
  if (t.engines.size() == 2) {
    std::printf("%s vs %s: %d games, %zu openings, %s, %d at a time\n", t.engines[0].name.c_str(),
                t.engines[1].name.c_str(), tournament.GamesScheduled(), t.openings.size(),
                limit_text, t.concurrency);
  } else {
    std::printf("%s of %zu engines (%s): %d round%s, %d games, %zu opening%s, %s, %d at a time\n",
                t.kind == TournamentKind::GAUNTLET ? "gauntlet" : "round robin", t.engines.size(),
                engine_names(t).c_str(), t.rounds, t.rounds == 1 ? "" : "s",
                tournament.GamesScheduled(), t.openings.size(), t.openings.size() == 1 ? "" : "s",
                limit_text, t.concurrency);
  }
  if (options.resume)
    std::printf("going on from the %d games of %s\n", tournament.GamesPlayed(), t.pgn_path.c_str());
  std::fflush(stdout);
}

void print_end(const Tournament& tournament, double seconds) {
  const TournamentSettings& t = tournament.Settings();
  if (t.engines.size() == 2) {
    std::printf("%s vs %s, %d games in %.1f s: %s\n", t.engines[0].name.c_str(),
                t.engines[1].name.c_str(), tournament.GamesPlayed(), seconds,
                standing_text(tournament).c_str());
  } else {
    std::printf("%d games in %.1f s:\n", tournament.GamesPlayed(), seconds);
  }
  std::printf("%s", crosstable_text(tournament.Table()).c_str());
  if (t.sprt) {
    const SprtDecision decision = tournament.Decision();
    std::printf("SPRT elo0 %g elo1 %g alpha %g beta %g: %s\n", t.test.elo0, t.test.elo1,
                t.test.alpha, t.test.beta,
                decision == SprtDecision::H1   ? "H1 accepted (elo1)"
                : decision == SprtDecision::H0 ? "H0 accepted (elo0)"
                                               : "no decision");
  }
  std::fflush(stdout);
}

}  // namespace

int run_match(int argc, char** argv) {
  MatchOptions options;
  std::string error;
  if (!parse_match_options(argc, argv, &options, &error)) return usage_error(error);
  TournamentSettings& t = options.tournament;
  initialize_engine_tables();  // the referee's rules read them
  if (!load_openings(options, &t.openings, &error)) {
    std::fprintf(stderr, "tervalo match: %s\n", error.c_str());
    return 1;
  }
  // Rounds still 0 after parsing are filled in here, after the openings are loaded, because
  // default_rounds counts them.
  if (t.rounds == 0) t.rounds = default_rounds(t, t.openings.size());
  t.date = today();
  std::vector<PlayedGame> played;
  if (options.resume && !read_played_games(t.pgn_path, &played, &error)) {
    std::fprintf(stderr, "tervalo match: cannot read %s: %s\n", t.pgn_path.c_str(), error.c_str());
    return 1;
  }

  PollHost host;
  interrupted_host = &host;
  struct sigaction interrupt {
  }, old_int{}, old_term{};
  interrupt.sa_handler = on_interrupt;
  sigaction(SIGINT, &interrupt, &old_int);
  sigaction(SIGTERM, &interrupt, &old_term);
  const auto restore = [&](int code) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    interrupted_host = nullptr;
    return code;
  };
  if (!engines_answer(host, t, &error)) {
    std::fprintf(stderr, "tervalo match: %s\n", error.c_str());
    return restore(1);
  }

  Reporter reporter(options.crosstable_every);
  Tournament tournament(host, reporter);
  reporter.Report(&tournament);
  if (!tournament.Start(t, played, &error)) {
    std::fprintf(stderr, "tervalo match: %s\n", error.c_str());
    return restore(1);
  }
  print_start(tournament, options);
  const auto started = std::chrono::steady_clock::now();
  // Run returns false when an interrupt ends it while the tournament is still running. Stop then
  // ends the tournament, and the partial result is still printed.
  const bool whole = host.Run([&] { return !tournament.Running(); });
  if (!whole) tournament.Stop();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  print_end(tournament, seconds);
  // A failure reported by the tournament takes precedence over an interruption and gives exit code
  // 1.
  if (!reporter.Failure().empty()) {
    std::fprintf(stderr, "tervalo match: %s\n", reporter.Failure().c_str());
    return restore(1);
  }
  if (!whole) {
    std::printf("stopped after %d of %d games; the same command with --resume goes on\n",
                tournament.GamesPlayed(), tournament.GamesScheduled());
    // 130 is the shell's usual status for a process ended by SIGINT (128 + 2).
    return restore(EXIT_INTERRUPTED);
  }
  return restore(0);
}
