#include "cli/protocol_engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "cli/protocol_words.h"
#include "cli/reported_search.h"
#include "engine/engine.h"
#include "engine/search/tt.h"

namespace {

// The GUI of the session whose debug setting is on; the engine's log goes there.
std::atomic<ProtocolOutput*> debug_output{nullptr};

void log_to_gui(const char* text) {
  ProtocolOutput* output = debug_output.load();
  if (!output) return;
  std::string lines = text;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    if (end > start) output->info_string(lines.substr(start, end - start));
    start = end + 1;
  }
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string multipv_text(const SearchLine& line) {
  return line.line > 0 ? " multipv " + std::to_string(line.line) : std::string();
}

ProtocolEngine::ProtocolEngine(ProtocolOutput& output, const ProtocolReports& reports)
    : output_(output), reports_(reports) {
  set_engine_log_sink(log_to_gui);
  ready_ = engine_initialize() != 0;
  if (!ready_) return;
  ::set_use_book(1);
  set_ponder_enabled(0);  // the GUI decides when to ponder (go ponder), not the engine
  std::string reason;
  set_up_game(START_FEN, {}, &game_, &reason);
  new_game();
}

ProtocolEngine::~ProtocolEngine() {
  stop();
  ProtocolOutput* mine = &output_;
  debug_output.compare_exchange_strong(mine, nullptr);
  set_engine_log_sink(nullptr);
}

void ProtocolEngine::set_position(const std::vector<std::string>& words) {
  std::string fen;
  std::vector<std::string> moves;
  std::string reason;
  if (!parse_position(words, &fen, &moves, &reason)) {
    output_.info_string(reason);
    return;
  }
  stop();
  // A new position is usually the same game a move further on: the engine's count of moves
  // out of book goes on.
  const int out_of_book = search_state.out_of_book_moves;
  GameSetup next;
  if (set_up_game(fen, moves, &next, &reason)) {
    game_ = next;
    banned_.clear();
  } else {
    apply_game(game_);
    output_.info_string("position refused, " + reason + "; the position stays as it was");
  }
  set_out_of_book_moves(out_of_book);
}

void ProtocolEngine::ban_moves(const std::vector<std::string>& moves) {
  stop();
  banned_.clear();
  for (const std::string& text : moves) {
    const Move move = legal_move_from_text(game_.side_to_move, text);
    if (move == NO_MOVE)
      output_.info_string("banmoves: " + text + " is not a legal move here, not banned");
    else
      banned_.push_back(move);
  }
}

void ProtocolEngine::new_game() {
  stop();
  tt_clear();
  reset_search_memory();
  set_out_of_book_moves(0);
  allow_pondering_again();
}

void ProtocolEngine::set_hash_size(int megabytes) {
  stop();
  if (tt_resize(megabytes) == 0)
    output_.info_string("not enough memory for a hash table of " + std::to_string(megabytes) +
                        " MB; it stays at " + std::to_string(tt_size_mb()) + " MB");
}

void ProtocolEngine::set_use_book(bool on) {
  stop();
  ::set_use_book(on ? 1 : 0);
}

void ProtocolEngine::set_debug(bool on) {
  if (on) {
    debug_output = &output_;
  } else {
    ProtocolOutput* mine = &output_;
    debug_output.compare_exchange_strong(mine, nullptr);
  }
}

void ProtocolEngine::set_lines(int lines) {
  stop();
  lines_ = lines;
}

void ProtocolEngine::go(const GoCommand& command) {
  stop();
  const int side = game_.side_to_move;

  std::vector<Move> banned = banned_;
  if (!command.search_moves.empty()) {
    std::vector<Move> wanted;
    for (const std::string& text : command.search_moves) {
      const Move move = legal_move_from_text(side, text);
      if (move == NO_MOVE)
        output_.info_string("searchmoves: " + text + " is not a legal move here");
      else
        wanted.push_back(move);
    }
    for (const Move move : legal_moves(side))
      if (std::find(wanted.begin(), wanted.end(), move) == wanted.end()) banned.push_back(move);
  }
  change_search_limits([&](SearchLimits& limits) {
    limits.banned_count = static_cast<int>(std::min<size_t>(banned.size(), MAX_MOVES));
    std::copy_n(banned.begin(), limits.banned_count, limits.banned);
    limits.report_depth = 1;
  });

  GoLimits limits = command.limits;
  if (command.infinite) {
    limits.clock = false;
    limits.move_time_ms = 0;
    if (limits.depth == 0) limits.depth = MAX_ITERATIONS;  // until stop
  }
  apply_go_limits(limits);
  note_opponent_last_move(game_.moves.empty() ? NO_MOVE : game_.moves.back());

  {
    std::lock_guard<std::mutex> lock(mutex_);
    answered_ = false;
    infinite_ = command.infinite;
    hold_ = command.infinite || command.ponder;
    ponder_ = command.ponder;
    untimed_ = engine_settings.search_limits.untimed != 0;
  }
  // choose_move leaves a ponder search untimed until ponder_hit says otherwise.
  begin_protocol_search(command.ponder ? 1 : 0);
  worker_ = std::thread(&ProtocolEngine::search_main, this, side, now_ms());
}

void ProtocolEngine::ponder_hit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (answered_ || !ponder_) {
      output_.info_string("ponderhit: no ponder search is running");
      return;
    }
    ponder_ = false;
    hold_ = infinite_;
    protocol_ponder_hit(untimed_ ? 1 : 0);
  }
  changed_.notify_all();
}

bool ProtocolEngine::stop() {
  bool running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running = !answered_;
    hold_ = false;
    ponder_ = false;
  }
  changed_.notify_all();
  if (worker_.joinable()) {
    if (running)
      stop_engine_thread(worker_);
    else
      worker_.join();
  }
  end_protocol_pondering();
  return running;
}

void ProtocolEngine::report(const PvInfo& info, long long started_ms) {
  SearchLine line;
  line.depth = info.depth;
  line.score = info.side == SIDE_RED ? info.score : -info.score;
  line.nodes = info.nodes;
  line.elapsed_ms = now_ms() - started_ms;
  line.moves.assign(info.moves, info.moves + info.count);
  line.line = lines_ > 1 ? info.line : 0;
  output_.lines(reports_.search_line(line));
}

void ProtocolEngine::search_main(int side, long long started_ms) {
  Move move = NO_MOVE;
  search_with_reports(
      side, &move, [&](const PvInfo& info) { report(info, started_ms); }, lines_);
  const PvRecord& line = main_tree->pv[0];
  Move reply = NO_MOVE;
  if (move != NO_MOVE && line.path_length >= 2 && line.path[1] == move &&
      legal_reply(side, move, line.path[2]))
    reply = line.path[2];

  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !hold_; });
  output_.lines(reports_.best_move(move, reply));
  answered_ = true;
}
