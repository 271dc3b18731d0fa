/*
 * Converts game files between PGN and XQF, either one file or a whole folder. convert_file reads
 * the bytes, parses them as a collection and loads each game into one reused GameRecord. It then
 * either writes the game as XQF or appends its PGN text, and finally writes the output file. Its
 * Outcome carries whether the file was written and every reason for failure or loss.
 * convert_folder maps each input to an output name and tallies the outcomes, while run_convert
 * parses the options, builds the Engine the records need and chooses between the two.
 */
#include "cli/convert_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/load_stop_text.h"
#include "engine/engine.h"
#include "engine/search/tt.h"
#include "game/file_bytes.h"
#include "game/notation.h"
#include "game/pgn_file.h"
#include "game/xqf_file.h"

namespace {

namespace fs = std::filesystem;

// Far above any game file or collection that converts in reasonable time.
constexpr size_t MAX_INPUT_SIZE = 256u << 20;

int usage() {
  std::fputs(
      "usage: tervalo convert IN OUT [--notation chinese|wxf|iccs]\n"
      "       tervalo convert --batch DIR OUTDIR [--to pgn|xqf] [--notation chinese|wxf|iccs]\n",
      stderr);
  return 2;
}

// ASCII letters only; other bytes, UTF-8 included, pass unchanged.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Decides the output format by extension in any case: "G.XQF" is XQF, anything else is PGN.
bool is_xqf_path(const fs::path& path) {
  return lower(path.extension().string()) == ".xqf";
}

// What converting one file came to.
struct Outcome {
  // true with problems left means the file was written but read only in part.
  bool written = false;
  std::vector<std::string> problems;  // why it failed, or what was lost
};

// The reasons a game was read only in part, each prefixed with `where`.
void add_losses(const LoadResult& result, const std::string& where, Outcome* outcome) {
  if (result.stop != LoadStop::NONE) {
    outcome->problems.push_back(where + stop_text(result));
  }
  for (const std::string& note : result.notes) outcome->problems.push_back(where + note);
}

Outcome convert_file(Engine& engine, const fs::path& in, const fs::path& out, Notation notation) {
  Outcome outcome;
  std::string bytes, error;
  if (!read_file_bytes(in.string(), MAX_INPUT_SIZE, &bytes, &error)) {
    outcome.problems.push_back(error);
    return outcome;
  }
  const GameCollection collection = ReadGameCollectionText(bytes);
  const size_t games = collection.games.size();
  if (games == 0) {
    outcome.problems.push_back("文件中没有棋谱");
    return outcome;
  }
  const bool to_xqf = is_xqf_path(out);
  // Checked before any game is loaded, so nothing is written for a collection of two or more
  // games.
  if (to_xqf && games > 1) {
    outcome.problems.push_back("an XQF file holds one game; this file has " +
                               std::to_string(games));
    return outcome;
  }
  GameRecord record(&engine);
  std::string text;  // UTF-8, for a PGN file
  std::string output;
  for (size_t i = 0; i < games; ++i) {
    // Problems are prefixed "game N: " (counted from 1) only when the file holds more than one
    // game.
    const std::string where = games > 1 ? "game " + std::to_string(i + 1) + ": " : "";
    const LoadResult result = LoadCollectionGame(record, collection, i);
    if (!result.loaded) {
      // A game that cannot be loaded fails the whole file; its error replaces the losses gathered
      // so far.
      outcome.problems = {where + result.error};
      return outcome;
    }
    add_losses(result, where, &outcome);
    if (to_xqf) {
      if (!XqfFileBytes(record, &output, &error)) {
        outcome.problems = {error};
        return outcome;
      }
      // XQF output keeps the main line only, so variations count as a loss while the file is still
      // written.
      if (record.Tree().HasVariations()) outcome.problems.push_back("XQF 1.0 holds no variations");
    } else {
      // Each game after the first is preceded by a newline; the whole text stays UTF-8 until the
      // conversion below.
      text += (i == 0 ? "" : "\n") + GameFileText(record, "?", notation);
    }
  }
  if (!to_xqf) output = game_file_bytes_of(text);
  // Reached only when every game converted, so a failing file writes nothing.
  if (!write_file_atomically(out.string(), output, &error)) {
    outcome.problems = {error};
    return outcome;
  }
  outcome.written = true;
  return outcome;
}

void report(const fs::path& in, const Outcome& outcome) {
  for (const std::string& problem : outcome.problems) {
    // One line per problem; "; not converted" marks the problems of a file that was not written.
    std::fprintf(stderr, "tervalo convert: %s: %s%s\n", in.string().c_str(), problem.c_str(),
                 outcome.written ? "" : "; not converted");
  }
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code code;
  // The error_code overload: a path that does not exist or cannot be checked gives false instead
  // of throwing.
  return fs::equivalent(a, b, code);
}

int convert_folder(Engine& engine, const fs::path& folder, const fs::path& out_folder, bool to_xqf,
                   Notation notation) {
  std::error_code code;
  if (!fs::is_directory(folder, code)) {
    std::fprintf(stderr, "tervalo convert: %s is not a folder\n", folder.string().c_str());
    return 2;
  }
  fs::create_directories(out_folder, code);
  if (!fs::is_directory(out_folder, code)) {
    std::fprintf(stderr, "tervalo convert: cannot make the folder %s\n",
                 out_folder.string().c_str());
    return 1;
  }
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, code)) {
    const std::string extension = lower(entry.path().extension().string());
    if (entry.is_regular_file(code) && (extension == ".pgn" || extension == ".xqf")) {
      inputs.push_back(entry.path());
    }
  }
  // Sorted so files convert and report in the same order on every run.
  std::sort(inputs.begin(), inputs.end());
  std::map<fs::path, fs::path> written_from;  // each output and the input it came from
  int whole = 0, partial = 0, failed = 0;
  for (const fs::path& in : inputs) {
    fs::path out = out_folder / in.filename();
    out.replace_extension(to_xqf ? ".xqf" : ".pgn");
    Outcome outcome;
    const auto earlier = written_from.find(out);
    // Two inputs can map to one output, as g.pgn and g.xqf do, and the first in sorted order takes
    // it. An output is recorded whether or not it was written, so a later input with the same
    // output is refused either way.
    if (earlier != written_from.end()) {
      outcome.problems.push_back("its output " + out.string() + " is that of " +
                                 earlier->second.string());
    } else if (same_file(in, out)) {
      // Refused rather than overwritten when OUTDIR is DIR and the extension stays the same.
      outcome.problems.push_back("its output would replace it");
    } else {
      outcome = convert_file(engine, in, out, notation);
      written_from[out] = in;
    }
    report(in, outcome);
    if (!outcome.written) {
      ++failed;
    } else if (!outcome.problems.empty()) {
      ++partial;
    } else {
      ++whole;
    }
  }
  std::printf("converted %d of %zu files whole; %d read in part; %d failed\n", whole, inputs.size(),
              partial, failed);
  // 0 only when every file converted whole; an empty folder counts as that.
  return partial + failed == 0 ? 0 : 1;
}

}  // namespace

int run_convert(int argc, char** argv) {
  // argv[0] is "convert".
  std::vector<std::string> paths;
  bool batch = false;
  std::optional<bool> to_xqf;
  std::optional<Notation> notation;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--batch") {
      batch = true;
    } else if (arg == "--notation" && i + 1 < argc) {
      notation = notation_of_name(argv[++i]);
      if (!notation) return usage();
    } else if (arg == "--to" && i + 1 < argc) {
      const std::string format = lower(argv[++i]);
      if (format != "pgn" && format != "xqf") return usage();
      to_xqf = format == "xqf";
    } else if (!arg.empty() && arg[0] != '-') {
      paths.push_back(arg);
    } else {
      return usage();
    }
  }
  // Exactly IN and OUT, or DIR and OUTDIR; --to is for --batch only, since a single conversion
  // takes its format from OUT's extension.
  if (paths.size() != 2 || (to_xqf && !batch)) return usage();
  const bool xqf_out = batch ? to_xqf.value_or(false) : is_xqf_path(paths[1]);
  if (xqf_out && notation) {
    std::fputs("tervalo convert: --notation is for PGN output; XQF has none\n", stderr);
    return 2;
  }
  Engine engine;
  if (!engine.ready()) {
    std::fputs("tervalo convert: not enough memory for the engine's tables\n", stderr);
    return 1;
  }
  // Skipped in batch mode, where each file is checked against its own output instead.
  if (!batch && same_file(paths[0], paths[1])) {
    std::fputs("tervalo convert: IN and OUT are the same file\n", stderr);
    return 2;
  }
  // No search runs, and every game read clears the hash table: the smallest one will do.
  engine.set_hash_size(TT_MIN_MB);
  const Notation chosen = notation.value_or(Notation::CHINESE);
  int code;
  if (batch) {
    code = convert_folder(engine, paths[0], paths[1], xqf_out, chosen);
  } else {
    const Outcome outcome = convert_file(engine, paths[0], paths[1], chosen);
    report(paths[0], outcome);
    code = outcome.written && outcome.problems.empty() ? 0 : 1;
  }
  return code;
}
