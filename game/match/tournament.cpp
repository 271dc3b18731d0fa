/*
 * Runs a tournament on the host's events. Start checks the openings and replays the saved games
 * into the crosstable and slot list. Fill starts the lowest open games, up to the concurrency.
 * Each game goes through StartGame, Engage (reusing an idle engine process or starting one per
 * side), AskNext and OnMove until the referee or an engine fault gives a verdict. EndGame writes
 * the record, counts it, updates the SPRT decision, returns the drivers to the idle pool and posts
 * another Fill. Posted callbacks hold alive_ and do nothing once the tournament is destroyed.
 */
#include "game/match/tournament.h"

#include <algorithm>
#include <chrono>

#include "engine/text/text_encoding.h"

namespace {

// An engine's illegal move goes into the game file's reason; anything longer is no move.
constexpr size_t MAX_MOVE_TEXT = 12;

// A steady clock, so changes to the wall time cannot alter how long a move is charged.
long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Kept in a unique_ptr so its address stays fixed while games_ changes, since the driver handlers
// capture a raw pointer to it.
struct Tournament::Game {
  ScheduledGame slot;
  LiveGame live;
  std::unique_ptr<MatchReferee> referee;
  std::string fen;                  // the start position, for the engines
  std::vector<std::string> played;  // ICCS, the opening's moves first
  SideClocks clocks;
  std::unique_ptr<EngineDriver> drivers[2];  // by side
  // Each side's ready handler sets its flag; the first move is asked for only when both are set.
  bool ready[2] = {false, false};
  // When the current Go was sent; OnMove charges the clock from it.
  long long move_start_ms = 0;

  int Engine(int side) const { return side == SIDE_RED ? slot.red : slot.black; }
};

Tournament::Tournament(ProcessHost& host, TournamentListener& listener)
    : host_(host), listener_(listener) {}

Tournament::~Tournament() {
  *alive_ = false;
  running_ = false;
  for (auto& game : games_)
    for (auto& driver : game->drivers)
      if (driver) driver->Kill();
  games_.clear();
  EndEngines();
}

std::string Tournament::Words(const char* english, const char* chinese) const {
  return settings_.wording == Wording::CHINESE ? chinese : english;
}

bool Tournament::Start(const TournamentSettings& settings, const std::vector<PlayedGame>& played,
                       std::string* error) {
  // Stop comes first, so a new start drops the games and engines of any previous run.
  Stop();
  settings_ = settings;
  // A concurrency below 1 would let Fill start no game; an empty opening list gets one
  // default-constructed opening so every scheduled game has one.
  settings_.concurrency = std::max(settings_.concurrency, 1);
  if (settings_.openings.empty()) settings_.openings.push_back(MatchOpening{});
  schedule_ =
      MatchSchedule(settings_.kind, static_cast<int>(settings_.engines.size()), settings_.rounds,
                    static_cast<int>(settings_.openings.size()), settings_.games);
  std::vector<std::string> names;
  for (const EngineSetup& engine : settings_.engines) names.push_back(engine.name);
  table_ = Crosstable(names);
  slots_.assign(static_cast<size_t>(schedule_.Games()), Slot::OPEN);
  first_open_ = 0;
  finished_ = false;
  decision_ = SprtDecision::NONE;
  idle_.clear();

  // Every opening must be playable, and must leave a game to play.
  for (const MatchOpening& opening : settings_.openings) {
    FenPosition start;
    // A throwaway referee with no cap replays each opening. The opening fails if parse_fen reports
    // an error (nullptr is success here), the referee refuses the position, a move is illegal, or
    // a move ends the game. Once playable is false it stays false for the remaining moves.
    MatchReferee referee(0);
    std::string reason;
    bool playable = parse_fen(opening.fen, &start) == nullptr && referee.Start(start, &reason);
    for (const std::string& move : opening.moves) {
      const Move legal = playable ? referee.LegalMove(move) : NO_MOVE;
      playable = legal != NO_MOVE && referee.Play(legal).result == MatchResult::NONE;
    }
    if (!playable) {
      *error = Words("the opening cannot be played: ", "开局不能使用：") + opening.fen;
      for (const std::string& move : opening.moves) *error += " " + move;
      return false;
    }
  }

  for (const PlayedGame& game : played) {
    // File numbers count from 1; a game beyond the current schedule is skipped, not rejected.
    const int index = game.number - 1;
    if (index >= schedule_.Games()) continue;  // beyond a smaller number of games asked now
    const ScheduledGame slot = schedule_.At(index);
    // Players that differ from the schedule's mean the file belongs to another tournament; the
    // crosstable is rebuilt so no partial count remains.
    if (game.red != names[static_cast<size_t>(slot.red)] ||
        game.black != names[static_cast<size_t>(slot.black)]) {
      *error = Words("the game file holds another tournament: its game ",
                     "棋谱文件中是另一场比赛：第 ") +
               std::to_string(game.number) + Words(" is ", " 局是 ") + game.red + " - " +
               game.black + Words(", this one's is ", "，本赛此局是 ") +
               names[static_cast<size_t>(slot.red)] + " - " +
               names[static_cast<size_t>(slot.black)];
      table_ = Crosstable(names);
      return false;
    }
    // A number that appears twice in the file is counted once.
    if (slots_[static_cast<size_t>(index)] == Slot::DONE) continue;
    slots_[static_cast<size_t>(index)] = Slot::DONE;
    table_.Add(slot.red, slot.black, game.result);
  }
  // Only a fresh tournament creates the file; with played games it is appended to.
  if (!settings_.pgn_path.empty() && played.empty()) {
    std::string why;
    if (!start_game_file(settings_.pgn_path, &why)) {
      *error = Words("cannot write ", "无法写入棋谱文件 ") + settings_.pgn_path +
               Words(": ", "：") + why;
      return false;
    }
  }
  Continue();
  return true;
}

void Tournament::Stop() {
  running_ = false;
  for (auto& game : games_) {
    // A running game goes back to OPEN and lowers first_open_, so Fill finds it again; its moves
    // are dropped and it replays from its opening.
    slots_[static_cast<size_t>(game->slot.index)] = Slot::OPEN;
    first_open_ = std::min(first_open_, game->slot.index);
    for (auto& driver : game->drivers)
      if (driver) driver->Kill();
  }
  games_.clear();
  EndEngines();
}

void Tournament::Continue() {
  if (running_ || finished_ || settings_.engines.empty()) return;
  running_ = true;
  host_.Post([this, alive = alive_] {
    if (*alive) Fill();
  });
}

double Tournament::Llr() const {
  // Only a two-engine table has one pairing to test; any other size gives 0.
  return table_.Size() == 2 ? sprt_llr(table_.Against(0, 1), settings_.test) : 0;
}

void Tournament::Fill() {
  if (!running_) return;
  // After the test decides, no new game starts but the running ones finish; Finish waits until
  // games_ is empty.
  const bool decided = decision_ != SprtDecision::NONE;
  while (!decided && static_cast<int>(games_.size()) < settings_.concurrency) {
    while (first_open_ < schedule_.Games() &&
           slots_[static_cast<size_t>(first_open_)] != Slot::OPEN)
      ++first_open_;
    if (first_open_ >= schedule_.Games()) break;
    StartGame(first_open_);
    // StartGame calls the listener and starts engines; if running_ was cleared through Stop
    // meanwhile, no further game starts.
    if (!running_) return;
  }
  // Finish is reached only with no game running and either a decision or no open game left.
  if (games_.empty() && (decided || first_open_ >= schedule_.Games())) Finish();
}

void Tournament::StartGame(int index) {
  auto owned = std::make_unique<Game>();
  Game* game = owned.get();
  game->slot = schedule_.At(index);
  game->live.number = index + 1;
  game->live.red = game->slot.red;
  game->live.black = game->slot.black;
  const MatchOpening& opening = settings_.openings[static_cast<size_t>(game->slot.opening)];
  game->fen = opening.fen;
  parse_fen(opening.fen, &game->live.start);
  game->referee = std::make_unique<MatchReferee>(settings_.max_plies);
  std::string reason;
  game->referee->Start(game->live.start, &reason);
  // Start has already checked these moves, so each LegalMove here returns a real move.
  for (const std::string& move : opening.moves) game->referee->Play(game->referee->LegalMove(move));
  // played keeps the ICCS text sent to the engines, while live.moves holds the referee's Move
  // values.
  game->played = opening.moves;
  game->live.moves = game->referee->Moves();
  game->clocks = SideClocks{settings_.limits.time_ms, settings_.limits.time_ms};
  slots_[static_cast<size_t>(index)] = Slot::RUNNING;
  games_.push_back(std::move(owned));
  listener_.GameStarted(game->live);
  // Both engines are engaged here, but AskNext waits until both ready handlers have run.
  for (int side : {SIDE_RED, SIDE_BLACK}) Engage(game, side);
}

void Tournament::Engage(Game* game, int side) {
  const int engine = game->Engine(side);
  // The engine's process that waited least, unless it failed meanwhile.
  auto waiting = std::find_if(idle_.rbegin(), idle_.rend(), [engine](const auto& idle) {
    return idle.first == engine && idle.second->IsReady();
  });
  const bool reused = waiting != idle_.rend();
  if (reused) {
    game->drivers[side] = std::move(waiting->second);
    // waiting is a reverse iterator; std::next(waiting).base() is the forward iterator to the same
    // element, which erase needs.
    idle_.erase(std::next(waiting).base());
  } else {
    game->drivers[side] = std::make_unique<EngineDriver>(host_, settings_.timeouts);
  }
  EngineDriver* driver = game->drivers[side].get();
  EngineDriver::Handlers handlers;
  handlers.ready = [this, game, side] {
    game->ready[side] = true;
    if (game->ready[SIDE_RED] && game->ready[SIDE_BLACK]) AskNext(game);
  };
  handlers.move = [this, game, side](const BestMove& best) { OnMove(game, side, best); };
  handlers.failed = [this, game, side](const EngineFailure& failure) {
    OnFailure(game, side, failure);
  };
  driver->SetHandlers(std::move(handlers));
  if (reused) {
    driver->NewGame();
  } else {
    driver->Start(settings_.engines[static_cast<size_t>(engine)], true);
  }
}

void Tournament::AskNext(Game* game) {
  const int side = game->referee->SideToMove();
  const long long own = side == SIDE_RED ? game->clocks.red_ms : game->clocks.black_ms;
  // With a clock, the engine may use its remaining time plus the margin: 30000 ms left and a 200
  // ms margin give 30200 ms. Without a clock a fixed answer time applies.
  const long long answer_ms =
      settings_.limits.clock ? own + settings_.margin_ms : settings_.no_clock_answer_ms;
  game->move_start_ms = now_ms();
  game->drivers[side]->Go(game->fen, game->played, side, settings_.limits, game->clocks,
                          static_cast<int>(answer_ms));
}

void Tournament::OnMove(Game* game, int side, const BestMove& best) {
  MatchReferee& referee = *game->referee;
  // An answer from the side that is not to move is ignored.
  if (referee.SideToMove() != side) return;
  MatchVerdict loss{loss_of(side)};
  loss.engine = settings_.engines[static_cast<size_t>(game->Engine(side))].name;
  if (settings_.limits.clock) {
    long long& own = side == SIDE_RED ? game->clocks.red_ms : game->clocks.black_ms;
    const long long elapsed = now_ms() - game->move_start_ms;
    // Time beyond the margin loses. Otherwise the clock is charged, floored at 0, and the
    // increment is added: 10000 ms left, 10150 ms used, a 200 ms margin and a 1000 ms increment
    // give 0 + 1000 = 1000 ms.
    if (elapsed > own + settings_.margin_ms) {
      loss.ending = Ending::OUT_OF_TIME;
      EndGame(game, loss);
      return;
    }
    own = std::max(own - elapsed, 0LL) + settings_.limits.increment_ms;
  }
  if (best.kind == BestMove::Kind::RESIGN) {
    loss.ending = Ending::RESIGNED;
    EndGame(game, loss);
    return;
  }
  // No move is a draw claim; the referee rules whether it stands or the claimer loses.
  if (best.kind == BestMove::Kind::NONE) {
    EndGame(game, referee.ClaimDraw());
    return;
  }
  const Move move = referee.LegalMove(best.move);
  if (move == NO_MOVE) {
    game->drivers[side]->Kill();  // it holds another game than ours
    loss.ending = Ending::ILLEGAL_MOVE;
    // Only the first MAX_MOVE_TEXT characters go into the record.
    loss.move = best.move.substr(0, MAX_MOVE_TEXT);
    EndGame(game, loss);
    return;
  }
  // The text is appended before Play, so played stays in step with the referee's moves.
  game->played.push_back(best.move);
  const MatchVerdict verdict = referee.Play(move);
  game->live.moves = referee.Moves();
  listener_.MovePlayed(game->live);
  if (verdict.result == MatchResult::NONE) {
    AskNext(game);
  } else {
    EndGame(game, verdict);
  }
}

void Tournament::OnFailure(Game* game, int side, const EngineFailure& failure) {
  MatchVerdict loss{loss_of(side)};
  loss.engine = settings_.engines[static_cast<size_t>(game->Engine(side))].name;
  const bool to_move = game->referee->SideToMove() == side;
  // Silence from the side to move under a clock counts as out of time; silence at any other
  // moment, or without a clock, counts as an engine fault.
  if (settings_.limits.clock && to_move && failure.fault == EngineFault::SILENT) {
    loss.ending = Ending::OUT_OF_TIME;
  } else {
    loss.ending = Ending::ENGINE_FAULT;
    loss.failure = failure;
  }
  EndGame(game, loss);
}

void Tournament::EndGame(Game* game, const MatchVerdict& verdict) {
  MatchGameRecord record;
  record.event = settings_.event;
  record.date = settings_.date;
  record.round = game->live.number;
  record.red = settings_.engines[static_cast<size_t>(game->slot.red)].name;
  record.black = settings_.engines[static_cast<size_t>(game->slot.black)].name;
  record.start = game->live.start;
  record.moves = game->referee->Moves();
  record.verdict = verdict;
  // A failed write stops the tournament before the game is counted, so the table never holds a
  // game the file lacks.
  if (!settings_.pgn_path.empty()) {
    std::string why;
    if (!append_to_game_file(settings_.pgn_path,
                             utf8_to_gbk(match_game_text(record, settings_.wording)), &why)) {
      Stop();
      listener_.TournamentFailed(Words("cannot write ", "无法写入棋谱文件 ") + settings_.pgn_path +
                                 Words(": ", "：") + why);
      return;
    }
  }
  table_.Add(game->slot.red, game->slot.black, verdict.result);
  slots_[static_cast<size_t>(game->slot.index)] = Slot::DONE;
  // The test is checked only until it decides; after that the decision stays fixed.
  if (settings_.sprt && decision_ == SprtDecision::NONE) {
    const double llr = Llr();
    if (llr >= settings_.test.upper_bound()) decision_ = SprtDecision::H1;
    if (llr <= settings_.test.lower_bound()) decision_ = SprtDecision::H0;
  }

  // The game leaves the list; it lives on here until its listener has heard of its end.
  std::unique_ptr<Game> ended;
  for (auto it = games_.begin(); it != games_.end(); ++it) {
    if (it->get() != game) continue;
    ended = std::move(*it);
    games_.erase(it);
    break;
  }
  // game still points to the object now owned by ended, so its drivers can be handed back and its
  // live state reported.
  for (int side : {SIDE_RED, SIDE_BLACK})
    Release(std::move(game->drivers[side]), game->Engine(side));
  listener_.GameFinished(ended->live, record);
  // The posted Fill takes the freed place, or finishes the tournament when nothing is left.
  host_.Post([this, alive = alive_] {
    if (*alive) Fill();
  });
}

void Tournament::Release(std::unique_ptr<EngineDriver> driver, int engine) {
  if (!driver) return;
  if (!driver->IsReady()) {
    driver->Kill();  // a search that ran out of time, or an engine being started
    return;
  }
  // With its handlers cleared, an idle process can no longer call back into the game that ended.
  driver->SetHandlers({});
  idle_.emplace_back(engine, std::move(driver));
  // No more processes wait than the games under way use: the one that waited longest quits.
  while (idle_.size() > 2 * static_cast<size_t>(settings_.concurrency)) idle_.pop_front();
}

void Tournament::Finish() {
  running_ = false;
  // finished_ makes Continue do nothing afterwards.
  finished_ = true;
  EndEngines();
  listener_.TournamentFinished();
}

void Tournament::EndEngines() {
  // Each is asked to quit, and killed when it does not.
  idle_.clear();
}
