/*
 * Splits a collection's text into views of its games by reading it line by line. A tag line that
 * follows move text starts a new game, and brace comments are tracked across lines so that a "["
 * inside one is ignored.
 */
#include "game/pgn_collection.h"

std::vector<std::string_view> collection_games(std::string_view text) {
  std::vector<std::string_view> games;
  size_t game_start = 0;
  bool moves_seen = false;  // the current game has text after its tags
  bool in_comment = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, end - pos);
    const size_t first = line.find_first_not_of(" \t\r\n");
    const bool blank = first == std::string_view::npos;
    if (!in_comment && !blank && line[first] == '[') {
      if (moves_seen) {
        // The game ends where this tag line starts, so "[A]\n1. x\n[B]" gives "[A]\n1. x\n" and
        // "[B]".
        games.push_back(text.substr(game_start, pos - game_start));
        game_start = pos;
        moves_seen = false;
      }
    } else if (!blank) {
      moves_seen = true;
      for (char c : line) {
        if (c == '{') in_comment = true;
        if (c == '}') in_comment = false;
      }
    }
    pos = end;
  }
  // The rest counts as a game only when it has more than whitespace, so an empty text gives none.
  if (text.find_first_not_of(" \t\r\n", game_start) != std::string_view::npos) {
    games.push_back(text.substr(game_start));
  }
  return games;
}
