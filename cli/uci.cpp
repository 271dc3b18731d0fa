/*
 * Implements the UCI side of the command line, the counterpart of the UCCI session.
 * UciSession::handle splits each line into words, answers quit, uci and isready itself, and passes
 * the other commands to a ProtocolEngine. UciReports formats search lines, with uci_score turning
 * mate scores into moves. parse_uci_go chooses the clock of the side to move out of the wtime and
 * btime words. set_option reads multi-word option names in any case and keeps UCI_Elo and
 * UCI_LimitStrength in the session. The engine's level is recomputed whenever either of them
 * changes.
 */
#include "cli/uci.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "cli/protocol_words.h"
#include "engine/board/fen.h"
#include "engine/multipv.h"
#include "engine/search/tt.h"

namespace {

// The same bound as the UCCI parser. Here times are already milliseconds and are not multiplied.
constexpr long long MAX_NUMBER = std::numeric_limits<long long>::max() / 1000;

// uci_handshake appends UCI_Elo, whose range comes from the levels, and uciok.
const char* const uci_handshake_start = "id name Tervalo " HANBOREL_VERSION
                                        "\n"
                                        "id author the Hanborel authors\n"
                                        "option name Ponder type check default false\n"
                                        "option name OwnBook type check default true\n"
                                        "option name MultiPV type spin default 1 min 1 max 5\n"
                                        "option name Hash type spin default 24 min 1 max 3072\n"
                                        "option name Threads type spin default 1 min 1 max 64\n"
                                        "option name Clear Hash type button\n"
                                        "option name UCI_LimitStrength type check default false\n";

// The handshake's options, UCI_Elo's range from the levels, and uciok.
std::string uci_handshake() {
  // The strongest level's Elo is both the default and the maximum.
  const std::string elo = std::to_string(highest_level_elo());
  return std::string(uci_handshake_start) + "option name UCI_Elo type spin default " + elo +
         " min " + std::to_string(lowest_level_elo()) + " max " + elo + "\nuciok\n";
}

// Lower-cases the option names and switch values so they match in any case. The unsigned char cast
// keeps tolower defined for bytes above 127.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// These words end a searchmoves list.
bool is_go_keyword(const std::string& word) {
  static const char* const keywords[] = {"searchmoves", "ponder", "wtime",     "btime",
                                         "winc",        "binc",   "movestogo", "depth",
                                         "nodes",       "mate",   "movetime",  "infinite"};
  return std::any_of(std::begin(keywords), std::end(keywords),
                     [&](const char* keyword) { return word == keyword; });
}

}  // namespace

// Fills *command only on success. `side` picks which clock words apply to this search.
bool parse_uci_go(const std::vector<std::string>& words, int side, GoCommand* command,
                  std::string* reason) {
  GoCommand go;
  long long times[2] = {0, 0}, increments[2] = {0, 0};  // by side: Black 0, Red 1
  bool has_time[2] = {false, false};
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    long long value = 0;
    if (word == "searchmoves") {
      // Takes words until the next go keyword. For example, "searchmoves h2e2 h0g2 depth 8"
      // collects two moves and then reads depth 8.
      while (i + 1 < words.size() && !is_go_keyword(words[i + 1]))
        go.search_moves.push_back(words[++i]);
      if (go.search_moves.empty()) {
        *reason = "searchmoves needs moves";
        return false;
      }
    } else if (word == "ponder") {
      go.ponder = true;
    } else if (word == "infinite") {
      go.infinite = true;
    } else if (word == "wtime" || word == "btime" || word == "winc" || word == "binc") {
      if (!number_after(words, &i, -MAX_NUMBER, MAX_NUMBER, &value, reason)) return false;
      // wtime and winc belong to Red, btime and binc to Black. The second letter, 't' or 'i',
      // tells a time from an increment.
      const int clock_side = word[0] == 'w' ? SIDE_RED : SIDE_BLACK;
      if (word[1] == 't') {
        times[clock_side] = value;
        has_time[clock_side] = true;
      } else {
        increments[clock_side] = value;
      }
    } else if (word == "movestogo") {
      if (!number_after(words, &i, 0, 100000, &value, reason)) return false;
      go.limits.moves_to_go = static_cast<int>(value);
    } else if (word == "depth") {
      if (!number_after(words, &i, 0, MAX_NUMBER, &value, reason)) return false;
      // A depth of 0 becomes 1 and any depth above 1000 becomes 1000.
      go.limits.depth = static_cast<int>(std::clamp<long long>(value, 1, 1000));
    } else if (word == "mate") {
      // A mate in N moves lies within 2N - 1 plies.
      if (!number_after(words, &i, 1, 1000, &value, reason)) return false;
      // For example, "mate 3" searches 5 plies. It shares limits.depth with "depth", so whichever
      // word comes later wins.
      go.limits.depth = static_cast<int>(2 * value - 1);
    } else if (word == "nodes") {
      if (!number_after(words, &i, 1, MAX_NUMBER, &value, reason)) return false;
      go.limits.nodes = static_cast<uint64_t>(value);
    } else if (word == "movetime") {
      if (!number_after(words, &i, 1, MAX_NUMBER, &value, reason)) return false;
      go.limits.move_time_ms = value;
    } else {
      *reason = "unknown word '" + word + "'";
      return false;
    }
  }
  // The clock is used only when the side to move has its own time. The opponent's time is read
  // just for opponent_time_ms, with a negative time clamped to 0, and the opponent's increment is
  // never used.
  if (has_time[side]) {
    go.limits.clock = true;
    go.limits.time_ms = times[side];
    go.limits.increment_ms = increments[side];
    if (has_time[side ^ 1]) go.limits.opponent_time_ms = std::max(0LL, times[side ^ 1]);
  }
  *command = go;
  return true;
}

// The magnitude of a mate score is 32767 minus the plies to mate. For example, 32766 gives plies 1
// and "mate 1", 32764 gives plies 3 and "mate 2", and -32765 gives plies 2 and "mate -1".
std::string uci_score(int score) {
  if (score > MATE_BOUND || score < -MATE_BOUND) {
    // The side to move is mated after `plies` more plies, or mates with its last one.
    const int plies = 32767 - (score < 0 ? -score : score);
    const int moves = score > 0 ? (plies + 1) / 2 : -(plies / 2);
    return "mate " + std::to_string(moves);
  }
  return "cp " + std::to_string(score);
}

std::string UciReports::search_line(const SearchLine& line) const {
  // Zero elapsed time gives 0 instead of a division by zero. For example, 50000 nodes in 250 ms
  // gives 200000.
  const long long nps =
      line.elapsed_ms > 0 ? static_cast<long long>(line.nodes * 1000 / line.elapsed_ms) : 0;
  return "info depth " + std::to_string(line.depth) + " score " + uci_score(line.score) +
         " nodes " + std::to_string(line.nodes) + " time " + std::to_string(line.elapsed_ms) +
         " nps " + std::to_string(nps) + multipv_text(line) + " pv " +
         moves_text(line.moves.data(), static_cast<int>(line.moves.size())) + "\n";
}

std::string UciReports::best_move(Move move, Move ponder) const {
  // UCI's form for a search with no move.
  if (move == NO_MOVE) return "bestmove (none)\n";
  std::string text = "bestmove " + move_to_iccs(move);
  if (ponder != NO_MOVE) text += " ponder " + move_to_iccs(ponder);
  return text + "\n";
}

// As in the UCCI session, reports_ is declared before engine_, so it exists when engine_ takes a
// reference to it.
UciSession::UciSession(ProtocolOutput& output) : output_(output), engine_(output, reports_) {
  if (!engine_.ready()) output_.info_string("not enough memory for the engine's tables");
}

void UciSession::set_option(const std::vector<std::string>& words) {
  // setoption name NAME WORDS [value VALUE WORDS]; names are not case-sensitive.
  if (words.size() < 3 || words[1] != "name") {
    output_.info_string("setoption needs: name NAME [value VALUE]");
    return;
  }
  std::string name, value;
  size_t i = 2;
  // Joins the name words with single spaces up to "value". For example, "name Clear Hash" becomes
  // "Clear Hash", whose key is "clear hash".
  for (; i < words.size() && words[i] != "value"; ++i) name += (name.empty() ? "" : " ") + words[i];
  // The ++i steps over "value". With no "value" word, i is already at the end and value stays
  // empty.
  for (++i; i < words.size(); ++i) value += (value.empty() ? "" : " ") + words[i];
  const std::string key = lower(name);
  if (key == "clear hash") {
    engine_.new_game();
    return;
  }
  if (key == "multipv") {
    long long lines = 0;
    if (!parse_integer(value, MIN_MULTI_PV, MAX_MULTI_PV, &lines)) {
      output_.info_string("option MultiPV needs a value from 1 to 5");
      return;
    }
    engine_.set_lines(static_cast<int>(lines));
    return;
  }
  if (key == "hash") {
    long long megabytes = 0;
    if (!parse_integer(value, TT_MIN_MB, TT_MAX_MB, &megabytes)) {
      output_.info_string("option Hash needs a size in MB from 1 to 3072");
      return;
    }
    engine_.set_hash_size(static_cast<int>(megabytes));
    return;
  }
  if (key == "threads") {
    long long threads = 0;
    if (!parse_integer(value, MIN_THREADS, MAX_THREADS, &threads)) {
      output_.info_string("option Threads needs a value from 1 to 64");
      return;
    }
    engine_.set_threads(static_cast<int>(threads));
    return;
  }
  // The Elo is stored even when strength is not limited, and it takes effect only while
  // UCI_LimitStrength is on. Because of this the two options may arrive in either order.
  if (key == "uci_elo") {
    long long elo = 0;
    if (!parse_integer(value, lowest_level_elo(), highest_level_elo(), &elo)) {
      output_.info_string("option UCI_Elo needs a value from " +
                          std::to_string(lowest_level_elo()) + " to " +
                          std::to_string(highest_level_elo()));
      return;
    }
    elo_ = static_cast<int>(elo);
    if (limit_strength_) engine_.set_level(level_for_elo(elo_));
    return;
  }
  // Only the check options remain after this test.
  if (key != "ponder" && key != "ownbook" && key != "uci_limitstrength") {
    output_.info_string("unknown option " + name);
    return;
  }
  bool on = false;
  // The value is lower-cased, so "True" is accepted here, unlike the UCCI session, which passes
  // the word as given.
  if (!parse_switch(lower(value), &on)) {
    output_.info_string("option " + name + " needs value true or false");
    return;
  }
  if (key == "ownbook") engine_.set_use_book(on);
  if (key == "uci_limitstrength") {
    limit_strength_ = on;
    // Turning the limit off always restores the strongest level, whatever Elo is stored.
    engine_.set_level(on ? level_for_elo(elo_) : Level::STRONGEST);
  }
  // Ponder: the GUI says whether it will send go ponder; nothing changes for the engine.
}

// Unlike the UCCI session, quit stops the engine and returns without printing anything.
bool UciSession::handle(const std::string& line) {
  const std::vector<std::string> words = split_words(line);
  if (words.empty()) return true;
  const std::string& command = words[0];
  if (command == "quit") {
    engine_.stop();
    return false;
  }
  if (command == "uci") {
    output_.lines(uci_handshake());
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
    engine_.stop();
  } else if (command == "ponderhit") {
    engine_.ponder_hit();
  } else if (command == "debug") {
    bool on = false;
    // Accepts exactly one word after debug, read by parse_switch.
    if (words.size() == 2 && parse_switch(words[1], &on))
      engine_.set_debug(on);
    else
      output_.info_string("debug needs on or off");
  } else if (command == "setoption") {
    set_option(words);
  } else if (command == "ucinewgame") {
    engine_.new_game();
  } else if (command == "register") {
    // Nothing to register.
  } else if (command == "position") {
    engine_.set_position(words);
  } else if (command == "go") {
    GoCommand go;
    // The side to move decides which of wtime and btime is this search's clock.
    if (parse_uci_go(std::vector<std::string>(words.begin() + 1, words.end()),
                     engine_.side_to_move(), &go, &reason))
      engine_.go(go);
    else
      output_.info_string("go refused: " + reason);
  } else {
    output_.info_string("unknown command " + command);
  }
  return true;
}
