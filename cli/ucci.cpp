/*
 * Implements the UCCI side of the command line. UcciSession::handle splits each input line into
 * words and answers quit, ucci and isready itself. Every other command goes to a ProtocolEngine,
 * which uses UcciReports to format search lines and best moves. Options are handled by set_option;
 * the usemillisec switch is kept in the session and decides how parse_ucci_go scales the times of
 * later go commands. When the engine's tables could not be allocated, only quit, ucci and isready
 * are served.
 */
#include "cli/ucci.h"

#include <limits>

#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/multipv.h"
#include "engine/search/tt.h"

namespace {

// Keeps value * 1000 within long long, so a time given in seconds can be turned into milliseconds
// without overflow.
constexpr long long MAX_NUMBER = std::numeric_limits<long long>::max() / 1000;

// The fixed part of the handshake; ucci_handshake adds the level combo option, newgame and ucciok.
const char* const ucci_handshake_start = "id name Tervalo " HANBOREL_VERSION
                                         "\n"
                                         "id author the Hanborel authors\n"
                                         "option usemillisec type check default false\n"
                                         "option ponder type check default false\n"
                                         "option usebook type check default true\n"
                                         "option batch type check default false\n"
                                         "option debug type check default false\n"
                                         "option multipv type spin min 1 max 5 default 1\n"
                                         "option hashsize type spin min 1 max 3072 default 24\n"
                                         "option threads type spin min 1 max 64 default 1\n";

// The levels' protocol names, each after `separator`.
std::string level_keys(const char* separator) {
  // One key per level, in Level order. For example, " var " yields " var K0 var K1 ..." for the
  // handshake, and " " gives the list shown when setoption level is refused.
  std::string keys;
  for (int i = 0; i < LEVEL_COUNT; ++i) keys += separator + std::string(level_key(Level(i)));
  return keys;
}

// The handshake's options, the level option with the levels there are, and ucciok.
std::string ucci_handshake() {
  return ucci_handshake_start + std::string("option level type combo") + level_keys(" var ") +
         " default " + level_key(Level::STRONGEST) + "\noption newgame type button\nucciok\n";
}

}  // namespace

// Builds into a local GoCommand and copies it to *command only on success, so a refused line
// leaves *command as it was.
bool parse_ucci_go(const std::vector<std::string>& words, bool millisec, GoCommand* command,
                   std::string* reason) {
  GoCommand go;
  // Seconds by default, so "time 30" becomes 30000 ms. With usemillisec it stays 30 ms.
  const long long unit_ms = millisec ? 1 : 1000;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    long long value = 0;
    if (word == "ponder") {
      go.ponder = true;
    } else if (word == "draw") {
      // The opponent offers a draw; Tervalo plays on.
    } else if (word == "infinite") {
      go.infinite = true;
    } else if (word == "depth" && i + 1 < words.size() && words[i + 1] == "infinite") {
      go.infinite = true;
      ++i;
    } else if (word == "depth") {
      if (!number_after(words, &i, 0, MAX_NUMBER, &value, reason)) return false;
      // Depth 0 is raised to 1 and anything above 1000 is cut to 1000. For example, "depth 5000"
      // searches 1000 plies.
      go.limits.depth = value < 1 ? 1 : static_cast<int>(std::min<long long>(value, 1000));
    } else if (word == "nodes") {
      if (!number_after(words, &i, 1, MAX_NUMBER, &value, reason)) return false;
      go.limits.nodes = static_cast<uint64_t>(value);
    } else if (word == "time" || word == "increment" || word == "opptime" ||
               word == "oppincrement") {
      // Negative values pass parsing; only opptime is clamped to 0 below. time and increment keep
      // their sign.
      if (!number_after(words, &i, -MAX_NUMBER, MAX_NUMBER, &value, reason)) return false;
      const long long ms = value * unit_ms;
      if (word == "time") {
        go.limits.clock = true;
        go.limits.time_ms = ms;
      } else if (word == "increment") {
        go.limits.increment_ms = ms;
      } else if (word == "opptime") {
        go.limits.opponent_time_ms = ms < 0 ? 0 : ms;
      }
    } else if (word == "movestogo" || word == "oppmovestogo") {
      if (!number_after(words, &i, 0, 100000, &value, reason)) return false;
      // oppmovestogo is parsed so its number is consumed, then dropped.
      if (word == "movestogo") go.limits.moves_to_go = static_cast<int>(value);
    } else {
      *reason = "unknown word '" + word + "'";
      return false;
    }
  }
  // An increment or movestogo of 0 counts as absent, so "go increment 0" without time is accepted.
  if (!go.limits.clock && (go.limits.increment_ms != 0 || go.limits.moves_to_go != 0)) {
    *reason = "movestogo and increment need time";
    return false;
  }
  *command = go;
  return true;
}

// Writes two info lines. The score is the engine's raw points, with no mate conversion.
std::string UcciReports::search_line(const SearchLine& line) const {
  std::string text = "info depth " + std::to_string(line.depth) + " score " +
                     std::to_string(line.score) + multipv_text(line) + " pv " +
                     moves_text(line.moves.data(), static_cast<int>(line.moves.size())) + "\n";
  text += "info time " + std::to_string(line.elapsed_ms) + " nodes " + std::to_string(line.nodes) +
          "\n";
  return text;
}

std::string UcciReports::best_move(Move move, Move ponder) const {
  // A search with no move answers "nobestmove" rather than a bestmove line.
  if (move == NO_MOVE) return "nobestmove\n";
  std::string text = "bestmove " + move_to_iccs(move);
  if (ponder != NO_MOVE) text += " ponder " + move_to_iccs(ponder);
  return text + "\n";
}

// reports_ is declared before engine_, so it is constructed before engine_ receives a reference to
// it. If the engine is not ready, the session still exists but handle refuses most commands.
UcciSession::UcciSession(ProtocolOutput& output) : output_(output), engine_(output, reports_) {
  if (!engine_.ready()) output_.info_string("not enough memory for the engine's tables");
}

// UCCI's form is "setoption NAME VALUE", so each option with a value must be exactly three words.
// newgame needs only its name.
void UcciSession::set_option(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    output_.info_string("setoption needs an option name");
    return;
  }
  const std::string& name = words[1];
  if (name == "newgame") {
    engine_.new_game();
    return;
  }
  if (name == "multipv") {
    long long lines = 0;
    if (words.size() != 3 || !parse_integer(words[2], MIN_MULTI_PV, MAX_MULTI_PV, &lines)) {
      output_.info_string("setoption multipv needs a number from 1 to 5");
      return;
    }
    engine_.set_lines(static_cast<int>(lines));
    return;
  }
  if (name == "hashsize") {
    long long megabytes = 0;
    if (words.size() != 3 || !parse_integer(words[2], TT_MIN_MB, TT_MAX_MB, &megabytes)) {
      output_.info_string("setoption hashsize needs a size in MB from 1 to 3072");
      return;
    }
    engine_.set_hash_size(static_cast<int>(megabytes));
    return;
  }
  if (name == "threads") {
    long long threads = 0;
    if (words.size() != 3 || !parse_integer(words[2], MIN_THREADS, MAX_THREADS, &threads)) {
      output_.info_string("setoption threads needs a number from 1 to 64");
      return;
    }
    engine_.set_threads(static_cast<int>(threads));
    return;
  }
  if (name == "level") {
    Level level = Level::STRONGEST;
    if (words.size() != 3 || !level_from_key(words[2], &level)) {
      output_.info_string("setoption level needs one of" + level_keys(" "));
      return;
    }
    engine_.set_level(level);
    return;
  }
  // These five are the handshake's check options. Anything else left at this point is unknown.
  const bool known = name == "usemillisec" || name == "ponder" || name == "usebook" ||
                     name == "batch" || name == "debug";
  if (!known) {
    output_.info_string("unknown option " + name);
    return;
  }
  bool on = false;
  if (words.size() != 3 || !parse_switch(words[2], &on)) {
    output_.info_string("setoption " + name + " needs true or false");
    return;
  }
  // Affects only go commands parsed after this one.
  if (name == "usemillisec") millisec_ = on;
  if (name == "usebook") engine_.set_use_book(on);
  if (name == "debug") engine_.set_debug(on);
  // ponder: the GUI says whether it will send go ponder; nothing changes for the engine.
  // batch: the engine reads its input the same way in both modes.
}

// quit, ucci and isready are answered before the readiness check, so they work even when the
// engine could not start.
bool UcciSession::handle(const std::string& line) {
  const std::vector<std::string> words = split_words(line);
  if (words.empty()) return true;
  const std::string& command = words[0];
  if (command == "quit") {
    engine_.stop();
    output_.line("bye");
    return false;
  }
  if (command == "ucci") {
    output_.lines(ucci_handshake());
    return true;
  }
  if (command == "isready") {
    output_.line("readyok");
    return true;
  }
  if (!engine_.ready()) {
    output_.info_string("the engine could not start; only quit works");
    return true;
  }
  std::string reason;
  if (command == "stop") {
    // When engine_.stop() reports false, the session itself answers nobestmove.
    if (!engine_.stop()) output_.line("nobestmove");
  } else if (command == "ponderhit") {
    engine_.ponder_hit();  // "ponderhit draw": Tervalo plays on
  } else if (command == "setoption") {
    set_option(words);
  } else if (command == "position") {
    engine_.set_position(words);
  } else if (command == "banmoves") {
    // Everything after the command word is handed on as the list of moves.
    engine_.ban_moves(std::vector<std::string>(words.begin() + 1, words.end()));
  } else if (command == "go") {
    GoCommand go;
    // Uses the current millisec_, so the time unit follows the most recent usemillisec setting.
    if (parse_ucci_go(std::vector<std::string>(words.begin() + 1, words.end()), millisec_, &go,
                      &reason))
      engine_.go(go);
    else
      output_.info_string("go refused: " + reason);
  } else {
    output_.info_string("unknown command " + command);
  }
  return true;
}
