#include "cli/match_options.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int DEFAULT_MARGIN_MS = 200;
constexpr int DEFAULT_NO_CLOCK_ANSWER_MS = 60000;
constexpr int DEFAULT_MAX_PLIES = 600;
constexpr int MAX_CONCURRENCY = 64;
constexpr long long MAX_GAMES = 1000000;
constexpr int MAX_DEPTH = 1000;
constexpr int MAX_PLIES = 10000;

bool whole_number(const std::string& text, long long low, long long high, long long* out) {
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high) return false;
  *out = value;
  return true;
}

bool real_number(const std::string& text, double* out) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// "SECONDS+INCREMENT" in seconds, e.g. 10+0.1; the increment may be left out.
bool time_control(const std::string& text, MoveLimits* limits) {
  const size_t plus = text.find('+');
  double base = 0, increment = 0;
  if (!real_number(text.substr(0, plus), &base) || base <= 0) return false;
  if (plus != std::string::npos &&
      (!real_number(text.substr(plus + 1), &increment) || increment < 0))
    return false;
  limits->clock = true;
  limits->time_ms = std::llround(base * 1000);
  limits->increment_ms = std::llround(increment * 1000);
  return true;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// KEY=VALUE words after --engine, up to the next option.
bool read_engine_entry(int argc, char** argv, int* i, EngineEntry* entry, std::string* error) {
  for (; *i + 1 < argc && std::string(argv[*i + 1]).rfind("--", 0) != 0; ++*i) {
    const std::string word = argv[*i + 1];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      *error = "--engine takes KEY=VALUE words, not '" + word + "'";
      return false;
    }
    const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
    if (key == "cmd") {
      entry->command = value;
    } else if (key == "arg") {
      entry->args.push_back(value);
    } else if (key == "dir") {
      entry->dir = value;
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
  if (entry->command.empty()) {
    *error = "an --engine needs cmd=PROGRAM";
    return false;
  }
  if (entry->name.empty()) entry->name = base_name(entry->command);
  return true;
}

// KEY=VALUE words after --sprt.
bool sprt_test(int argc, char** argv, int* i, SprtTest* test, std::string* error) {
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
    "         [--tc SECONDS[+INCREMENT] | --depth N | --nodes N] [--games N]\n"
    "         [--concurrency K] [--openings FILE.pgn --plies P | --book FILE.bin --plies P]\n"
    "         [--sprt elo0=E0 elo1=E1 [alpha=A] [beta=B]] [--pgn OUT.pgn] [--seed S]\n"
    "         [--maxplies N] [--margin MS] [--timeout MS] [--event NAME]\n";

bool parse_match_options(int argc, char** argv, MatchOptions* options, std::string* error) {
  options->game.margin_ms = DEFAULT_MARGIN_MS;
  options->game.no_clock_answer_ms = DEFAULT_NO_CLOCK_ANSWER_MS;
  options->game.max_plies = DEFAULT_MAX_PLIES;
  int engines = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    const std::string value = has_value ? argv[i + 1] : "";
    long long number = 0;
    const auto whole = [&](long long low, long long high) {
      if (!has_value || !whole_number(value, low, high, &number)) {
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
      if (engines == 2) {
        *error = "a match has two engines";
        return false;
      }
      if (!read_engine_entry(argc, argv, &i, &options->engines[engines++], error)) return false;
    } else if (arg == "--games") {
      if (!whole(1, MAX_GAMES)) return false;
      options->games = static_cast<int>(number);
    } else if (arg == "--concurrency") {
      if (!whole(1, MAX_CONCURRENCY)) return false;
      options->concurrency = static_cast<int>(number);
    } else if (arg == "--tc") {
      if (!has_value || !time_control(value, &options->game.limits)) {
        *error = "--tc needs SECONDS[+INCREMENT], e.g. 10+0.1";
        return false;
      }
      ++i;
    } else if (arg == "--depth") {
      if (!whole(1, MAX_DEPTH)) return false;
      options->game.limits.depth = static_cast<int>(number);
    } else if (arg == "--nodes") {
      if (!whole(1, 1LL << 50)) return false;
      options->game.limits.nodes = number;
    } else if (arg == "--openings") {
      if (!text(&options->openings_pgn)) return false;
    } else if (arg == "--book") {
      if (!text(&options->openings_book)) return false;
    } else if (arg == "--plies") {
      if (!whole(0, MAX_PLIES)) return false;
      options->opening_plies = static_cast<int>(number);
    } else if (arg == "--sprt") {
      options->sprt = true;
      if (!sprt_test(argc, argv, &i, &options->test, error)) return false;
    } else if (arg == "--pgn") {
      if (!text(&options->pgn_out)) return false;
    } else if (arg == "--event") {
      if (!text(&options->event)) return false;
    } else if (arg == "--seed") {
      if (!whole(1, 1LL << 62)) return false;
      options->seed = static_cast<uint64_t>(number);
    } else if (arg == "--maxplies") {
      if (!whole(0, MAX_PLIES)) return false;
      options->game.max_plies = static_cast<int>(number);
    } else if (arg == "--margin") {
      if (!whole(0, 3600000)) return false;
      options->game.margin_ms = static_cast<int>(number);
    } else if (arg == "--timeout") {
      if (!whole(1, 86400000)) return false;
      options->game.no_clock_answer_ms = static_cast<int>(number);
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (engines != 2) {
    *error = "a match needs two --engine";
    return false;
  }
  const MoveLimits& limits = options->game.limits;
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
  if (options->engines[0].name == options->engines[1].name) options->engines[1].name += " (2)";
  return true;
}
