// The engine's start-up and shutdown, its settings, its clocks and its search threads.
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "engine/board/keys.h"
#include "engine/board/start_position.h"
#include "engine/board/tables.h"
#include "engine/eval/evaluate.h"
#include "engine/search/move_order.h"

namespace {

// Bounds how far the constructor advances the book stream: ticks % 4096 draws, so 0 to 4095 values
// are skipped. For example, a tick count whose remainder is 10 discards ten values before the
// first book choice.
constexpr uint64_t RANDOM_START_SPREAD = 4096;

}  // namespace

// Safe to call any number of times. Only the first call runs the lambda, because it initializes
// the static; later calls just read `filled`.
void initialize_engine_tables() {
  // A function-local static is filled once, by the first thread that gets here, before any
  // other thread goes on; nothing writes the tables afterwards.
  static const bool filled = [] {
    board_initialize();
    eval_initialize();
    keys_initialize();
    return true;
  }();
  (void)filled;
}

// hardware_concurrency returns 0 when the core count is unknown, and the clamp lifts that to
// MIN_THREADS. Other examples: 0 gives 1, 4 gives 4, and 16 gives 8 (DEFAULT_THREADS_MAX).
int default_thread_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), MIN_THREADS, DEFAULT_THREADS_MAX);
}

// The nothrow allocations turn a failed allocation into a null pointer instead of an exception.
// The check below then leaves ready_ false.
Engine::Engine() : shared_(new (std::nothrow) SearchShared), game_(new (std::nothrow) Position) {
  initialize_engine_tables();
  // This copy is made before the null check, so settings() holds the initial position even when
  // the engine is not ready.
  std::memcpy(settings_.game_start_position, initial_position, BOARD_SQUARES);
  if (!shared_ || !game_) return;
  set_up_position(game_.get(), initial_position);
  // The && chain stops at the first failure, and later tables are then not allocated. add_workers
  // copies *game_ into each worker, so the set-up on the line above must come first. Its single
  // worker becomes workers[0], which is what main_worker() reads.
  ready_ = shared_->tt.allocate() && shared_->structure_table.allocate() && add_workers(1);
  if (!ready_) return;
  // The hash keys are drawn from a fixed seed (the book files depend on them), and the book's
  // random choices continue that stream. Starting those choices at a point picked by the clock
  // lets each run of the program open its first game differently instead of repeating the same
  // book line every time it starts.
  book_random_ = stream_after_keys();
  // One clock reading serves two purposes. Truncated to 32 bits, it seeds the level's choices; its
  // remainder picks how far the book stream skips.
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  level_random_.seed(static_cast<uint32_t>(ticks));
  for (uint64_t n = static_cast<uint64_t>(ticks) % RANDOM_START_SPREAD; n > 0; --n)
    book_random_.next32();
  books_.open_books();
  set_board(initial_position);
}

// When shared_ could not be allocated, stop_searches is not called at all.
Engine::~Engine() {
  if (shared_) stop_searches();
}

// Only grows the list: existing workers are kept, and a failed allocation returns false with the
// workers added so far still in place. Each new worker points at the shared tables, starts from a
// copy of the game's position with cleared history, and takes its slot as its index. For example,
// with 3 workers and count 5, workers 3 and 4 are added.
bool Engine::add_workers(int count) {
  std::vector<std::unique_ptr<Worker>>& workers = shared_->workers;
  while (static_cast<int>(workers.size()) < count) {
    std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
    if (!worker) return false;
    worker->shared = shared_.get();
    worker->tt = &shared_->tt;
    worker->eval.table = &shared_->structure_table;
    worker->index = static_cast<int>(workers.size());
    worker->pos = *game_;
    clear_history(&worker->stack);
    workers.push_back(std::move(worker));
  }
  return true;
}

// ---- Reports, log, clock ---------------------------------------------------------------------

void Engine::set_observer(EngineObserver* observer) {
  // Each hook lives in shared state that a running search reads, so any search is stopped before
  // the hook is replaced.
  stop_searches();
  shared_->observer = observer;
}

void Engine::set_log_sink(LogSink sink) {
  stop_searches();
  shared_->log.set_sink(std::move(sink));
}

void Engine::set_clock(ClockHook hook) {
  stop_searches();
  shared_->clock_hook = std::move(hook);
}

void Engine::set_thread_hook(std::function<void()> hook) {
  stop_searches();
  thread_hook_ = std::move(hook);
}

// ---- Settings --------------------------------------------------------------------------------

void Engine::set_use_book(int on) {
  // Any nonzero value is stored as 1.
  settings_.use_book = on ? 1 : 0;
}

void Engine::set_ponder_enabled(int on) {
  settings_.ponder_enabled = on ? 1 : 0;
}

void Engine::set_max_search_depth(int depth) {
  settings_.max_search_depth = depth;
}

void Engine::set_level(Level level) {
  settings_.level = level;
  // A ponder search runs at full strength: its move must not become a limited level's.
  if (level != Level::STRONGEST && !thinking_) stop_pondering();
}

void Engine::set_search_limits(const SearchLimits& limits) {
  settings_.search_limits = limits;
}

void Engine::set_time_settings(const TimeControlSettings& time_settings) {
  settings_.time_settings = time_settings;
}

// Skips copying the array onto itself, so callers may pass settings().game_start_position back in
// without the overlapping memcpy.
void Engine::set_game_start_position(const int8_t board[BOARD_SQUARES]) {
  if (board != settings_.game_start_position)
    std::memcpy(settings_.game_start_position, board, BOARD_SQUARES);
}

// Zero and negative widths leave the current width unchanged.
void Engine::set_book_width(int width) {
  if (width > 0) book_settings_.width = width;
}

// Growth may stop short when memory runs out; shrinking destroys the workers past `count`. The
// returned value is the real count. For example, asking for 100 clamps to 64, but only 10 are
// returned if just 10 workers exist.
int Engine::set_threads(int count) {
  stop_searches();
  count = std::clamp(count, MIN_THREADS, MAX_THREADS);
  add_workers(count);
  std::vector<std::unique_ptr<Worker>>& workers = shared_->workers;
  if (static_cast<int>(workers.size()) > count) workers.resize(static_cast<size_t>(count));
  return threads();
}

int Engine::set_hash_size(int megabytes) {
  stop_searches();
  return shared_->tt.resize(megabytes);
}

// Searches write both tables, so they are stopped before the tables are cleared.
void Engine::clear_hash() {
  stop_searches();
  shared_->tt.clear();
  shared_->structure_table.clear();
}

// ---- The clocks ------------------------------------------------------------------------------

void Engine::set_time_control(const TimeControlSettings& time_settings) {
  ::set_time_control(&clocks_, time_settings);
  // Each clock change copies the remaining time into the shared control, so the next search sees
  // the same figure as clocks_.
  shared_->control.time_remaining = clocks_.time_remaining;
}

void Engine::charge_move_time(int used, EngineClock clock) {
  ::charge_move_time(&clocks_, used, clock, shared_->log);
  shared_->control.time_remaining = clocks_.time_remaining;
}

void Engine::set_clock_times(uint32_t own, uint32_t opponent) {
  ::set_clock_times(&clocks_, own, opponent);
  shared_->control.time_remaining = clocks_.time_remaining;
}

// Sets only the three clock fields. The style that set_time_control chose stays in place.
void Engine::set_side_clocks(uint32_t own, int moves_to_go, uint32_t opponent) {
  clocks_.time_remaining = own;
  clocks_.moves_to_go = moves_to_go;
  clocks_.opponent_time = opponent;
  shared_->control.time_remaining = clocks_.time_remaining;
}

// The flag is read once and then cleared, so a second call returns 0 until another control is
// reached.
int Engine::take_time_control_reached() {
  const int reached = clocks_.control_reached;
  clocks_.control_reached = 0;
  return reached;
}

// ---- Between searches ------------------------------------------------------------------------

void Engine::set_force_different_move(int on) {
  shared_->control.force_different_move = on ? 1 : 0;
}

void Engine::set_out_of_book_moves(int count) {
  shared_->control.out_of_book_moves = count;
}

void Engine::allow_pondering_again() {
  shared_->control.ponder_disabled = 0;
}

// Resets every memory field to its initial constant and the limits to their defaults. The stop
// comes first because a running search uses this memory.
void Engine::forget_searches() {
  stop_searches();
  SearchMemory& memory = shared_->memory;
  memory.previous_result = 0;
  memory.last_mate_value = 0;
  memory.kept_variation = PvRecord{};
  memory.opponent_last_move = NO_MOVE;
  memory.max_positional_score = INITIAL_POSITIONAL_MARGIN;
  memory.time_check_interval = INITIAL_CHECK_INTERVAL;
  memory.nodes_per_second = INITIAL_NODES_PER_SECOND;
  settings_.search_limits = SearchLimits{};
}

// ---- Searches --------------------------------------------------------------------------------

Engine::SearchSetup Engine::take_setup(const SearchLimits& limits, int use_book) const {
  // A by-value snapshot taken on the owner's thread. Changes the owner makes after the search
  // starts do not reach it.
  return SearchSetup{*game_,         limits,   settings_.max_search_depth, clocks_,
                     book_settings_, use_book, settings_.ponder_enabled,   settings_.level};
}

// Copies the snapshot into the main worker and the shared state. search_book_settings_ is what
// book_access hands to the book code.
void Engine::apply_setup(const SearchSetup& setup) {
  Worker& main = main_worker();
  main.pos = setup.root;
  main.limits = setup.limits;
  shared_->max_search_depth = setup.max_search_depth;
  shared_->clocks = setup.clocks;
  search_book_settings_ = setup.book_settings;
}

void Engine::clear_stacks() {
  for (const auto& worker : shared_->workers) {
    SearchStack* ss = &worker->stack;
    // Plies 0 to 2 get empty move lists.
    for (int ply = 0; ply <= 2; ++ply) ss->move_list_end[ply] = ss->move_list;
    clear_history(ss);
  }
}

// Runs on the calling thread, with the engine's own limits and book setting.
int Engine::choose_move(int side, Move* move) {
  stop_searches();
  apply_setup(take_setup(settings_.search_limits, settings_.use_book));
  return choose_move_here(side, move, settings_.use_book);
}

int Engine::choose_lines(int side, int lines, Move* move) {
  stop_searches();
  apply_setup(take_setup(settings_.search_limits, settings_.use_book));
  return choose_lines_here(side, lines, move, settings_.use_book);
}

void Engine::start_search(const SearchRequest& request,
                          std::function<void(const SearchResult&)> done) {
  stop_searches();
  // The setup is taken here, before the thread starts, so the new thread never reads the owner's
  // settings.
  const SearchSetup setup = take_setup(request.limits, request.use_book ? 1 : 0);
  SearchControl& control = shared_->control;
  // The flag is cleared after stop_searches has joined the old threads. A stop() called after this
  // point therefore ends the new search.
  control.stop_requested = 0;
  // choose_move leaves a ponder search untimed until ponder_hit says otherwise.
  control.timed_search = 0;
  control.pondering = request.ponder ? 1 : 0;
  shared_->memory.opponent_last_move = request.opponent_last_move;
  search_thread_ = std::thread([this, setup, request, done = std::move(done)] {
    if (thread_hook_) thread_hook_();
    apply_setup(setup);
    Move move = NO_MOVE;
    // A level game move goes to choose_at_level, which ignores request.lines and the book flag.
    // For example, at_level with Level::STRONGEST still takes choose_lines_here.
    const int score = request.at_level && setup.level != Level::STRONGEST
                          ? choose_at_level(request.side, setup.level, &move)
                          : choose_lines_here(request.side, request.lines, &move, setup.use_book);
    // Pondering is cleared before `done` runs, so the callback sees a finished search.
    shared_->control.pondering = 0;
    if (done) done(SearchResult{score, move, main_worker().stack.pv[0]});
  });
}

void Engine::wait_search() {
  // Joins only a start_search thread. While a think's result is untaken, its thread is left alone.
  if (!thinking_ && search_thread_.joinable()) search_thread_.join();
}

// Only sets flags, both the shared stop and each worker's abort; it neither joins nor waits for
// any thread.
void Engine::stop() {
  shared_->control.stop_requested = 1;
  for (const auto& worker : shared_->workers) worker->abort = 1;
}

void Engine::ponder_hit(int untimed) {
  SearchControl& control = shared_->control;
  // With `untimed` nonzero, timed_search stays 0 and the search remains untimed.
  if (!untimed) control.timed_search = 1;
  control.pondering = 0;
}

void Engine::stop_searches() {
  const bool running = search_thread_.joinable() || ponder_thread_.joinable();
  // With no thread to wait for, the stop flags are left untouched.
  if (!running) return;
  stop();
  if (search_thread_.joinable()) search_thread_.join();
  thinking_ = false;
  think_result_ = ThinkRequest{};
  // The stop has already been raised above, so the ponder thread ends before this join.
  if (ponder_thread_.joinable()) ponder_thread_.join();
  ponder_search_done_ = false;
  // The stop was this call's own: the next search starts unstopped.
  shared_->control.stop_requested = 0;
  shared_->control.pondering = 0;
}
