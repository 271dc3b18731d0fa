#pragma once
// UCCI, the Chinese engine protocol: "ucci" ... "ucciok", setoption NAME VALUE, position,
// banmoves, go [ponder | draw] {depth N | nodes N | time T [movestogo M | increment I]
// [opptime T [oppmovestogo M | oppincrement I]]}, ponderhit, stop, isready, quit ("bye").
// Times are seconds unless the GUI has set usemillisec. Scores are the engine's points from
// the side to move (a rook 1000); mate scores lie beyond 32468.

#include <string>
#include <vector>

#include "cli/protocol_engine.h"
#include "cli/protocol_output.h"

// The words after "go". Fills *command, or says why the line cannot be read.
bool parse_ucci_go(const std::vector<std::string>& words, bool millisec, GoCommand* command,
                   std::string* reason);

class UcciReports : public ProtocolReports {
 public:
  std::string search_line(const SearchLine& line) const override;
  std::string best_move(Move move, Move ponder) const override;
};

class UcciSession {
 public:
  explicit UcciSession(ProtocolOutput& output);
  // One input line; false once it was quit.
  bool handle(const std::string& line);
  Engine& engine() { return engine_.engine(); }

 private:
  void set_option(const std::vector<std::string>& words);

  ProtocolOutput& output_;
  UcciReports reports_;
  ProtocolEngine engine_;
  bool millisec_ = false;
};
