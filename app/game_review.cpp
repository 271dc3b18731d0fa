/*
 * Runs the whole-game review. Start walks the main line and records each position, then a worker
 * thread searches them in order on the review's engine and posts each score back to this object's
 * thread. There Searched stores the score, and Judge compares each pair of neighbouring positions
 * to mark the move between them. A serial number ties each queued result to the run that produced
 * it; End increments it so that late results are dropped. Both a cancel and the last result join
 * the thread before Finished is emitted.
 */
#include "app/game_review.h"

#include <QMetaObject>
#include <QProgressDialog>
#include <algorithm>

#include "app/settings.h"
#include "app/thread_priority.h"
#include "game/notation.h"

namespace {

// Both scores of a move are capped before they are compared, so a loss is at most 2 × 2000 = 4000.
int Capped(int score) {
  return std::clamp(score, -REVIEW_SCORE_CAP, REVIEW_SCORE_CAP);
}

// The review's notes name moves as words: no blanks inside.
std::string OneWord(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

}  // namespace

GameReview::GameReview(QWidget* window) : window_(window) {}

GameReview::~GameReview() {
  // Cancel joins a running thread before the object it calls back into goes away.
  Cancel();
  delete progress_;
}

bool GameReview::Start(const GameRecord& record, const AnalysisSettings& settings) {
  if (Running()) return false;
  positions_.clear();
  GuiBoard board = record.Moves().start();
  int side = record.FirstSide();
  const TreeNode* node = record.Tree().root();
  for (;;) {
    positions_.push_back(Position{board, side, node});
    node = node->main_child();
    if (node == nullptr) break;
    // A move is applied only by emptying its from square and putting its piece on its to square.
    board.squares[node->move.from] = 0;
    board.squares[node->move.to] = node->move.piece;
    side ^= 1;
  }
  // Fewer than two positions means the main line has no move to judge.
  if (positions_.size() < 2) return false;
  engine_ = std::make_unique<Engine>();
  if (!engine_->ready()) return false;
  engine_->set_threads(search_threads);
  settings_ = settings;
  searched_ = 0;
  cancel_ = false;
  const int serial = ++serial_;

  if (progress_ == nullptr) {
    progress_ = new QProgressDialog(window_);
    progress_->setWindowTitle(QStringLiteral("分析整局"));
    progress_->setCancelButtonText(QStringLiteral("取消"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    connect(progress_, &QProgressDialog::canceled, this, &GameReview::Cancel);
  }
  progress_->setRange(0, static_cast<int>(positions_.size()));
  progress_->setValue(0);
  progress_->setLabelText(QStringLiteral("正在分析 %1 步棋…").arg(positions_.size() - 1));
  progress_->show();

  engine_->set_use_book(0);  // a book move has no score to judge by
  SearchLimits limits;
  limits.report_depth = MAX_ITERATIONS + 1;  // the engine page stays quiet
  if (settings.review_seconds > 0) {
    limits.move_time = static_cast<uint32_t>(settings.review_seconds) * 100;
  } else {
    limits.untimed = 1;
    limits.depth = settings.review_depth;
  }
  // The thread gets its own copy of the boards and sides, because the GUI thread writes positions_
  // while the searches run.
  std::vector<std::pair<GuiBoard, int>> work;
  for (const Position& p : positions_) work.emplace_back(p.board, p.side);
  engine_->set_search_limits(limits);
  // The thread owns the review's engine until it ends; Cancel only stops it.
  thread_ = std::thread([this, serial, work, engine = engine_.get()] {
    LowerThreadPriority();
    // cancel_ is checked before each search and again after it, so a search cut short by Cancel
    // posts no result.
    for (size_t i = 0; i < work.size() && !cancel_.load(); ++i) {
      engine->set_board(work[i].first.squares);
      Move best = NO_MOVE;
      const int score = engine->choose_move(work[i].second, &best);
      if (cancel_.load()) break;
      // The queued call runs Searched on this object's thread, so positions_ and the signals are
      // handled there only.
      QMetaObject::invokeMethod(
          this,
          [this, serial, i, score, best] { Searched(serial, static_cast<int>(i), score, best); },
          Qt::QueuedConnection);
    }
  });
  return true;
}

void GameReview::Cancel() {
  if (!Running()) return;
  cancel_ = true;
  // Stopping the engine ends the current search, so the join does not wait for the whole of it.
  engine_->stop();
  thread_.join();
  End(true);
}

void GameReview::Searched(int serial, int index, int score, Move best) {
  if (serial != serial_) return;  // a result of a review already ended
  Position& position = positions_[index];
  position.score = Capped(score);
  position.best = best;
  position.searched = true;
  ++searched_;
  if (progress_ != nullptr) progress_->setValue(searched_);
  // A move is judged when the second of its two positions is stored, whichever arrives last, so
  // each move is judged once.
  if (index > 0 && positions_[index - 1].searched) Judge(index);
  if (index + 1 < static_cast<int>(positions_.size()) && positions_[index + 1].searched)
    Judge(index + 1);
  if (searched_ == static_cast<int>(positions_.size())) {
    // The last result was posted at the end of the thread's loop, so this join waits at most for
    // the thread to return.
    if (thread_.joinable()) thread_.join();
    End(false);
  }
}

void GameReview::Judge(int index) {
  // The move from position index - 1 into position index.
  const Position& before = positions_[index - 1];
  const Position& after = positions_[index];
  const GuiMove played = after.node->move;
  ReviewNote note;
  // Scores are kept from the side to move's view; they are negated when Black is to move to give
  // Red's view.
  note.score = after.side == SIDE_RED ? after.score : -after.score;
  const bool engine_move = before.best == engine_move_of(played);
  // after.score is from the opponent's view, so its negation is the mover's score after the move.
  // With before 100 and after 150, the mover went from +100 to -150, a loss of 250. The engine's
  // own move counts as no loss, whatever the two searches say.
  const int loss = engine_move ? 0 : before.score - (-after.score);
  // Without a best move there is nothing better to name, so the move gets no mark.
  if (before.best != NO_MOVE && loss >= settings_.mistake) {
    note.mark = loss >= settings_.blunder ? ReviewMark::BLUNDER : ReviewMark::MISTAKE;
    note.better_move = gui_move_of(before.best, before.side);
    note.better = OneWord(MoveText(before.board, note.better_move));
    note.better_score = before.side == SIDE_RED ? before.score : -before.score;
  }
  emit MoveJudged(after.node, note);
}

void GameReview::End(bool cancelled) {
  ++serial_;  // results still queued belong to the review that ended
  if (progress_ != nullptr) progress_->hide();
  emit Finished(cancelled);
}
