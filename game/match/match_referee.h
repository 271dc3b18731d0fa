#pragma once
// The referee of an engine match: it holds the game on a board of its own, tells legal moves
// from illegal ones and rules when the game is over by our rules: no legal move loses, a
// position on the board for the third time is ruled by the engine's repetition rulings
// (perpetual check or chase loses, any other repetition is drawn), 100 plies without a capture
// draw, so does material that cannot cross the river on either side, and a move cap ends
// endless games. A draw claim (an engine's nobestmove) holds only when a rule gives a draw.
// Several referees may work at once on different threads; initialize_engine_tables must have run.

#include <memory>
#include <string>
#include <vector>

#include "engine/board/fen.h"
#include "engine/board/position.h"
#include "game/match/engine_fault.h"
#include "game/repetition_rule.h"

enum class MatchResult { NONE, RED_WINS, BLACK_WINS, DRAW };

// How a game ended: by the rules, or by what an engine did. match_wording.h words it.
enum class Ending {
  NONE,
  CHECKMATE,
  STALEMATE,  // no legal move without being in check
  PERPETUAL_CHECK,
  PERPETUAL_CHASE,
  REPETITION,    // a repetition neither side is to blame for
  NO_CAPTURE,    // 100 plies without a capture
  NO_ATTACKERS,  // neither side has a piece that can cross the river
  MOVE_LIMIT,
  FALSE_DRAW_CLAIM,
  RESIGNED,
  ILLEGAL_MOVE,
  OUT_OF_TIME,
  ENGINE_FAULT,
};

struct MatchVerdict {
  MatchResult result = MatchResult::NONE;
  Ending ending = Ending::NONE;
  bool claimed = false;   // an engine claimed the draw that `ending` rules on
  int plies = 0;          // MOVE_LIMIT: the cap
  std::string engine;     // RESIGNED, ILLEGAL_MOVE, OUT_OF_TIME, ENGINE_FAULT: whose
  std::string move;       // ILLEGAL_MOVE: the move as the engine wrote it
  EngineFailure failure;  // ENGINE_FAULT: what went wrong
};

// The PGN result text of a result ("*" while the game goes on).
const char* result_text(MatchResult result);
// The result in which `side` loses.
MatchResult loss_of(int side);

class MatchReferee {
 public:
  // Games end drawn after `max_plies` plies (0: no cap).
  explicit MatchReferee(int max_plies);
  ~MatchReferee();
  MatchReferee(const MatchReferee&) = delete;
  MatchReferee& operator=(const MatchReferee&) = delete;

  // Starts a game from `start`. False with *reason when the engine cannot hold the position.
  bool Start(const FenPosition& start, std::string* reason);
  // The legal move of the side to move with this ICCS text, or NO_MOVE.
  Move LegalMove(const std::string& iccs) const;
  // Plays a move that LegalMove returned and rules on the position after it.
  MatchVerdict Play(Move move);
  // Rules on a draw claim of the side to move: a draw (or a win, when the repetition it claims
  // is the opponent's fault) when a rule allows it, else the claimer loses.
  MatchVerdict ClaimDraw() const;

  int SideToMove() const { return side_; }
  const FenPosition& StartPosition() const { return start_; }
  const std::vector<Move>& Moves() const { return moves_; }
  const int8_t* Board() const;

 private:
  bool HasLegalMove() const;
  bool RiverCannotBeCrossed() const;
  MatchVerdict RepetitionVerdict() const;

  std::unique_ptr<Position> pos_;
  FenPosition start_{};
  std::vector<Move> moves_;
  RepetitionWatch repetitions_;
  int side_ = SIDE_RED;
  int max_plies_;
};
