/*
 * Turns the match command line into MatchOptions in a single pass over argv. Helper readers
 * consume the KEY=VALUE words that follow --engine and --sprt, and time texts in seconds become
 * whole milliseconds. After the pass come the checks that need the whole line: the engine count,
 * exactly one search limit, the opening source and its plies, SPRT only with two engines, and
 * --resume only with --pgn. Duplicate engine names are then numbered. The defaults are set before
 * parsing so that options given later override them.
 */
#include "cli/match_options.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cli/protocol_words.h"

namespace {

// The defaults for --margin, --timeout and --maxplies.
constexpr int DEFAULT_MARGIN_MS = 200;
constexpr int DEFAULT_NO_CLOCK_ANSWER_MS = 60000;
constexpr int DEFAULT_MAX_PLIES = 600;
// Upper bounds for the whole-number options below.
constexpr int MAX_CONCURRENCY = 64;
constexpr long long MAX_GAMES = 1000000;
constexpr long long MAX_ROUNDS = 100000;
constexpr int MAX_DEPTH = 1000;
constexpr int MAX_PLIES = 10000;
// The largest clock, in seconds, accepted by --tc.
constexpr double MAX_CLOCK_SECONDS = 1e7;

bool real_number(const std::string& text, double* out) {
  char* end = nullptr;
  // The whole text must be consumed, and infinite or NaN values are refused. Empty text is refused
  // separately because strtod would report 0.
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// Seconds to whole milliseconds; a time finer than that is refused, not rounded.
bool milliseconds(const std::string& text, long long* ms) {
  // For example, "0.1" gives 100 ms. "0.0005" rounds to 1 ms but is 0.5 ms away from it, so it is
  // refused.
  double seconds = 0;
  if (!real_number(text, &seconds) || seconds < 0 || seconds > MAX_CLOCK_SECONDS) return false;
  *ms = std::llround(seconds * 1000);
  // The 1e-6 tolerance absorbs binary rounding in seconds * 1000.
  return std::fabs(seconds * 1000 - static_cast<double>(*ms)) < 1e-6;
}

// "SECONDS+INCREMENT" in seconds, e.g. 10+0.1; the increment may be left out.
bool time_control(const std::string& text, MoveLimits* limits) {
  // Without a '+', substr(0, npos) is the whole text. "10+0.1" gives a 10000 ms base and a 100 ms
  // increment. The base must be above zero, while the increment may be zero.
  const size_t plus = text.find('+');
  long long base = 0, increment = 0;
  if (!milliseconds(text.substr(0, plus), &base) || base <= 0) return false;
  if (plus != std::string::npos && !milliseconds(text.substr(plus + 1), &increment)) return false;
  limits->clock = true;
  limits->time_ms = base;
  limits->increment_ms = increment;
  return true;
}

std::string base_name(const std::string& path) {
  // Only '/' is taken as a folder separator.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The engine starts in a folder of its own, so a relative path is made absolute here: it names
// a file seen from where the match was started. A bare name is a file here when there is one,
// else a program on PATH.
std::string program_path(const std::string& program) {
  // The error_code forms keep filesystem errors from throwing. If the path cannot be made
  // absolute, the name is returned as given.
  std::error_code failed;
  // A name that contains '/' is treated as a path even when no file exists there.
  const bool here =
      program.find('/') != std::string::npos || std::filesystem::is_regular_file(program, failed);
  if (!here) return program;
  const std::filesystem::path absolute = std::filesystem::absolute(program, failed);
  return failed ? program : absolute.string();
}

// KEY=VALUE words after --engine, up to the next option.
bool read_engine_entry(int argc, char** argv, int* i, EngineSetup* entry, std::string* error) {
  // Consumes words until the next word that starts with "--" or until argv ends. *i is left on the
  // last word consumed, so the caller's ++i moves past it.
  for (; *i + 1 < argc && std::string(argv[*i + 1]).rfind("--", 0) != 0; ++*i) {
    const std::string word = argv[*i + 1];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      *error = "--engine takes KEY=VALUE words, not '" + word + "'";
      return false;
    }
    const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
    // cmd, dir and name overwrite earlier values when repeated, while arg and opt. accumulate in
    // order.
    if (key == "cmd") {
      entry->command.program = value;
    } else if (key == "arg") {
      entry->command.arguments.push_back(value);
    } else if (key == "dir") {
      entry->command.folder = value;
    } else if (key == "name") {
      entry->name = value;
    } else if (key == "proto" && (value == "ucci" || value == "uci")) {
      entry->protocol = value == "uci" ? EngineProtocol::UCI : EngineProtocol::UCCI;
    } else if (key.rfind("opt.", 0) == 0 && key.size() > 4) {
      entry->options.emplace_back(key.substr(4), value);
    } else {
      *error = "unknown engine setting '" + word + "'";
      return false;
    }
  }
  if (entry->command.program.empty()) {
    *error = "an --engine needs cmd=PROGRAM";
    return false;
  }
  // The name is taken from the program as typed, before it is made absolute: cmd=./engines/pika is
  // named "pika".
  if (entry->name.empty()) entry->name = base_name(entry->command.program);
  entry->command.program = program_path(entry->command.program);
  return true;
}

// KEY=VALUE words after --sprt.
bool sprt_test(int argc, char** argv, int* i, SprtTest* test, std::string* error) {
  // Every word needs a numeric value after '='. alpha and beta must lie strictly between 0 and
  // 0.5, and values outside that range are reported as a bad setting.
  for (; *i + 1 < argc && std::string(argv[*i + 1]).rfind("--", 0) != 0; ++*i) {
    const std::string word = argv[*i + 1];
    const size_t equals = word.find('=');
    double value = 0;
    if (equals == std::string::npos || !real_number(word.substr(equals + 1), &value)) {
      *error = "--sprt takes elo0=, elo1=, alpha= and beta=, not '" + word + "'";
      return false;
    }
    const std::string key = word.substr(0, equals);
    if (key == "elo0") {
      test->elo0 = value;
    } else if (key == "elo1") {
      test->elo1 = value;
    } else if ((key == "alpha" || key == "beta") && value > 0 && value < 0.5) {
      (key == "alpha" ? test->alpha : test->beta) = value;
    } else {
      *error = "bad --sprt setting '" + word + "'";
      return false;
    }
  }
  // For a key that was not given, this compares the value `test` already held.
  if (test->elo1 <= test->elo0) {
    *error = "--sprt needs elo1 above elo0";
    return false;
  }
  return true;
}

}  // namespace

const char* const MATCH_USAGE =
    "usage: tervalo match --engine cmd=PROGRAM [arg=WORD]... [dir=DIR] [proto=ucci|uci]\n"
    "                             [name=NAME] [opt.OPTION=VALUE]...  --engine ...\n"
    "         [--tc SECONDS[+INCREMENT] | --depth N | --nodes N]\n"
    "         [--tournament round-robin|gauntlet] [--rounds N] [--games N]\n"
    "         [--concurrency K] [--openings FILE.pgn --plies P | --book FILE.bin --plies P]\n"
    "         [--sprt elo0=E0 elo1=E1 [alpha=A] [beta=B]] [--pgn OUT.pgn [--resume]]\n"
    "         [--crosstable N] [--seed S] [--maxplies N] [--margin MS] [--timeout MS]\n"
    "         [--event NAME]\n";

bool parse_match_options(int argc, char** argv, MatchOptions* options, std::string* error) {
  TournamentSettings& t = options->tournament;
  t.margin_ms = DEFAULT_MARGIN_MS;
  t.no_clock_answer_ms = DEFAULT_NO_CLOCK_ANSWER_MS;
  t.max_plies = DEFAULT_MAX_PLIES;
  t.event = "Tervalo match";
  t.rounds = 0;
  std::string kind;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // `value` is read ahead but consumed, by advancing i, only when the option parses it
    // successfully.
    const bool has_value = i + 1 < argc;
    const std::string value = has_value ? argv[i + 1] : "";
    long long number = 0;
    const auto whole = [&](long long low, long long high) {
      if (!has_value || !parse_integer(value, low, high, &number)) {
        *error = arg + " needs a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
      }
      ++i;
      return true;
    };
    const auto text = [&](std::string* out) {
      if (!has_value) {
        *error = arg + " needs a value";
        return false;
      }
      *out = value;
      ++i;
      return true;
    };
    if (arg == "--engine") {
      // Each --engine appends a new entry, so engines keep their command-line order.
      t.engines.emplace_back();
      if (!read_engine_entry(argc, argv, &i, &t.engines.back(), error)) return false;
    } else if (arg == "--tournament") {
      if (!text(&kind)) return false;
      if (kind != "round-robin" && kind != "gauntlet") {
        *error = "--tournament is round-robin or gauntlet, not '" + kind + "'";
        return false;
      }
      t.kind = kind == "gauntlet" ? TournamentKind::GAUNTLET : TournamentKind::ROUND_ROBIN;
    } else if (arg == "--rounds") {
      if (!whole(1, MAX_ROUNDS)) return false;
      // The upper bounds keep these casts to int exact.
      t.rounds = static_cast<int>(number);
    } else if (arg == "--games") {
      if (!whole(1, MAX_GAMES)) return false;
      t.games = static_cast<int>(number);
    } else if (arg == "--concurrency") {
      if (!whole(1, MAX_CONCURRENCY)) return false;
      t.concurrency = static_cast<int>(number);
    } else if (arg == "--crosstable") {
      if (!whole(1, MAX_GAMES)) return false;
      options->crosstable_every = static_cast<int>(number);
    } else if (arg == "--resume") {
      options->resume = true;
    } else if (arg == "--tc") {
      if (!has_value || !time_control(value, &t.limits)) {
        *error = "--tc needs SECONDS[+INCREMENT] to the millisecond, e.g. 10+0.1";
        return false;
      }
      ++i;
    } else if (arg == "--depth") {
      if (!whole(1, MAX_DEPTH)) return false;
      t.limits.depth = static_cast<int>(number);
    } else if (arg == "--nodes") {
      // The node count stays a long long, up to 2^50.
      if (!whole(1, 1LL << 50)) return false;
      t.limits.nodes = number;
    } else if (arg == "--openings") {
      if (!text(&options->openings_pgn)) return false;
    } else if (arg == "--book") {
      if (!text(&options->openings_book)) return false;
    } else if (arg == "--plies") {
      if (!whole(0, MAX_PLIES)) return false;
      options->opening_plies = static_cast<int>(number);
    } else if (arg == "--sprt") {
      // The SPRT flag is set before the words are read, so an error in them still returns false.
      t.sprt = true;
      if (!sprt_test(argc, argv, &i, &t.test, error)) return false;
    } else if (arg == "--pgn") {
      if (!text(&t.pgn_path)) return false;
    } else if (arg == "--event") {
      if (!text(&t.event)) return false;
    } else if (arg == "--seed") {
      // Seeds start at 1, so 0 can only mean that no seed was given.
      if (!whole(1, 1LL << 62)) return false;
      options->seed = static_cast<uint64_t>(number);
    } else if (arg == "--maxplies") {
      if (!whole(0, MAX_PLIES)) return false;
      t.max_plies = static_cast<int>(number);
    } else if (arg == "--margin") {
      // The margin may be up to one hour, and the timeout up to one day, in milliseconds.
      if (!whole(0, 3600000)) return false;
      t.margin_ms = static_cast<int>(number);
    } else if (arg == "--timeout") {
      if (!whole(1, 86400000)) return false;
      t.no_clock_answer_ms = static_cast<int>(number);
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (t.engines.size() < 2) {
    *error = "a match needs two --engine, a tournament more";
    return false;
  }
  if (t.sprt && t.engines.size() != 2) {
    *error = "--sprt needs a match of two engines";
    return false;
  }
  if (options->resume && t.pgn_path.empty()) {
    *error = "--resume needs the --pgn of the games played";
    return false;
  }
  const MoveLimits& limits = t.limits;
  // The booleans are summed to require exactly one limit: "--tc 10 --depth 8" sums to 2 and is
  // refused.
  if (limits.clock + (limits.depth > 0) + (limits.nodes > 0) != 1) {
    *error = "give one of --tc, --depth or --nodes";
    return false;
  }
  if (!options->openings_pgn.empty() && !options->openings_book.empty()) {
    *error = "give --openings or --book, not both";
    return false;
  }
  if (!options->openings_book.empty() && options->opening_plies <= 0) {
    *error = "--book needs --plies";
    return false;
  }
  if (!options->openings_pgn.empty() && options->opening_plies <= 0) {
    *error = "--openings needs --plies";
    return false;
  }
  // Engines of one name are told apart in the report and the game file: "name (2)".
  for (size_t later = 1; later < t.engines.size(); ++later) {
    const auto taken = [&](const std::string& name) {
      for (size_t earlier = 0; earlier < later; ++earlier)
        if (t.engines[earlier].name == name) return true;
      return false;
    };
    const std::string name = t.engines[later].name;
    // Numbering continues until a name is unused by earlier engines. Three engines called "x"
    // become "x", "x (2)" and "x (3)".
    for (int number = 2; taken(t.engines[later].name); ++number)
      t.engines[later].name = name + " (" + std::to_string(number) + ")";
  }
  return true;
}
