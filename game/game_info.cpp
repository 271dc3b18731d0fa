/*
 * Keeps the tag list in order, maps results and game ends to and from the tokens and Chinese words
 * a game file uses, and builds the message shown when a game ends. Two functions decide an
 * outcome: from the engine's game status, or from a flag fall by looking at whether the winner has
 * material that can mate. END_NAMES is the single table both end_words and read_end_words search,
 * so the two stay in step.
 */
#include "game/game_info.h"

#include <algorithm>

// A present tag is updated in place. A missing standard tag goes right after the last present
// standard tag that precedes it in STANDARD_TAGS, or first when none is present. Example: for
// [Event, Red, X], setting "Date" checks Event (at 0) and Site (absent), so it is inserted at 1,
// giving [Event, Date, Red, X]. A non-standard tag goes last.
size_t set_tag(std::vector<GameFileTag>& tags, const std::string& name, const std::string& value) {
  const auto named = [&](std::string_view wanted) {
    return std::find_if(tags.begin(), tags.end(),
                        [&](const GameFileTag& tag) { return tag.name == wanted; });
  };
  if (const auto tag = named(name); tag != tags.end()) {
    tag->value = value;
    return static_cast<size_t>(tag - tags.begin());
  }
  size_t at = tags.size();
  const auto standard = std::find(std::begin(STANDARD_TAGS), std::end(STANDARD_TAGS), name);
  if (standard != std::end(STANDARD_TAGS)) {
    at = 0;
    for (auto before = std::begin(STANDARD_TAGS); before != standard; ++before) {
      if (const auto tag = named(*before); tag != tags.end()) {
        at = std::max(at, static_cast<size_t>(tag - tags.begin()) + 1);
      }
    }
  }
  tags.insert(tags.begin() + static_cast<std::ptrdiff_t>(at), {name, value});
  return at;
}

const char* result_token(GameResult result) {
  switch (result) {
    case GameResult::RED_WINS:
      return "1-0";
    case GameResult::BLACK_WINS:
      return "0-1";
    case GameResult::DRAW:
      return "1/2-1/2";
    case GameResult::UNFINISHED:
      break;
  }
  return "*";
}

// On false, *result is left as it was.
bool read_result_token(std::string_view text, GameResult* result) {
  if (text == "1-0") {
    *result = GameResult::RED_WINS;
  } else if (text == "0-1") {
    *result = GameResult::BLACK_WINS;
  } else if (text == "1/2-1/2" || text == "0.5-0.5" || text == "½-½") {
    *result = GameResult::DRAW;
  } else if (text == "*") {
    *result = GameResult::UNFINISHED;
  } else {
    return false;
  }
  return true;
}

const char* result_words(GameResult result) {
  switch (result) {
    case GameResult::RED_WINS:
      return "红胜";
    case GameResult::BLACK_WINS:
      return "黑胜";
    case GameResult::DRAW:
      return "和棋";
    case GameResult::UNFINISHED:
      break;
  }
  return "未完";
}

namespace {

struct EndName {
  GameEnd end;
  const char* words;
};
// Holds every end except NONE, so NONE writes as "" and reads back as a failure.
constexpr EndName END_NAMES[] = {
    {GameEnd::MATE, "将死"},
    {GameEnd::STALEMATE, "困毙"},
    {GameEnd::NO_CAPTURE, "六十回合无吃子"},
    {GameEnd::TIME, "超时"},
    {GameEnd::RESIGNATION, "认输"},
    {GameEnd::ENGINE_FAULT, "引擎犯规"},
    {GameEnd::PERPETUAL_CHECK, "长将"},
    {GameEnd::PERPETUAL_CHASE, "长捉"},
    {GameEnd::REPETITION, "重复局面"},
};

}  // namespace

const char* end_words(GameEnd end) {
  for (const EndName& name : END_NAMES)
    if (name.end == end) return name.words;
  // NONE, which has no entry, yields "".
  return "";
}

bool read_end_words(std::string_view text, GameEnd* end) {
  for (const EndName& name : END_NAMES) {
    if (text == name.words) {
      *end = name.end;
      return true;
    }
  }
  *end = GameEnd::NONE;
  // A failed read still sets *end, to NONE.
  return false;
}

// Example: RED_WINS by PERPETUAL_CHECK gives "红方胜：黑方长将". An unfinished game or NONE gets no reason
// after the result.
std::string outcome_text(const GameOutcome& outcome) {
  std::string text = outcome.result == GameResult::RED_WINS     ? "红方胜"
                     : outcome.result == GameResult::BLACK_WINS ? "黑方胜"
                     : outcome.result == GameResult::DRAW       ? "和棋"
                                                                : "未完";
  if (outcome.end == GameEnd::NONE) return text;
  text += "：";
  // A perpetual check or chase names the side that lost by it.
  if (outcome.end == GameEnd::PERPETUAL_CHECK || outcome.end == GameEnd::PERPETUAL_CHASE)
    text += outcome.result == GameResult::RED_WINS ? "黑方" : "红方";
  text += end_words(outcome.end);
  if (outcome.result == GameResult::DRAW && outcome.end == GameEnd::TIME)
    text += "，对方无过河子力";
  return text;
}

// The side to move without a legal move loses, by mate when in check and by stalemate otherwise.
// PLAYING gives UNFINISHED with NONE.
GameOutcome outcome_of_status(GameStatus status, int side_to_move, bool in_check) {
  switch (status) {
    case GameStatus::NO_LEGAL_MOVE:
      return {side_to_move == SIDE_RED ? GameResult::BLACK_WINS : GameResult::RED_WINS,
              in_check ? GameEnd::MATE : GameEnd::STALEMATE};
    case GameStatus::NO_CAPTURE_DRAW:
      return {GameResult::DRAW, GameEnd::NO_CAPTURE};
    case GameStatus::PLAYING:
      break;
  }
  return {};
}

GameOutcome outcome_on_time(const int8_t board[BOARD_SQUARES], int flagged_side) {
  // Red pieces are positive and Black's negative. Multiplying by the winner's sign makes the
  // winner's pieces positive: if Red is flagged, a Black cannon stored as -CANNON becomes CANNON
  // and Black wins.
  const int winner_sign = flagged_side == SIDE_RED ? -1 : 1;
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    const int piece = board[square] * winner_sign;
    if (piece == ROOK || piece == KNIGHT || piece == CANNON || piece == PAWN)
      return {flagged_side == SIDE_RED ? GameResult::BLACK_WINS : GameResult::RED_WINS,
              GameEnd::TIME};
  }
  return {GameResult::DRAW, GameEnd::TIME};
}
