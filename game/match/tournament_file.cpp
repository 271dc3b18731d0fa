#include "game/match/tournament_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/text/text_encoding.h"
#include "game/pgn_file.h"

namespace {

bool write_bytes(const std::string& path, const char* mode, const std::string& bytes,
                 std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int saved = errno;
  if (std::fclose(file) != 0 || !written) {
    *error = std::strerror(written ? errno : saved);
    return false;
  }
  return true;
}

MatchResult result_of(const std::string& text) {
  for (MatchResult result : {MatchResult::RED_WINS, MatchResult::BLACK_WINS, MatchResult::DRAW})
    if (text == result_text(result)) return result;
  return MatchResult::NONE;
}

// The games of the file; a missing file holds none.
bool read_game_file(const std::string& path, GameCollection* games, std::string* error) {
  *games = GameCollection{};
  std::error_code missing;
  if (!std::filesystem::exists(path, missing)) return true;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  std::string bytes;
  char buffer[65536];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, count);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  if (!read) {
    *error = std::strerror(EIO);
    return false;
  }
  *games = ReadGameCollectionText(bytes);
  return true;
}

std::string_view game_text(const GameCollection& games, const GameListing& game) {
  return std::string_view(games.text).substr(game.begin, game.end - game.begin);
}

}  // namespace

bool start_game_file(const std::string& path, std::string* error) {
  return write_bytes(path, "wb", {}, error);
}

bool append_to_game_file(const std::string& path, const std::string& bytes, std::string* error) {
  return write_bytes(path, "ab", bytes, error);
}

bool read_played_games(const std::string& path, std::vector<PlayedGame>* games,
                       std::string* error) {
  games->clear();
  GameCollection file;
  if (!read_game_file(path, &file, error)) return false;
  MainLineReader reader;
  for (const GameListing& listing : file.games) {
    const GameMainLine game = reader.Read(game_text(file, listing));
    PlayedGame played;
    played.plies = static_cast<int>(game.moves.size());
    for (const GameFileTag& tag : game.tags) {
      if (tag.name == "Round") played.number = std::atoi(tag.value.c_str());
      if (tag.name == "Red") played.red = tag.value;
      if (tag.name == "Black") played.black = tag.value;
      if (tag.name == "Result") played.result = result_of(tag.value);
      if (tag.name == "Termination") played.termination = tag.value;
    }
    if (played.number > 0 && played.result != MatchResult::NONE) games->push_back(played);
  }
  return true;
}

bool find_game_text(const std::string& path, int number, std::string* text, std::string* error) {
  GameCollection file;
  if (!read_game_file(path, &file, error)) return false;
  for (const GameListing& listing : file.games) {
    for (const GameFileTag& tag : listing.tags) {
      if (tag.name == "Round" && std::atoi(tag.value.c_str()) == number) {
        *text = game_text(file, listing);
        return true;
      }
    }
  }
  error->clear();
  return false;
}
