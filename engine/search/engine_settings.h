#pragma once
// The settings the program and the protocols change between searches: the opening book and
// pondering on or off, the search limits, the time settings and the position games start from.
// The engine reads them here; they are written only through the calls below (the engine's door,
// engine/engine.h, offers them), never while a search runs.

#include <atomic>
#include <cstdint>

#include "engine/board/types.h"
#include "engine/search/search_state.h"
#include "engine/search/time_control.h"

struct EngineSettings {
  std::atomic<int> use_book{1};        // the game control's opening-book setting
  std::atomic<int> ponder_enabled{1};  // the game control's pondering setting
  std::atomic<int> max_search_depth{MAX_ITERATIONS};
  SearchLimits search_limits;
  TimeControlSettings time_settings{TIME_STYLE_NONE, 0, 0, 0, 0, 0, 0, 0, 0};
  int8_t game_start_position[BOARD_SQUARES] = {};  // the initial position after start-up
};

extern const EngineSettings& engine_settings;

void set_use_book(int on);
void set_ponder_enabled(int on);
void set_max_search_depth(int depth);
void set_search_limits(const SearchLimits& limits);
// Changes some of the search limits: `change` edits a copy of the present ones.
template <class Change>
void change_search_limits(Change change) {
  SearchLimits limits = engine_settings.search_limits;
  change(limits);
  set_search_limits(limits);
}
void set_time_settings(const TimeControlSettings& settings);
// The position every game starts from (the initial position unless a loaded game file or a
// start-up option has set another); set_game sets the trees up from it.
void set_game_start_position(const int8_t board[BOARD_SQUARES]);

// Every setting back to its start-up value, the search's memory and flags forgotten
// (reset_search_memory and reset_search_flags) and the clock back to the real one: the engine
// as a fresh program finds it; engine.h offers it with the rest as reset_engine_settings.
void reset_settings();
