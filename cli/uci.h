#pragma once
// UCI as Xiangqi engines speak it: "uci" ... "uciok", debug, isready, setoption name N [value
// V], ucinewgame, position {startpos | fen FEN} [moves ...] (FEN side w or b, moves as h2e2),
// go [searchmoves ...] [ponder] [wtime btime winc binc movestogo] [depth nodes mate movetime]
// [infinite], ponderhit, stop, quit. Scores are "cp" in the engine's points (a rook 1000, a
// pawn across the river about 100) or "mate" in moves.

#include <string>
#include <vector>

#include "cli/protocol_engine.h"
#include "cli/protocol_output.h"

// The words after "go", for `side` to move (wtime/winc are Red's clock, btime/binc Black's).
bool parse_uci_go(const std::vector<std::string>& words, int side, GoCommand* command,
                  std::string* reason);

// A score as UCI writes it: "cp N", or "mate N" (moves; negative when the side to move is
// mated).
std::string uci_score(int score);

class UciReports : public ProtocolReports {
 public:
  std::string search_line(const SearchLine& line) const override;
  std::string best_move(Move move, Move ponder) const override;
};

class UciSession {
 public:
  explicit UciSession(ProtocolOutput& output);
  // One input line; false once it was quit.
  bool handle(const std::string& line);
  Engine& engine() { return engine_.engine(); }

 private:
  void set_option(const std::vector<std::string>& words);

  ProtocolOutput& output_;
  UciReports reports_;
  ProtocolEngine engine_;
  bool limit_strength_ = false;    // UCI_LimitStrength
  int elo_ = highest_level_elo();  // UCI_Elo: the level while the strength is limited
};
