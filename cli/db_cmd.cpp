/*
 * Drives a GameLibrary from the command line. import adds game files to a library, creating it
 * when absent, and find turns option pairs into a GameFilter and prints matching rows separated by
 * tabs. explore prints the move statistics of a position, and export writes chosen games as one
 * GBK text on standard output. run_db initializes the board tables first, then hands each
 * subcommand the arguments after its name, so argv[0] is LIB. find, explore and export check their
 * arguments before they open the library read-only.
 */
#include "cli/db_cmd.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/board/start_position.h"
#include "engine/board/tables.h"
#include "engine/text/text_encoding.h"
#include "game/notation.h"
#include "library/game_library.h"
#include "library/library_import.h"

namespace {

// The count passed to Explore as its limit of recent games.
constexpr int RECENT_GAMES = 10;

int usage() {
  std::fputs(
      "usage: tervalo db import LIB FILE...\n"
      "       tervalo db find LIB [--red X] [--black X] [--player X] [--event X] [--text X]\n"
      "                           [--ecco CODE] [--from DATE] [--to DATE] [--result R] [--fen "
      "FEN]\n"
      "       tervalo db explore LIB [FEN]\n"
      "       tervalo db export LIB ID...\n",
      stderr);
  return 2;
}

// Prints the message with the command's prefix and gives exit code 1, so callers can return it
// directly.
int fail(const std::string& message) {
  std::fprintf(stderr, "tervalo db: %s\n", message.c_str());
  return 1;
}

bool open_library(GameLibrary& library, const std::string& path, GameLibrary::Access access) {
  std::string error;
  if (!library.Open(path, access, &error)) {
    fail(error);
    return false;
  }
  return true;
}

// A FEN's board and side, refused when the rules cannot hold it.
bool read_position(const std::string& fen, LibraryPosition* position) {
  FenPosition parsed;
  const char* reason = parse_fen(fen, &parsed);
  if (reason == nullptr) {
    reason = position_refusal(parsed.board, parsed.side);
  }
  if (reason != nullptr) {
    std::fprintf(stderr, "tervalo db: FEN \"%s\" refused: %s\n", fen.c_str(), reason);
    return false;
  }
  std::memcpy(position->board.squares, parsed.board, BOARD_SQUARES);
  position->side = parsed.side;
  return true;
}

// A share in tenths of a percent, written without the locale: "52.3".
std::string percent(int part, int whole) {
  // Rounded to the nearest tenth in 64 bits: 523 of 1000 gives 523 tenths, "52.3"; 1 of 3 gives
  // (1000+1)/3 = 333, "33.3"; a zero whole gives "0.0".
  const int tenths = whole > 0 ? static_cast<int>((part * 1000LL + whole / 2) / whole) : 0;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

int run_import(int argc, char** argv) {
  if (argc < 2) {
    return usage();
  }
  const std::string path = argv[0];
  GameLibrary library;
  std::error_code code;
  // symlink_status is used, so a link whose target is missing still counts as existing and is
  // opened READ_WRITE, not CREATE.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, code));
  if (!open_library(library, path,
                    exists ? GameLibrary::Access::READ_WRITE : GameLibrary::Access::CREATE)) {
    return 1;
  }
  if (library.IsReadOnly()) {
    return fail("棋库文件是只读的，不能写入：" + path);
  }
  const std::vector<std::string> files(argv + 1, argv + argc);
  const ImportReport report = import_game_files(library, files);
  for (const SkippedGame& skipped : report.skipped) {
    // A number above 0 names the game within the file; otherwise the skip concerns the file as a
    // whole.
    if (skipped.number > 0) {
      std::printf("skipped %s game %d: %s\n", skipped.file.c_str(), skipped.number,
                  skipped.reason.c_str());
    } else {
      std::printf("skipped %s: %s\n", skipped.file.c_str(), skipped.reason.c_str());
    }
  }
  const ImportProgress& counts = report.counts;
  std::printf("games read %d, added %d, duplicates %d, skipped %d\n", counts.games_read,
              counts.added, counts.duplicates, counts.skipped);
  std::string error;
  std::printf("library %s holds %" PRId64 " games\n", path.c_str(), library.GameCount(&error));
  // The counts are printed even when the import stopped on an error, which then makes the exit
  // code 1.
  if (!report.error.empty()) {
    return fail(report.error);
  }
  return 0;
}

bool parse_result(const std::string& text, std::optional<GameResult>* result) {
  const GameResult parsed = result_of(text);
  // result_of maps unknown text to UNFINISHED, so UNFINISHED is accepted only when the text was
  // the "*" token itself.
  if (parsed == GameResult::UNFINISHED && text != "*") {
    std::fprintf(stderr, "tervalo db: unknown result \"%s\" (1-0, 0-1, 1/2-1/2 or *)\n",
                 text.c_str());
    return false;
  }
  *result = parsed;
  return true;
}

int run_find(int argc, char** argv) {
  if (argc < 1) {
    return usage();
  }
  GameFilter filter;
  for (int i = 1; i < argc; ++i) {
    // Every option takes a value; an option last on the line is a usage error.
    if (i + 1 >= argc) {
      return usage();
    }
    const std::string option = argv[i];
    const std::string value = argv[++i];
    if (option == "--red") {
      filter.red = value;
    } else if (option == "--black") {
      filter.black = value;
    } else if (option == "--player") {
      filter.player = value;
    } else if (option == "--event") {
      filter.event = value;
    } else if (option == "--text") {
      filter.text = value;
    } else if (option == "--ecco") {
      filter.ecco = value;
    } else if (option == "--from" || option == "--to") {
      // date_number gives 0 for text it cannot read as a date; --from and --to fill separate
      // bounds, and a repeated option overwrites the earlier one.
      const int date = date_number(value);
      if (date == 0) {
        return fail("not a date: " + value);
      }
      (option == "--from" ? filter.date_from : filter.date_to) = date;
    } else if (option == "--result") {
      if (!parse_result(value, &filter.result)) {
        return 1;
      }
    } else if (option == "--fen") {
      if (!read_position(value, &filter.position)) {
        return 1;
      }
      filter.has_position = true;
    } else {
      return usage();
    }
  }
  GameLibrary library;
  if (!open_library(library, argv[0], GameLibrary::Access::READ_ONLY)) {
    return 1;
  }
  std::vector<GameRow> rows;
  std::string error;
  if (!library.Find(filter, &rows, &error)) {
    return fail(error);
  }
  // Columns are the id, date, red, black, result, ECCO and event, plus the ply where the --fen
  // position occurs when the row has one (position_ply >= 0).
  for (const GameRow& row : rows) {
    std::printf("%" PRId64 "\t%s\t%s\t%s\t%s\t%s\t%s", row.id, row.date.c_str(), row.red.c_str(),
                row.black.c_str(), result_token(row.result), row.ecco.c_str(), row.event.c_str());
    if (row.position_ply >= 0) {
      std::printf("\tply %d", row.position_ply);
    }
    std::printf("\n");
  }
  // The count goes to standard error so standard output holds only the rows.
  std::fprintf(stderr, "%zu games\n", rows.size());
  return 0;
}

int run_explore(int argc, char** argv) {
  if (argc < 1 || argc > 2) {
    return usage();
  }
  LibraryPosition position;
  if (argc == 2) {
    if (!read_position(argv[1], &position)) {
      return 1;
    }
  } else {
    std::memcpy(position.board.squares, initial_position, BOARD_SQUARES);
  }
  GameLibrary library;
  if (!open_library(library, argv[0], GameLibrary::Access::READ_ONLY)) {
    return 1;
  }
  ExplorerReport report;
  std::string error;
  if (!library.Explore(position, RECENT_GAMES, &report, &error)) {
    return fail(error);
  }
  std::printf("games %d", report.games);
  if (!report.ecco.empty()) {
    std::printf("  ECCO %s", report.ecco.c_str());
  }
  if (!report.ecco_name.empty()) {
    std::printf(" %s", report.ecco_name.c_str());
  }
  std::printf("\n");
  for (const ExplorerMove& move : report.moves) {
    // Rebuilt as a GUI move from the pieces on the explored board, so MoveText can name it in the
    // notation and engine_move_of can give its ICCS form.
    const GuiMove played{position.board.squares[move.from], position.board.squares[move.to],
                         static_cast<int8_t>(move.from), static_cast<int8_t>(move.to)};
    std::string text = MoveText(position.board, played);
    if (!text.empty()) {
      text.pop_back();  // the notation's trailing space
    }
    // Shares are of decided games (Red wins, draws and Black wins), not of move.games.
    const int decided = move.red_wins + move.draws + move.black_wins;
    std::printf("%s %s  games %d  red %s%%  draw %s%%  black %s%%", text.c_str(),
                move_to_iccs(engine_move_of(played)).c_str(), move.games,
                percent(move.red_wins, decided).c_str(), percent(move.draws, decided).c_str(),
                percent(move.black_wins, decided).c_str());
    if (move.dated_games > 0) {
      // The mean year of the dated games, rounded: a year sum of 6005 over 3 games gives
      // (6005+1)/3 = 2002.
      std::printf("  year %" PRId64, (move.year_sum + move.dated_games / 2) / move.dated_games);
    }
    std::printf("\n");
  }
  return 0;
}

int run_export(int argc, char** argv) {
  if (argc < 2) {
    return usage();
  }
  std::vector<int64_t> ids;
  for (int i = 1; i < argc; ++i) {
    long long id = 0;
    // All ids are checked before the library opens; the first bad one exits with 1.
    if (!parse_integer(argv[i], 1, INT64_MAX, &id)) {
      return fail(std::string("not a game number: ") + argv[i]);
    }
    ids.push_back(id);
  }
  GameLibrary library;
  if (!open_library(library, argv[0], GameLibrary::Access::READ_ONLY)) {
    return 1;
  }
  std::string file;
  for (int64_t id : ids) {
    std::string text;
    std::string error;
    if (!library.GameText(id, &text, &error)) {
      return fail(error);
    }
    file += text + "\n";
  }
  // The games are gathered as UTF-8, each followed by a newline, and converted to GBK once.
  const std::string bytes = utf8_to_gbk(file);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // The flush result decides the exit code, so a failed write to standard output gives 1.
  return std::fflush(stdout) == 0 ? 0 : fail("cannot write the games");
}

}  // namespace

int run_db(int argc, char** argv) {
  // argv[0] is "db".
  if (argc < 3) {
    return usage();
  }
  // Set up once, before any subcommand reads a FEN or prints a move.
  board_initialize();
  const std::string command = argv[1];
  if (command == "import") {
    return run_import(argc - 2, argv + 2);
  }
  if (command == "find") {
    return run_find(argc - 2, argv + 2);
  }
  if (command == "explore") {
    return run_explore(argc - 2, argv + 2);
  }
  if (command == "export") {
    return run_export(argc - 2, argv + 2);
  }
  return usage();
}
