/*
 * Runs the tune command from start to end: parse_options fills a TuneOptions from argv,
 * collect_quiet_positions reads positions from a game file or standard input, and a TexelTuner is
 * prepared from the built-in weights. The calls follow a fixed order: prepare, fit_scale, then
 * losses before the first pass, run_pass as many times as --passes asks, and losses_by_evaluation
 * at the end. The positions vector is released once the tuner is prepared. With --out, the fitted
 * weights are rendered as source and replaced atomically through write_file. Exit codes are 2 for
 * refused arguments, 1 for later failures and 0 otherwise.
 */
#include "cli/tune_cmd.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/protocol_words.h"
#include "engine/engine.h"
#include "engine/eval/eval_weights.h"
#include "engine/tune/quiet_positions.h"
#include "engine/tune/texel_tuner.h"

namespace {

// Printed by usage_error after each refusal reason.
constexpr const char* USAGE =
    "usage: tervalo tune PGNFILE|- [--games N] [--positions N] [--skip-plies N]\n"
    "                    [--held-out-every N] [--passes N] [--steps N] [--rate POINTS]\n"
    "                    [--regularize L] [--threads N] [--out FILE]\n";

// Upper bound accepted by --threads.
constexpr int MAX_THREADS = 64;

// Filled by parse_options; positions goes to collect_quiet_positions, and passes, steps, rate and
// regularization go to each run_pass.
struct TuneOptions {
  std::string input;
  QuietPositionOptions positions;
  // --passes accepts 0, and then no run_pass happens but the losses are still measured and
  // reported.
  int passes = 4;
  int steps = 50;     // gradient steps per pass
  double rate = 1.0;  // the largest step of a weight, in points
  // From --regularize, a decimal in [0, 1], handed to every run_pass.
  double regularization = 0;
  int threads = 1;  // for counting each position's share of the weights
  std::string out;
};

// Returns 2 so that refused arguments differ from the exit code 1 used for failures later in
// run_tune.
int usage_error(const std::string& reason) {
  std::fprintf(stderr, "tervalo tune: %s\n%s", reason.c_str(), USAGE);
  return 2;
}

// Accepts only a whole word that is a number in [low, high], and leaves *out untouched otherwise.
// end == text means no digits were read, *end != '\0' refuses trailing text such as "1.5x", and
// errno catches ERANGE. The negated range test also fails for NaN, so "nan" is refused.
bool parse_decimal(const char* text, double low, double high, double* out) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !(value >= low && value <= high)) return false;
  *out = value;
  return true;
}

// Fills *options from argv; "" or the reason the arguments are refused.
std::string parse_options(int argc, char** argv, TuneOptions* options) {
  // Starts at 1, so argv[0] is never read as an option or file.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Any word not starting with "--" is the game file, so a lone "-" (size 1) becomes the input
    // and later means standard input.
    if (word.size() < 2 || word[0] != '-' || word[1] != '-') {
      if (!options->input.empty()) return "one game file only: '" + word + "'";
      options->input = word;
      continue;
    }
    // Every option takes the next argv word as its value, and ++i consumes it.
    if (i + 1 >= argc) return word + " needs a value";
    const char* value = argv[++i];
    long long number = 0;
    // Parses the value into `number`, which the branch below reads.
    const auto integer = [&](long long low, long long high) {
      return parse_integer(value, low, high, &number);
    };
    if (word == "--out") {
      options->out = value;
    } else if (word == "--games" && integer(1, INT64_MAX)) {
      options->positions.max_games = number;
    } else if (word == "--positions" && integer(1, INT64_MAX)) {
      options->positions.max_positions = number;
    } else if (word == "--skip-plies" && integer(0, 1000)) {
      options->positions.skip_plies = static_cast<int>(number);
    } else if (word == "--held-out-every" && integer(0, 1000000)) {
      options->positions.held_out_every = static_cast<int>(number);
    } else if (word == "--passes" && integer(0, 1000)) {
      options->passes = static_cast<int>(number);
    } else if (word == "--threads" && integer(1, MAX_THREADS)) {
      options->threads = static_cast<int>(number);
    } else if (word == "--steps" && integer(1, 100000)) {
      options->steps = static_cast<int>(number);
    } else if (word == "--rate" && parse_decimal(value, 1e-6, 1000, &options->rate)) {
    } else if (word == "--regularize" && parse_decimal(value, 0, 1, &options->regularization)) {
    } else {
      return "bad option or value: " + word + " " + value;
    }
  }
  if (options->input.empty()) return "no game file given (- reads standard input)";
  // --held-out-every N holds out one game in N and 0 holds none out, so 1 would hold out every
  // game.
  if (options->positions.held_out_every == 1) return "--held-out-every 1 leaves no training games";
  return "";
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Used in the written file's comment. The line is prefixed with "tervalo" and includes argv[0].
std::string command_line(int argc, char** argv) {
  std::string line = "tervalo";
  for (int i = 0; i < argc; ++i) line += std::string(" ") + argv[i];
  return line;
}

// Writes `text` to `path` through a temporary file beside it, so that a failed write leaves
// what was there before.
bool write_file(const std::string& path, const std::string& text, std::string* error) {
  // The temporary file is beside the target, so the final rename stays within one directory.
  const std::string temporary = path + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved because fclose may overwrite errno.
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = std::strerror(written && closed ? errno : write_errno);
    // Removes the temporary file so that no ".part" file is left behind after a failure.
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void print_losses(const char* label, const TuneLosses& losses) {
  std::printf("%s: training loss %.6f, held-out loss %.6f\n", label, losses.training,
              losses.held_out);
}

}  // namespace

int run_tune(int argc, char** argv) {
  TuneOptions options;
  if (const std::string reason = parse_options(argc, argv, &options); !reason.empty())
    return usage_error(reason);

  // Standard input is used but never closed (see the guarded fclose below).
  const bool from_stdin = options.input == "-";
  FILE* file = from_stdin ? stdin : std::fopen(options.input.c_str(), "rb");
  if (!file) {
    std::fprintf(stderr, "tervalo tune: cannot open %s: %s\n", options.input.c_str(),
                 std::strerror(errno));
    return 1;
  }
  // Runs before collecting, whose only failure reported here is a lack of memory for the
  // evaluation's tables.
  initialize_engine_tables();
  const auto start = std::chrono::steady_clock::now();
  std::vector<QuietPosition> positions;
  QuietPositionCounts counts;
  const bool collected = collect_quiet_positions(file, options.positions, &positions, &counts);
  if (!from_stdin) std::fclose(file);
  if (!collected) {
    std::fprintf(stderr, "tervalo tune: not enough memory for the evaluation's tables\n");
    return 1;
  }
  const char* source = from_stdin ? "standard input" : options.input.c_str();
  std::printf(
      "read %lld games from %s (%lld held out, %lld without a result, %lld unreadable moves): "
      "%lld positions, %lld in check passed over (%.1f s)\n",
      static_cast<long long>(counts.games), source, static_cast<long long>(counts.held_out_games),
      static_cast<long long>(counts.games_without_result), static_cast<long long>(counts.errors),
      static_cast<long long>(counts.positions), static_cast<long long>(counts.in_check),
      seconds_since(start));
  // Every game may have been skipped or unreadable, which leaves nothing to fit.
  if (positions.empty()) {
    std::fprintf(stderr, "tervalo tune: no positions to learn from in %s\n", source);
    return 1;
  }

  TexelTuner tuner;
  // Starts from BUILTIN_EVAL_WEIGHTS and spreads the counting of each position's share of the
  // weights over options.threads.
  if (!tuner.prepare(BUILTIN_EVAL_WEIGHTS, positions, options.threads)) {
    std::fprintf(stderr, "tervalo tune: not enough memory for the evaluation's tables\n");
    return 1;
  }
  std::vector<QuietPosition>().swap(positions);  // the tuner keeps its own copy
  // This can be zero even with positions, when every one of them came from held-out games.
  if (tuner.training_count() == 0) {
    std::fprintf(stderr, "tervalo tune: no training positions (all games held out)\n");
    return 1;
  }
  std::printf("counted %lld training and %lld held-out positions over %d parameters (%.1f s)\n",
              static_cast<long long>(tuner.training_count()),
              static_cast<long long>(tuner.held_out_count()), tuner.parameter_count(),
              seconds_since(start));
  // K is fitted once, before any pass. It scales an evaluation into an expected result through the
  // printed logistic formula.
  const double k = tuner.fit_scale();
  std::printf("K = %.6f (result = 1 / (1 + exp(-K * evaluation)))\n", k);
  const TuneLosses before = tuner.losses();
  print_losses("before", before);
  std::fflush(stdout);

  // Holds the losses from before each pass, so each printed line shows what that pass changed.
  TuneLosses last = before;
  for (int pass = 1; pass <= options.passes; ++pass) {
    tuner.run_pass(options.steps, options.rate, options.regularization);
    const TuneLosses now = tuner.losses();
    std::printf("pass %d: training %.6f -> %.6f, held-out %.6f -> %.6f (%.1f s)\n", pass,
                last.training, now.training, last.held_out, now.held_out, seconds_since(start));
    std::fflush(stdout);
    last = now;
  }
  // Both the "after" line and the file's comment use these losses rather than the last pass's.
  const TuneLosses checked = tuner.losses_by_evaluation();
  print_losses("after, through the evaluation", checked);

  if (options.out.empty()) {
    std::printf("no --out given: nothing written\n");
    return 0;
  }
  const std::string held_out =
      options.positions.held_out_every > 0
          ? "one in " + std::to_string(options.positions.held_out_every) + " held out"
          : "none held out";
  // snprintf cuts a longer comment (for example a very long command line) to 1023 characters.
  char comment[1024];
  std::snprintf(comment, sizeof comment,
                "Evaluation weights fitted by `tervalo tune` to game results (Texel's method).\n"
                "Command: %s\n"
                "Data: %s: %lld games, %s; %lld training and %lld held-out\n"
                "positions (quiet: the end of each position's capture line; the first %d plies\n"
                "of each game and positions in check left out).\n"
                "K = %.6f. Training loss %.6f -> %.6f, held-out loss %.6f -> %.6f, after %d\n"
                "passes of %d steps (rate %g, regularization %g).\n"
                "Not the engine's weights: to try them, put this file in place of\n"
                "engine/eval/eval_weights.cpp, and keep them only after a self-play test.",
                command_line(argc, argv).c_str(), source, static_cast<long long>(counts.games),
                held_out.c_str(), static_cast<long long>(tuner.training_count()),
                static_cast<long long>(tuner.held_out_count()), options.positions.skip_plies, k,
                before.training, checked.training, before.held_out, checked.held_out,
                options.passes, options.steps, options.rate, options.regularization);
  // Uses the variable name BUILTIN_EVAL_WEIGHTS so that the output has the same form as
  // engine/eval/eval_weights.cpp.
  const std::string text = write_eval_weights(tuner.weights(), comment, "BUILTIN_EVAL_WEIGHTS");
  std::string error;
  if (!write_file(options.out, text, &error)) {
    std::fprintf(stderr, "tervalo tune: cannot write %s: %s\n", options.out.c_str(), error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", options.out.c_str());
  return 0;
}
