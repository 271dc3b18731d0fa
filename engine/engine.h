#pragma once
// Tervalo as one object. An Engine owns the game's position, its hash and structure tables, its
// opening books and book settings, its settings, its clocks, its search threads (one worker per
// thread) and the think and ponder threads, and it reports to an observer. Whoever plays, analyses
// or serves a protocol owns an Engine of its own; several can search in one process at once.
//
// Threads. One thread owns the engine (the desktop program's GUI thread, a protocol's input
// thread, a test): it alone calls its methods and changes the game's position, with two
// exceptions that any thread may call, stop and ponder_hit. The engine's own threads work on
// copies taken when they start: a search never reads the game's position or the settings while
// the owner changes them. A new search, and every change of the position or of what searches
// share, first stops the search that runs (pondering included) and waits for it. Reports reach
// the observer on the thread that searches; the owner's callbacks (done) likewise.

#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "engine/board/legal_moves.h"
#include "engine/board/position.h"
#include "engine/board/start_position.h"
#include "engine/book/book_file.h"
#include "engine/book/book_probe.h"
#include "engine/level.h"
#include "engine/multipv.h"
#include "engine/search/clock.h"
#include "engine/search/log.h"
#include "engine/search/reports.h"
#include "engine/search/search_limits.h"
#include "engine/search/search_shared.h"
#include "engine/search/time_control.h"
#include "engine/search/worker.h"
#include "engine/think.h"

// Fills the tables every engine only reads (board geometry, hash keys, the evaluation's line
// facts), once per process; any thread may call it, and an Engine does so itself.
void initialize_engine_tables();

// The settings the program and the protocols change between searches.
struct EngineSettings {
  int use_book = 1;        // the game control's opening-book setting
  int ponder_enabled = 1;  // the game control's pondering setting
  int max_search_depth = MAX_ITERATIONS;
  Level level = Level::STRONGEST;  // how strongly the game's moves are played
  SearchLimits search_limits;
  TimeControlSettings time_settings = NO_TIME_LIMIT_SETTINGS;
  // The position every game starts from: the initial position unless a loaded game file or a
  // start-up option has set another; set_game sets the game up from it.
  int8_t game_start_position[BOARD_SQUARES] = {};
};

// The search threads an engine may have, and what a program offers by default: the machine's
// cores, at most DEFAULT_THREADS_MAX.
constexpr int MIN_THREADS = 1;
constexpr int MAX_THREADS = 64;
constexpr int DEFAULT_THREADS_MAX = 8;
int default_thread_count();

// A search the engine runs on its own thread for a protocol or for analysis.
struct SearchRequest {
  int side = SIDE_RED;
  int lines = 1;        // best lines, MIN_MULTI_PV to MAX_MULTI_PV
  SearchLimits limits;  // in place of the engine's own
  bool use_book = false;
  bool ponder = false;                // a protocol's ponder search: untimed until ponder_hit
  Move opponent_last_move = NO_MOVE;  // the move before the search, for the easy-move rule
  bool at_level = false;              // a game move, played at the engine's level (analysis is not)
};
struct SearchResult {
  int score;
  Move move;      // NO_MOVE when the side has no legal move
  PvRecord line;  // the chosen line, the move first
};

class Engine {
 public:
  // Allocates the tables, opens the books and sets up the initial position; ready() says
  // whether the memory could be had.
  Engine();
  // Stops every thread of the engine and waits for it.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool ready() const { return ready_; }

  // ---- Reports, log, clock -----------------------------------------------------------------
  void set_observer(EngineObserver* observer);  // nullptr: the reports are dropped
  void set_log_sink(LogSink sink);              // nullptr: standard output
  const EngineLog& log() const { return shared_->log; }
  // The clocks the engine reads (its searches and read_clock); an empty hook: the real ones.
  void set_clock(ClockHook hook);
  int read_clock(ClockKind kind) const { return shared_->read_clock(kind); }
  // Called first on every thread the engine starts from its owner's calls (the think,
  // pondering, a requested search), for instance to lower its priority; the helpers those
  // threads start inherit what it sets.
  void set_thread_hook(std::function<void()> hook);

  // ---- Settings ----------------------------------------------------------------------------
  const EngineSettings& settings() const { return settings_; }
  void set_use_book(int on);
  void set_ponder_enabled(int on);
  void set_max_search_depth(int depth);
  // The level of the think's moves and of a protocol's game moves; Level::STRONGEST is the
  // engine at full strength. A limited level does not ponder.
  void set_level(Level level);
  // The level's choices among its lines follow this seed (by default one taken from the clock,
  // so that games differ).
  void seed_level_choices(uint64_t seed) { level_random_.seed(seed); }
  void set_search_limits(const SearchLimits& limits);
  // Changes some of the search limits: `change` edits a copy of the present ones.
  template <class Change>
  void change_search_limits(Change change) {
    SearchLimits limits = settings_.search_limits;
    change(limits);
    set_search_limits(limits);
  }
  void set_time_settings(const TimeControlSettings& time_settings);
  void set_game_start_position(const int8_t board[BOARD_SQUARES]);
  // How many of the best book candidates the draw takes from (1 or more; other values are
  // ignored).
  void set_book_width(int width);
  const BookSettings& book_settings() const { return book_settings_; }
  // The book files (the owner may open others in their place while no search runs).
  BookFiles& books() { return books_; }
  // The book settings to change in place (the book builder sets the width, tools and tests the
  // rest), while no search runs.
  BookSettings& mutable_book_settings() { return book_settings_; }
  // Search threads, MIN_THREADS to MAX_THREADS; returns how many the engine now has (fewer when
  // memory for more could not be had).
  int set_threads(int count);
  int threads() const { return static_cast<int>(shared_->workers.size()); }
  // A cleared hash table of about `megabytes` MiB; returns its size in MiB, or 0 with the old
  // table kept when the memory cannot be had.
  int set_hash_size(int megabytes);
  int hash_size_mb() const { return shared_->tt.size_mb(); }
  void clear_hash();  // also the structure table

  // ---- The clocks --------------------------------------------------------------------------
  const TimeControl& clocks() const { return clocks_; }
  void set_time_control(const TimeControlSettings& time_settings);
  void set_time_control_from_settings() { set_time_control(settings_.time_settings); }
  void charge_move_time(int used, EngineClock clock);
  // A protocol's clocks for the coming search, after set_time_control set the style.
  void set_clock_times(uint32_t own, uint32_t opponent);
  // The clocks of a game the program keeps itself, for the side the engine is about to play,
  // after set_time_control set that side's settings: its own remaining time and moves before
  // the next control, and the opponent's time.
  void set_side_clocks(uint32_t own, int moves_to_go, uint32_t opponent);
  // 1 once when the engine's last move reached a time control (the board's clocks then add the
  // next period's time to both sides), else 0.
  int take_time_control_reached();

  // ---- The game's position -----------------------------------------------------------------
  // Every set-up refuses a board that board_refusal refuses and then leaves the position as it
  // was (set_board returns 0 then, else 1). set_game stops replaying at the first move that
  // cannot be played in its position. A set-up also clears the search threads' history tables.
  //
  // set_game: a new game from the start position with `count` moves replayed, the first by
  // `first_side`; the clocks are reset from the time settings and, by `mode`, each move's time
  // is charged (ChargeMode); the hash tables are cleared.
  void set_game(const Move* moves, const int* times, int count, ChargeMode mode, int first_side);
  int set_board(const int8_t board[BOARD_SQUARES]);
  void make_game_move(Move move, int side);  // a move that cannot be played here is ignored
  MoveVerdict check_human_move(int side, Move move);
  GameStatus game_status(int side);
  int side_gives_check(int side) const;
  const Position& position() const { return *game_; }
  // How many plies ago the game's position last stood on the board, 0 when it did not.
  int repeat_distance() const { return ::repeat_distance(*game_); }

  // ---- Between searches --------------------------------------------------------------------
  // "Force a different move": the next root move list leaves out the move that repeated.
  void set_force_different_move(int on);
  // A protocol keeps the count of moves out of book across a new position of the same game.
  void set_out_of_book_moves(int count);
  int out_of_book_moves() const { return shared_->control.out_of_book_moves.load(); }
  // A new game: a think that ended without a line no longer keeps pondering off.
  void allow_pondering_again();
  // Forgets what earlier searches left (expected line, previous score, futility margin, clock-look
  // interval) and resets the search limits, so that the next search depends on its position
  // alone.
  void forget_searches();

  // ---- Searching on the calling thread -----------------------------------------------------
  // Searches the game position for `side` within the search limits: book or iterative
  // deepening, then a legal move (0 when `side` has none) in *move. Returns the score; the line
  // is the main worker's pv[0].
  int choose_move(int side, Move* move);
  // The same in `lines` best lines (clamped to 1..MAX_MULTI_PV and to the root moves allowed),
  // without the book. After every iteration the lines are reported best first, line K with
  // PvInfo::line K. With one line this is choose_move.
  int choose_lines(int side, int lines, Move* move);
  // The lines of the last choose_lines, best first; none when it searched a single line.
  int multi_pv_count() const { return found_count_; }
  const MultiPvLine& multi_pv_line(int index) const { return found_[index].result; }

  // ---- The engine's own threads ------------------------------------------------------------
  // One engine move for request.side: the opponent's move (if any) is played into the game's
  // position now, and the think runs on the engine's thread: it takes the ponder search over
  // when the move was the one expected, otherwise asks the book or searches. `done` is called on
  // that thread once the result is there; the owner takes it with finish_think.
  void start_think(const ThinkRequest& request, std::function<void()> done);
  // Waits for the think, plays its move into the game's position and, when pondering is on,
  // starts pondering on the reply it expects. Returns the request with its outputs.
  ThinkRequest finish_think();
  bool think_running() const { return thinking_; }
  // A search for a protocol or for analysis on the engine's thread; `done` gets its result on
  // that thread.
  void start_search(const SearchRequest& request, std::function<void(const SearchResult&)> done);
  // Waits for the search of start_search (stop it first to end it now).
  void wait_search();
  // Any thread: the running search (think included) ends at once with the best move found so
  // far. The stop holds until the owner starts the next search of the engine's threads.
  void stop();
  // Any thread: a protocol's ponder hit; the running ponder search becomes the real one, timed
  // unless `untimed`.
  void ponder_hit(int untimed);
  // Stops every search of the engine (think, ponder, start_search) and waits for them; a think's
  // result is dropped.
  void stop_searches();
  bool pondering() const { return ponder_thread_.joinable(); }

  // ---- What the searches share (for the command line's figures, tools and tests) ------------
  SearchShared& shared() { return *shared_; }
  Worker& main_worker() { return *shared_->workers[0]; }
  uint64_t nodes() const { return shared_->nodes(); }

 private:
  // What a search starts from, taken by the owner when it is started.
  struct SearchSetup {
    Position root;
    SearchLimits limits;
    int max_search_depth;
    TimeControl clocks;
    BookSettings book_settings;
    int use_book;
    int ponder_enabled;
    Level level;
  };
  struct FoundLine {
    MultiPvLine result;
    int depth;  // the last iteration the line finished; 0 before its first
  };

  SearchSetup take_setup(const SearchLimits& limits, int use_book) const;
  void apply_setup(const SearchSetup& setup);
  BookAccess book_access() {
    return BookAccess{&books_, &search_book_settings_, &book_random_, &shared_->log};
  }
  bool add_workers(int count);
  void clear_stacks();

  // On the thread that searches.
  int search_or_book(int side, SearchKind kind, int use_book);
  int choose_move_here(int side, Move* move, int use_book);
  int choose_lines_here(int side, int lines, Move* move, int use_book);
  // A limited level's move: its lines, one of them picked within its margin, and the minimum
  // think time waited out when the search is timed.
  int choose_at_level(int side, Level level, Move* move);
  // Reports the line a limited level plays (its search reports none of its own).
  void report_level_line(int side, int depth, uint32_t started);
  void think(ThinkRequest request, SearchSetup setup);
  void ponder(int side, SearchSetup setup);
  Move predict_reply(int opponent, int use_book);
  bool deepen_line(int side, int k, int depth, const SearchLimits& limits, uint32_t budget,
                   uint32_t started, uint64_t nodes);
  void post_lines(int side, int depth, uint64_t nodes, uint32_t started);
  uint32_t time_budget();

  void start_ponder(int side);
  void stop_pondering();

  bool ready_ = false;
  std::function<void()> thread_hook_;
  std::unique_ptr<SearchShared> shared_;
  std::unique_ptr<Position> game_;
  EngineSettings settings_;
  BookSettings book_settings_;
  BookSettings search_book_settings_;  // the running search's copy
  BookFiles books_;
  RandomStream book_random_;
  std::mt19937 level_random_;
  TimeControl clocks_;

  std::thread search_thread_;  // the think, or the search of start_search
  bool thinking_ = false;      // search_thread_ is a think whose result is not taken yet
  ThinkRequest think_result_;
  std::thread ponder_thread_;
  // Set by the ponder thread when its search of the expected position ran, so that the main
  // worker's pv[0] and the memory's ponder score describe that position.
  bool ponder_search_done_ = false;

  FoundLine found_[MAX_MULTI_PV] = {};
  int found_count_ = 0;
  uint64_t lines_nodes_ = 0;  // the nodes of the last choose_lines over all its lines
};
