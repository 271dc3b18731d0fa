#include "library/library_import.h"

#include <filesystem>

#include "engine/text/text_encoding.h"
#include "game/pgn_file.h"
#include "library/game_file_split.h"
#include "library/game_library.h"
#include "library/stored_moves.h"

namespace {

constexpr int PROGRESS_EVERY = 250;  // games between two progress reports

std::string stop_reason(const GameMainLine& line) {
  LoadResult result;
  result.loaded = true;
  result.moves_read = static_cast<int>(line.moves.size());
  result.stop = line.stop;
  result.stop_token = line.stop_token;
  result.stop_move_number = line.stop_move_number;
  result.stop_side = line.stop_side;
  return load_message(result);
}

uint64_t size_of(const std::string& path) {
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  return code ? 0 : size;
}

}  // namespace

ImportReport import_game_files(GameLibrary& library, const std::vector<std::string>& paths,
                               const ImportOptions& options) {
  ImportReport report;
  ImportProgress& counts = report.counts;
  counts.files = static_cast<int>(paths.size());
  for (const std::string& path : paths) {
    counts.bytes_total += size_of(path);
  }
  const auto cancelled = [&] { return options.cancel != nullptr && options.cancel->load(); };
  const auto tell = [&] {
    if (options.progress) {
      options.progress(counts);
    }
  };
  if (!library.BeginImport(&report.error)) {
    return report;
  }
  MainLineReader reader;
  int in_transaction = 0;  // games read since the transaction began
  int uncommitted = 0;     // games added since then, lost when it is rolled back
  uint64_t bytes_before_file = 0;
  for (size_t file = 0; file < paths.size() && report.error.empty() && !report.cancelled; ++file) {
    const std::string& path = paths[file];
    const std::string source = std::filesystem::path(path).filename().string();
    counts.file = static_cast<int>(file);
    int number = 0;
    TextEncoding encoding = TextEncoding::UTF8;
    std::string file_error;
    const bool read = for_each_game_in_file(
        path,
        [&](std::string_view bytes, uint64_t bytes_read) {
          if (cancelled()) {
            report.cancelled = true;
            return false;
          }
          ++number;
          ++counts.games_read;
          counts.bytes_done = bytes_before_file + bytes_read;
          if (counts.games_read % PROGRESS_EVERY == 0) {
            tell();
          }
          if (bytes.size() >= MAX_GAME_BYTES) {
            report.skipped.push_back({source, number, "棋谱太大"});
            ++counts.skipped;
            return true;
          }
          // The file's first game tells its encoding, which saves guessing it for every game;
          // a game that does not read in it is guessed on its own, as a single game file is.
          std::string text;
          if (number == 1) {
            text = decode_game_file(bytes, &encoding);
          } else if (encoding == TextEncoding::UTF8 && is_valid_utf8(bytes)) {
            text = bytes;
          } else {
            text = decode_text(bytes, encoding);
          }
          GameMainLine line = reader.Read(text);
          if (number > 1 && (!line.error.empty() || line.stop != LoadStop::NONE)) {
            TextEncoding own;
            std::string guessed = decode_game_file(bytes, &own);
            if (own != encoding) {
              text = std::move(guessed);
              line = reader.Read(text);
            }
          }
          if (line.error.empty() && line.stop == LoadStop::NONE && line.moves.empty() &&
              start_fen_of(line.start, line.first_side).empty()) {
            line.error = "棋谱中没有着法";
          }
          if (!line.error.empty() || line.stop != LoadStop::NONE) {
            report.skipped.push_back(
                {source, number, line.error.empty() ? stop_reason(line) : line.error});
            ++counts.skipped;
            return true;
          }
          LibraryGame game;
          game.tags = std::move(line.tags);
          game.start = line.start;
          game.first_side = line.first_side;
          game.moves = std::move(line.moves);
          if (line.annotated) {
            game.text = text;
          }
          game.source = source;
          switch (library.AddGame(game, &report.error)) {
            case AddOutcome::ADDED:
              ++counts.added;
              ++uncommitted;
              break;
            case AddOutcome::DUPLICATE:
              ++counts.duplicates;
              break;
            case AddOutcome::FAILED:
              return false;
          }
          if (++in_transaction >= options.games_per_transaction) {
            in_transaction = 0;
            if (!library.CommitImport(&report.error)) {
              return false;
            }
            uncommitted = 0;
            if (!library.BeginImport(&report.error)) {
              return false;
            }
          }
          return true;
        },
        &file_error);
    if (!read) {
      report.skipped.push_back({source, 0, file_error});
    }
    bytes_before_file += size_of(path);
  }
  if (report.error.empty()) {
    library.CommitImport(&report.error);
  } else {
    library.RollbackImport();
  }
  if (!report.error.empty()) {
    counts.added -= uncommitted;
  }
  if (report.error.empty() && counts.added > 0) {
    library.RefreshOpeningNames(&report.error);
  }
  counts.bytes_done =
      report.error.empty() && !report.cancelled ? counts.bytes_total : counts.bytes_done;
  tell();
  return report;
}

std::string import_summary(const ImportReport& report) {
  const ImportProgress& counts = report.counts;
  std::string line = "导入 " + std::to_string(counts.added) + " 局，重复 " +
                     std::to_string(counts.duplicates) + " 局，跳过 " +
                     std::to_string(counts.skipped) + " 局";
  if (report.cancelled) {
    line += "（已取消）";
  }
  if (!report.error.empty()) {
    line += "；导入中止：" + report.error;
  }
  return line;
}
