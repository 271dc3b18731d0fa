#pragma once
// What a program that drives a UCCI or UCI engine writes and reads: the greeting, options,
// positions, the go line with its clocks, and the engine's own lines (its name, its options,
// its search reports and its move). Shared by the match tool and the desktop program, which
// each run the processes their own way.

#include <string>
#include <vector>

enum class EngineProtocol { UCCI, UCI };

// "ucci" or "uci": also the greeting that opens the protocol.
const char* protocol_name(EngineProtocol protocol);
// "ucciok" or "uciok": the end of the engine's answer to the greeting.
const char* greeting_end(EngineProtocol protocol);
// "setoption newgame" or "ucinewgame".
const char* new_game_line(EngineProtocol protocol);
// "setoption NAME VALUE" or "setoption name NAME value VALUE" (a button has no value).
std::string set_option_line(EngineProtocol protocol, const std::string& name,
                            const std::string& value);
// "position fen FEN [moves M1 M2 ...]".
std::string position_line(const std::string& fen, const std::vector<std::string>& moves);

// How each move is searched: a clock (with an increment), a fixed depth or node count, or
// without end for analysis.
struct MoveLimits {
  bool clock = false;
  long long time_ms = 0;  // each side's time for the game
  long long increment_ms = 0;
  int moves_to_go = 0;  // with a clock: the moves its time is for (0: the rest of the game)
  int depth = 0;
  long long nodes = 0;
  bool infinite = false;  // "go infinite": searches until stop, whatever else is set
};

// The clock as it stands before a move, for the go command.
struct SideClocks {
  long long red_ms = 0;
  long long black_ms = 0;
};

// The go line for a search of `side` (the side to move). UCCI times are in milliseconds when
// the engine took "setoption usemillisec true", else in seconds. Both protocols spell the
// endless search "go infinite".
std::string go_line(EngineProtocol protocol, bool milliseconds, int side, const MoveLimits& limits,
                    const SideClocks& clock);

// An option the engine reports in its greeting.
struct EngineOption {
  enum class Type { SPIN, CHECK, COMBO, STRING, BUTTON };
  std::string name;
  Type type = Type::STRING;
  std::string default_value;
  long long min = 0;  // for a spin
  long long max = 0;
  std::vector<std::string> choices;  // for a combo
};

// "option [name] NAME type TYPE [default D] [min N] [max N] [var V]...", in either protocol's
// spelling (UCI names and values may hold spaces). False when the line is no option or names
// an unknown type.
bool parse_option_line(const std::string& line, EngineOption* option);
const char* option_type_name(EngineOption::Type type);
// "spin", "check", ... back to the type; false for another word.
bool option_type_of(const std::string& word, EngineOption::Type* type);

// "id name NAME" or "id author AUTHOR": which of the two, and the text.
bool parse_id_line(const std::string& line, std::string* key, std::string* text);

// The engine's answer to go.
struct BestMove {
  enum class Kind { MOVE, NONE, RESIGN };
  Kind kind = Kind::NONE;
  std::string move;    // ICCS, for MOVE
  std::string ponder;  // the reply it expects, when it names one
};
// "bestmove M [ponder P] [resign | draw]", "nobestmove", UCI's "bestmove (none)"/"0000".
// False for any other line.
bool parse_best_move(const std::string& line, BestMove* best);

// A search report "info depth D score S [mate] [multipv K] ... pv M1 M2 ...".
struct SearchInfo {
  int depth = 0;
  bool has_score = false;
  int score = 0;      // the engine's points from the side to move, or moves to mate
  bool mate = false;  // UCI "score mate N"
  long long nodes = 0;
  int multipv = 0;  // the line's rank when the engine reports several (MultiPV), else 0
  std::vector<std::string> pv;
};
// False for a line that is no info line or has neither a depth nor a pv.
bool parse_info_line(const std::string& line, SearchInfo* info);
