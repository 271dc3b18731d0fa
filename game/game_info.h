#pragma once
// What a game holds besides its moves: the tags of its file (players, event, date and any other
// a program wrote) and its result.

#include <string>
#include <string_view>
#include <vector>

#include "engine/board/types.h"

struct GameFileTag {
  std::string name;
  std::string value;  // UTF-8
};

// The tags every game file carries, in their usual order.
constexpr const char* STANDARD_TAGS[] = {"Event", "Site",  "Date",  "Round",
                                         "Red",   "Black", "Result"};

// Gives the first tag of that name the value, or adds the tag: a standard one after the standard
// tags before it in their order, any other at the end. Returns its place.
size_t set_tag(std::vector<GameFileTag>& tags, const std::string& name, const std::string& value);

enum class GameResult { UNFINISHED, RED_WINS, BLACK_WINS, DRAW };

// How a game ended. Kept as a record of its own so that the way it ended can stand beside the
// result.
// Why a game ended (NONE: the file did not say, or the game goes on).
enum class GameEnd {
  NONE,
  MATE,
  STALEMATE,
  NO_CAPTURE,
  TIME,
  RESIGNATION,
  ENGINE_FAULT,
  PERPETUAL_CHECK,  // the loser repeated the position by checking
  PERPETUAL_CHASE,  // the loser repeated the position by chasing a piece
  REPETITION,       // a repetition neither side is to blame for: a draw
};

struct GameOutcome {
  GameResult result = GameResult::UNFINISHED;
  GameEnd end = GameEnd::NONE;

  bool operator==(const GameOutcome& other) const = default;
};

// The result as a game file writes it, in its Result tag and after its moves: "1-0", "0-1",
// "1/2-1/2", and "*" for a game that goes on.
const char* result_token(GameResult result);
// Reads a result token (also "0.5-0.5" and "½-½" for a draw); false for any other text.
bool read_result_token(std::string_view text, GameResult* result);
// The result in words: "红胜", "黑胜", "和棋", "未完".
const char* result_words(GameResult result);

// The reason in words, as the game's Termination tag keeps it: "将死", "困毙", "六十回合无吃子",
// "超时", "认输", "引擎犯规", "长将", "长捉", "重复局面"; "" for NONE.
const char* end_words(GameEnd end);
// Reads end_words' text; false (and NONE) for any other.
bool read_end_words(std::string_view text, GameEnd* end);
// The message of a game's end, naming the winner and the reason: "红方胜：将死",
// "黑方胜：超时", "和棋：六十回合无吃子", "红方胜：黑方长将"; a draw on time says the winner had
// nothing to win with.
std::string outcome_text(const GameOutcome& outcome);

// The end the engine's game status tells, `side_to_move` being the side that has to move and
// `in_check` whether it is in check: a side without a legal move has lost (mated, or stalemated
// when not in check); the no-capture limit is a draw.
GameOutcome outcome_of_status(GameStatus status, int side_to_move, bool in_check = true);

// A side whose time ran out loses, unless the other side has no piece that can cross the river
// (rook, horse, cannon or pawn) and so could never mate: then the game is drawn.
GameOutcome outcome_on_time(const int8_t board[BOARD_SQUARES], int flagged_side);
