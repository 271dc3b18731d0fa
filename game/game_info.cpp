#include "game/game_info.h"

#include <algorithm>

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

GameOutcome outcome_of_status(GameStatus status, int side_to_move) {
  switch (status) {
    case GameStatus::NO_LEGAL_MOVE:
      return {side_to_move == SIDE_RED ? GameResult::BLACK_WINS : GameResult::RED_WINS};
    case GameStatus::NO_CAPTURE_DRAW:
      return {GameResult::DRAW};
    case GameStatus::PLAYING:
      break;
  }
  return {};
}
