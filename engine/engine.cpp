// Start-up and shutdown of the engine: the two trees, the hash tables, the board tables and
// keys, the opening books and the initial position.
#include "engine/engine.h"

#include <chrono>
#include <cstdint>
#include <new>

#include "engine/board/keys.h"
#include "engine/board/tables.h"
#include "engine/book/book_file.h"
#include "engine/eval/evaluate.h"
#include "engine/ponder.h"
#include "engine/search/engine_settings.h"
#include "engine/search/search_state.h"
#include "engine/search/tt.h"

namespace {

constexpr int MAX_SEARCH_DEPTH = MAX_ITERATIONS;
constexpr uint64_t RANDOM_START_SPREAD = 4096;

// The hash keys are drawn from a fixed seed (the book files depend on them), and the book's
// random choices continue that stream. Starting those choices at a point picked by the clock
// lets each run of the program open its first game differently instead of repeating the same
// book line every time it starts.
void start_book_draws_by_clock() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  for (uint64_t n = static_cast<uint64_t>(ticks) % RANDOM_START_SPREAD; n > 0; --n) random32();
}

void free_trees() {
  delete main_tree;
  delete gui_tree;
  main_tree = nullptr;
  gui_tree = nullptr;
}

}  // namespace

int engine_initialize() {
  if (main_tree) return 1;  // already running
  // SearchTree is aligned to 128 bytes, which new honours.
  main_tree = new (std::nothrow) SearchTree();
  gui_tree = new (std::nothrow) SearchTree();
  if (!main_tree || !gui_tree || !tt_allocate()) {
    tt_free();
    free_trees();
    return 0;
  }
  tt_clear();
  board_initialize();
  eval_initialize();
  keys_initialize();
  start_book_draws_by_clock();
  open_books();
  set_board(initial_position);
  set_max_search_depth(MAX_SEARCH_DEPTH);
  return 1;
}

void reset_engine_settings() {
  stop_pondering();
  reset_settings();
  reset_search_memory();
  reset_search_flags();
  read_clock_hook = nullptr;
}

void engine_shutdown() {
  stop_pondering();  // the ponder thread searches the main tree and the tables
  close_books();
  tt_free();
  free_trees();
}
