/*
 * Finds a hint on a second engine, made on the first Ask and kept afterwards. Ask replays the
 * record's moves and times into that engine and starts a search with the game engine's limits and
 * a fixed move time. The search's callback queues Deliver onto this object's thread. Each Ask and
 * each Forget raises a serial, so Deliver drops the result of any older search. Deliver draws the
 * move, names it on the status label and starts the timer whose timeout runs Clear.
 */
#include "app/hint.h"

#include <QLabel>
#include <vector>

#include "app/board_view.h"
#include "app/settings.h"
#include "app/thread_priority.h"
#include "engine/engine.h"
#include "game/game_record.h"
#include "game/notation.h"

Hint::Hint(CHanborelView* view, QLabel* status) : view_(view), status_(status) {
  hide_timer_.setSingleShot(true);
  hide_timer_.setInterval(HINT_SHOWN_MS);
  connect(&hide_timer_, &QTimer::timeout, this, &Hint::Clear);
}

Hint::~Hint() {
  if (engine_) engine_->stop_searches();
}

bool Hint::Ask(const GameRecord& record, const Engine& game_engine) {
  // While searching_ is set, a second Ask is refused until the first result is delivered or
  // forgotten.
  if (searching_ || record.IsGameOver()) return false;
  if (!engine_) {
    engine_ = std::make_unique<Engine>();
    if (!engine_->ready()) {
      // The engine is dropped, so the next Ask tries to make it again.
      engine_.reset();
      return false;
    }
    engine_->set_thread_hook(LowerThreadPriority);
  }
  Clear();
  std::vector<Move> words;
  std::vector<int> times;
  // The whole line from the first move is replayed, so the hint engine's game matches the record
  // up to the position shown.
  for (const MoveNode* node = record.FirstNode(); node; node = node->next) {
    words.push_back(engine_move_of(gui_move_of(*node)));
    times.push_back(node->time);
  }
  engine_->set_game_start_position(record.Moves().start().squares);
  engine_->set_game(words.data(), times.data(), static_cast<int>(words.size()), ChargeMode::NONE,
                    record.FirstSide());
  // Deliver names the move against this board and side, not against whatever the record shows by
  // then.
  board_ = record.Board();
  side_ = record.SideToMove();
  SearchRequest request;
  request.side = side_;
  request.limits = game_engine.settings().search_limits;
  request.limits.move_time = HINT_SEARCH_TIME;
  const int serial = ++serial_;
  searching_ = true;
  // QueuedConnection makes Deliver run later on this object's thread, with the result captured by
  // copy.
  engine_->start_search(request, [this, serial](const SearchResult& result) {
    QMetaObject::invokeMethod(
        this, [this, serial, result] { Deliver(serial, result); }, Qt::QueuedConnection);
  });
  return true;
}

void Hint::Forget() {
  if (searching_) {
    // The serial is raised before stopping, so a result already queued by the stopped search is
    // ignored.
    ++serial_;
    engine_->stop();
    engine_->wait_search();
    searching_ = false;
  }
  Clear();
}

void Hint::Deliver(int serial, const SearchResult& result) {
  if (serial != serial_) return;  // asked about a position that has gone
  engine_->wait_search();
  searching_ = false;
  if (result.move == NO_MOVE) {
    status_->setText(QStringLiteral("提示：无棋可走"));
    return;
  }
  shown_ = gui_move_of(result.move, side_);
  view_->ShowHint(shown_);
  status_->setText(QStringLiteral("提示：") +
                   QString::fromStdString(MoveText(board_, shown_, display_notation)).trimmed());
  hide_timer_.start();
  emit Found(shown_);
}

void Hint::Clear() {
  hide_timer_.stop();
  // A piece of 0 means no arrow is drawn, so there is nothing to redraw.
  if (shown_.piece == 0) return;
  shown_ = GuiMove{};
  view_->ShowHint(shown_);
}
