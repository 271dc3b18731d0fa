/*
 * Runs the match as a chain of Qt signals. Start empties the PGN file and calls Continue.
 * StartGame sets up a referee and the opening, and starts any engine that is not ready.
 * EngineReady waits for both engines before AskNext sends the side to move its request. Each
 * MoveReady goes through OnMove, which charges the clock, checks the move with the referee and
 * then asks the other engine or ends the game; Failed and Fault go through OnFault. EndGame
 * appends the game to the file, counts it from the first engine's side and schedules the next
 * StartGame. The engine handlers return early unless both running_ and referee_ are set.
 */
#include "app/match_runner.h"

#include <QDate>
#include <QFile>
#include <QTimer>

#include "engine/board/fen.h"
#include "engine/text/text_encoding.h"

namespace {

const char* const EVENT = "引擎对战";

}  // namespace

MatchRunner::MatchRunner(QObject* parent) : QObject(parent) {}

MatchRunner::~MatchRunner() {
  running_ = false;
}

bool MatchRunner::Start(const MatchSettings& settings, QString* error) {
  // Stop comes first, so a match already under way loses its referee and engines before the
  // settings are replaced.
  Stop();
  settings_ = settings;
  next_game_ = 0;
  score_ = MatchScore{};
  // One date for every game of the match, in PGN's year.month.day form.
  date_ = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
  // Truncate empties the file here; EndGame later appends each game to it.
  QFile file(settings_.pgn_path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *error = QStringLiteral("无法写入棋谱文件 %1：%2").arg(settings_.pgn_path, file.errorString());
    return false;
  }
  Continue();
  return true;
}

void MatchRunner::Stop() {
  running_ = false;
  referee_.reset();
  for (int index : {0, 1}) DropEngine(index);
}

void MatchRunner::Continue() {
  // After Stop, next_game_ still names the dropped game, so this replays that game from its
  // opening.
  if (running_ || Finished()) return;
  running_ = true;
  StartGame();
}

ExternalEngine* MatchRunner::Engine(int side) {
  // The first engine is red in even games: in game 0 red maps to engines_[0], and in game 1 red
  // maps to engines_[1].
  return engines_[(side == SIDE_RED) == FirstIsRed() ? 0 : 1].get();
}

void MatchRunner::DropEngine(int index) {
  if (!engines_[index]) return;
  ExternalEngine* engine = engines_[index].release();
  // Disconnecting first keeps the dying engine's later signals from reaching OnMove or OnFault.
  engine->disconnect(this);
  engine->Kill();
  engine->deleteLater();  // it may be the sender of the signal being handled
}

void MatchRunner::StartGame() {
  if (!running_) return;
  // Each opening serves two games in a row, one with each colouring. Games 0 and 1 use opening 0
  // and games 2 and 3 use opening 1; with two openings, game 4 comes back to opening 0.
  const MatchOpening opening =
      settings_.openings.empty()
          ? MatchOpening{}
          : settings_.openings[static_cast<size_t>(next_game_ / 2) % settings_.openings.size()];
  const EngineConfig& red = FirstIsRed() ? settings_.first : settings_.second;
  const EngineConfig& black = FirstIsRed() ? settings_.second : settings_.first;
  record_ = MatchGameRecord{};
  record_.event = EVENT;
  record_.date = date_;
  record_.round = next_game_ + 1;
  record_.red = red.name.toStdString();
  record_.black = black.name.toStdString();
  std::string reason;
  referee_ = std::make_unique<MatchReferee>(settings_.max_plies);
  // A non-null result from parse_fen counts as a failure. An unusable start stops the match
  // instead of recording a game.
  if (parse_fen(opening.fen, &record_.start) != nullptr ||
      !referee_->Start(record_.start, &reason)) {
    running_ = false;
    emit MatchFailed(
        QStringLiteral("开局局面不能使用：%1").arg(QString::fromStdString(opening.fen)));
    return;
  }
  MatchVerdict verdict;
  // The opening's moves go straight to the referee with no engine. If they already end the game,
  // it is recorded at once.
  for (const std::string& text : opening.moves) verdict = referee_->Play(referee_->LegalMove(text));
  played_ = opening.moves;
  // Both clocks start each game at the full time.
  clocks_ = SideClocks{settings_.limits.time_ms, settings_.limits.time_ms};
  if (verdict.result != MatchResult::NONE) {
    EndGame(verdict);
    return;
  }
  // An engine still ready from the last game is kept. Any other slot gets a new process, and its
  // handlers capture the slot index.
  for (int index : {0, 1}) {
    if (engines_[index] && engines_[index]->IsReady()) continue;
    DropEngine(index);
    engines_[index] = std::make_unique<ExternalEngine>();
    ExternalEngine* engine = engines_[index].get();
    engine->SetTimeouts(settings_.timeouts);
    connect(engine, &ExternalEngine::Ready, this, &MatchRunner::EngineReady);
    connect(engine, &ExternalEngine::MoveReady, this,
            [this, index](const BestMove& best) { OnMove(index, best); });
    connect(engine, &ExternalEngine::Failed, this,
            [this, index](const QString& why) { OnFault(index, why); });
    connect(engine, &ExternalEngine::Fault, this,
            [this, index](const QString& why) { OnFault(index, why); });
    engine->Start(index == 0 ? settings_.first : settings_.second);
  }
  // When both engines are already ready this goes on at once; otherwise their Ready signals call
  // EngineReady again later.
  EngineReady();
}

void MatchRunner::EngineReady() {
  if (!running_ || !referee_) return;
  for (const auto& engine : engines_)
    if (!engine || !engine->IsReady()) return;
  // NewGame is sent only once both are ready, so neither is asked to move before the other can
  // answer.
  for (const auto& engine : engines_) engine->NewGame();
  AskNext();
}

void MatchRunner::AskNext() {
  const int side = referee_->SideToMove();
  const long long own = side == SIDE_RED ? clocks_.red_ms : clocks_.black_ms;
  // With a clock, the engine may take its remaining time plus the margin: 30000 ms left and a 1000
  // ms margin give 31000 ms.
  const long long answer_ms =
      settings_.limits.clock ? own + settings_.margin_ms : settings_.no_clock_answer_ms;
  move_timer_.start();
  // Each request carries the start position and every move played so far.
  Engine(side)->Go(format_fen(record_.start.board, record_.start.side), played_, side,
                   settings_.limits, clocks_, static_cast<int>(answer_ms));
}

void MatchRunner::OnMove(int index, const BestMove& best) {
  if (!running_ || !referee_) return;
  const int side = referee_->SideToMove();
  // A move from the engine whose turn it is not is ignored.
  if (Engine(side) != engines_[index].get()) return;
  const QString name = index == 0 ? settings_.first.name : settings_.second.name;
  auto loss = [&](const QString& what) {
    return MatchVerdict{loss_of(side), (name + QLatin1Char(' ') + what).toStdString()};
  };
  if (settings_.limits.clock) {
    long long& own = side == SIDE_RED ? clocks_.red_ms : clocks_.black_ms;
    const long long elapsed = move_timer_.elapsed();
    // The runner measures the time itself. With 5000 ms left and a 1000 ms margin, an answer after
    // 5800 ms stands and the clock drops to 0 plus the increment; an answer after 6100 ms loses.
    if (elapsed > own + settings_.margin_ms) {
      DropEngine(index);
      EndGame(loss(QStringLiteral("超时")));
      return;
    }
    own = std::max(own - elapsed, 0LL) + settings_.limits.increment_ms;
  }
  if (best.kind == BestMove::Kind::RESIGN) {
    EndGame(loss(QStringLiteral("认输")));
  } else if (best.kind == BestMove::Kind::NONE) {
    // With no move and no resignation, the verdict is left to the referee's ClaimDraw.
    EndGame(referee_->ClaimDraw());
  } else if (const Move move = referee_->LegalMove(best.move); move == NO_MOVE) {
    DropEngine(index);  // it holds another game than ours
    EndGame(loss(QStringLiteral("走了非法着法 %1").arg(QString::fromStdString(best.move))));
  } else {
    // played_ keeps in step with the referee, so the next request gets the full list.
    played_.push_back(best.move);
    const MatchVerdict verdict = referee_->Play(move);
    if (verdict.result == MatchResult::NONE) {
      AskNext();
    } else {
      EndGame(verdict);
    }
  }
}

void MatchRunner::OnFault(int index, const QString& reason) {
  if (!running_ || !referee_) return;
  // The slot's colour in this game: slot 0 is red in even games.
  const int side = (index == 0) == FirstIsRed() ? SIDE_RED : SIDE_BLACK;
  const QString name = index == 0 ? settings_.first.name : settings_.second.name;
  DropEngine(index);
  EndGame(MatchVerdict{loss_of(side), (name + QLatin1Char(' ') + reason).toStdString()});
}

void MatchRunner::EndGame(const MatchVerdict& verdict) {
  // The moves are taken from the referee before it is dropped.
  record_.moves = referee_->Moves();
  record_.verdict = verdict;
  referee_.reset();
  QFile file(settings_.pgn_path);
  const QByteArray bytes = QByteArray::fromStdString(utf8_to_gbk(match_game_text(record_)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
    // A failed write stops the whole match. This game is neither scored nor counted in next_game_.
    Stop();
    emit MatchFailed(
        QStringLiteral("无法写入棋谱文件 %1：%2").arg(settings_.pgn_path, file.errorString()));
    return;
  }
  file.close();
  const bool first_red = FirstIsRed();
  if (verdict.result == MatchResult::DRAW) {
    ++score_.draws;
  } else if ((verdict.result == MatchResult::RED_WINS) == first_red) {
    ++score_.wins;
  } else {
    ++score_.losses;
  }
  ++next_game_;
  emit GameFinished(
      record_.round, QString::fromStdString(record_.red), QString::fromStdString(record_.black),
      QString::fromLatin1(result_text(verdict.result)), QString::fromStdString(verdict.reason));
  if (Finished()) {
    running_ = false;
    for (auto& engine : engines_)
      if (engine) engine->Quit();
    emit MatchFinished();
    return;
  }
  // The next game starts once the signal handlers of this one have returned.
  QTimer::singleShot(0, this, &MatchRunner::StartGame);
}
