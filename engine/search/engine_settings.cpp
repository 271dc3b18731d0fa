/*
 * Holds one file-local settings object, which the engine reads through a const reference and only
 * the setters below write. Each setter changes one field, and the two flags are stored as 0 or 1.
 */
#include "engine/search/engine_settings.h"

#include <cstring>

#include "engine/board/start_position.h"

namespace {

struct StartUpSettings : EngineSettings {
  // An array member cannot be initialized from another array, so the start position is copied in
  // the constructor.
  StartUpSettings() { std::memcpy(game_start_position, initial_position, BOARD_SQUARES); }
};

StartUpSettings settings;

}  // namespace

const EngineSettings& engine_settings = settings;

void set_use_book(int on) {
  settings.use_book = on ? 1 : 0;
}

void set_ponder_enabled(int on) {
  settings.ponder_enabled = on ? 1 : 0;
}

void set_max_search_depth(int depth) {
  settings.max_search_depth = depth;
}

void set_search_limits(const SearchLimits& limits) {
  settings.search_limits = limits;
}

void set_time_settings(const TimeControlSettings& time_settings) {
  settings.time_settings = time_settings;
}

void set_game_start_position(const int8_t board[BOARD_SQUARES]) {
  // Copying a board onto itself is skipped, because memcpy's regions must not overlap.
  if (board != settings.game_start_position)
    std::memcpy(settings.game_start_position, board, BOARD_SQUARES);
}

void reset_settings() {
  settings.use_book = 1;
  settings.ponder_enabled = 1;
  settings.max_search_depth = MAX_ITERATIONS;
  settings.search_limits = SearchLimits{};
  settings.time_settings = TimeControlSettings{TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(settings.game_start_position, initial_position, BOARD_SQUARES);
}
