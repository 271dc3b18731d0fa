/*
 * Drives one Engine for a text protocol. Each command from the input thread begins with stop(),
 * which ends any running search and waits for it, so the position and the settings change only
 * while no search runs. go turns the command into banned root moves and limits, sets the flags
 * under mutex_ and starts the search. The engine thread reports iterations through line and
 * finishes in searched, which waits on changed_ until hold_ is clear, then prints the best move
 * and sets answered_.
 */
#include "cli/protocol_engine.h"

#include <algorithm>
#include <chrono>

#include "cli/protocol_words.h"

namespace {

// The steady clock keeps elapsed times unaffected by changes to the wall clock.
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
  ready_ = engine_.ready();
  if (!ready_) return;
  // With debug on, the engine's own log reaches the GUI as info strings; else it is dropped.
  engine_.set_log_sink([this](const char* text) {
    if (!debug_.load()) return;
    const std::string lines = text;
    // The text is split at newlines and empty pieces are dropped: "a\n\nb" gives two info strings.
    size_t start = 0;
    while (start < lines.size()) {
      size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      if (end > start) output_.info_string(lines.substr(start, end - start));
      start = end + 1;
    }
  });
  engine_.set_observer(this);
  engine_.set_use_book(1);
  engine_.set_ponder_enabled(0);  // the GUI decides when to ponder (go ponder), not the engine
  std::string reason;
  set_up_game(engine_, START_FEN, {}, &game_, &reason);
  new_game();
}

ProtocolEngine::~ProtocolEngine() {
  stop();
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
  const int out_of_book = engine_.out_of_book_moves();
  GameSetup next;
  if (set_up_game(engine_, fen, moves, &next, &reason)) {
    game_ = next;
    banned_.clear();
  } else {
    // On refusal the kept game_ is applied again, since the failed setup may already have changed
    // the engine's position.
    apply_game(engine_, game_);
    output_.info_string("position refused, " + reason + "; the position stays as it was");
  }
  engine_.set_out_of_book_moves(out_of_book);
}

void ProtocolEngine::ban_moves(const std::vector<std::string>& moves) {
  stop();
  banned_.clear();
  for (const std::string& text : moves) {
    // Moves are read against the current position; set_position clears the bans, so bans belong
    // after the position.
    const Move move = legal_move_from_text(engine_, game_.side_to_move, text);
    if (move == NO_MOVE)
      output_.info_string("banmoves: " + text + " is not a legal move here, not banned");
    else
      banned_.push_back(move);
  }
}

void ProtocolEngine::new_game() {
  stop();
  engine_.clear_hash();
  engine_.forget_searches();
  engine_.set_out_of_book_moves(0);
  engine_.allow_pondering_again();
}

void ProtocolEngine::set_hash_size(int megabytes) {
  stop();
  // A result of 0 means the table could not be had and the old size stays.
  if (engine_.set_hash_size(megabytes) == 0)
    output_.info_string("not enough memory for a hash table of " + std::to_string(megabytes) +
                        " MB; it stays at " + std::to_string(engine_.hash_size_mb()) + " MB");
}

void ProtocolEngine::set_use_book(bool on) {
  stop();
  engine_.set_use_book(on ? 1 : 0);
}

void ProtocolEngine::set_debug(bool on) {
  debug_ = on;
}

void ProtocolEngine::set_lines(int lines) {
  stop();
  lines_ = lines;
}

void ProtocolEngine::set_threads(int threads) {
  stop();
  const int had = engine_.set_threads(threads);
  // The comparison uses the clamped request, so a request above MAX_THREADS that gets MAX_THREADS
  // threads raises no message.
  if (had < std::clamp(threads, MIN_THREADS, MAX_THREADS))
    output_.info_string("not enough memory for " + std::to_string(threads) + " threads; " +
                        std::to_string(had) + " search");
}

void ProtocolEngine::set_level(Level level) {
  stop();
  engine_.set_level(level);
}

void ProtocolEngine::go(const GoCommand& command) {
  stop();
  const int side = game_.side_to_move;

  // A copy, so that searchmoves never adds to the lasting bans.
  std::vector<Move> banned = banned_;
  if (!command.search_moves.empty()) {
    std::vector<Move> wanted;
    for (const std::string& text : command.search_moves) {
      const Move move = legal_move_from_text(engine_, side, text);
      if (move == NO_MOVE)
        output_.info_string("searchmoves: " + text + " is not a legal move here");
      else
        wanted.push_back(move);
    }
    // searchmoves becomes a ban on every other legal move; when none of the given moves is legal,
    // every legal move is banned.
    for (const Move move : legal_moves_of(engine_, side))
      if (std::find(wanted.begin(), wanted.end(), move) == wanted.end()) banned.push_back(move);
  }
  engine_.change_search_limits([&](SearchLimits& limits) {
    // The count is capped at MAX_MOVES to fit the limits' banned array.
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
  apply_go_limits(engine_, limits);

  SearchRequest request;
  request.side = side;
  request.lines = lines_;
  // The limits are read back from the engine's settings after apply_go_limits has changed them.
  request.limits = engine_.settings().search_limits;
  request.use_book = engine_.settings().use_book != 0;
  request.ponder = command.ponder;
  request.at_level = true;
  request.opponent_last_move = game_.moves.empty() ? NO_MOVE : game_.moves.back();
  {
    // The flags are set before start_search, so searched always sees this go's flags.
    std::lock_guard<std::mutex> lock(mutex_);
    answered_ = false;
    infinite_ = command.infinite;
    hold_ = command.infinite || command.ponder;
    ponder_ = command.ponder;
    untimed_ = request.limits.untimed != 0;
  }
  started_ms_ = now_ms();
  engine_.start_search(request,
                       [this, side](const SearchResult& result) { searched(side, result); });
}

void ProtocolEngine::ponder_hit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // answered_ means the search has already finished, and a false ponder_ means it was no ponder
    // search or was already hit.
    if (answered_ || !ponder_) {
      output_.info_string("ponderhit: no ponder search is running");
      return;
    }
    ponder_ = false;
    hold_ = infinite_;
    // The engine keeps the go's untimed state through the hit, so a ponder search for an untimed
    // go stays untimed.
    engine_.ponder_hit(untimed_ ? 1 : 0);
  }
  changed_.notify_all();
}

bool ProtocolEngine::stop() {
  bool running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A search counts as running until searched sets answered_.
    running = !answered_;
    hold_ = false;
    ponder_ = false;
  }
  // hold_ is cleared and the waiter woken before the engine is stopped, so a search waiting in
  // searched can print; wait_search then waits for the search thread.
  changed_.notify_all();
  if (running) engine_.stop();
  engine_.wait_search();
  return running;
}

void ProtocolEngine::line(const PvInfo& info) {
  SearchLine line;
  line.depth = info.depth;
  // The score is kept when info.side is SIDE_RED and negated otherwise: 30 reported for black
  // becomes -30.
  line.score = info.side == SIDE_RED ? info.score : -info.score;
  line.nodes = info.nodes;
  line.elapsed_ms = now_ms() - started_ms_.load();
  line.moves.assign(info.moves, info.moves + info.count);
  // The line number is passed on only when more than one line was asked for; otherwise it is 0, so
  // no multipv appears.
  line.line = lines_ > 1 ? info.line : 0;
  output_.lines(reports_.search_line(line));
}

void ProtocolEngine::searched(int side, const SearchResult& result) {
  const Move move = result.move;
  const PvRecord& line = result.line;
  Move reply = NO_MOVE;
  // A reply is offered only when path[1] is the chosen move and legal_reply accepts path[2];
  // otherwise ponder stays NO_MOVE.
  if (move != NO_MOVE && line.path_length >= 2 && line.path[1] == move &&
      legal_reply(engine_.position(), side, move, line.path[2]))
    reply = line.path[2];

  std::unique_lock<std::mutex> lock(mutex_);
  // On the engine thread, the best move is held here until stop or ponderhit clears hold_.
  // answered_ is set under the same lock that stop reads.
  changed_.wait(lock, [&] { return !hold_; });
  output_.lines(reports_.best_move(move, reply));
  answered_ = true;
}
