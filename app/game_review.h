#pragma once
// 分析整局: the engine searches every position of the game's main line, at a fixed depth or for
// a fixed time each, on a thread of its own, under a progress window with 取消. Each move is
// judged once the positions before and after it are searched: its score from Red's side, and
// when it lost more than the thresholds against the engine's best move, a mistake (？) or a
// blunder (？？) with that better move. The judgements go to the game control as they come, so
// that a cancelled review keeps those it has made.
//
// The searches run on an engine of the review's own, set to each position in turn: the game's
// engine and its position are not touched.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/analysis_settings.h"
#include "engine/engine.h"
#include "game/game_record.h"
#include "game/review_note.h"

class QProgressDialog;
class QWidget;

// Scores beyond this (mates, a side without moves) count as this much: a lost game is lost by
// a bounded amount, and the chart keeps a readable scale.
constexpr int REVIEW_SCORE_CAP = 2000;

class GameReview : public QObject {
  Q_OBJECT
 public:
  explicit GameReview(QWidget* window);
  // Cancels a running review.
  ~GameReview() override;

  // Starts reviewing the main line of `record` (the record must outlive the review or cancel
  // it first). False when the game has no move, a review runs or the review's engine cannot
  // have its memory.
  bool Start(const GameRecord& record, const AnalysisSettings& settings);
  // Stops the search and waits for its thread; the moves judged so far stay judged.
  void Cancel();
  bool Running() const { return thread_.joinable(); }
  QProgressDialog* Progress() const { return progress_; }

 signals:
  void MoveJudged(const TreeNode* move, const ReviewNote& note);
  // After the last judgement, or after a cancel; no thread is left then.
  void Finished(bool cancelled);

 private:
  struct Position {
    GuiBoard board;
    int side;
    const TreeNode* node;  // the move that led here (the root for the start)
    int score = 0;         // from the side to move's view, capped
    Move best = NO_MOVE;
    bool searched = false;
  };
  void Searched(int serial, int index, int score, Move best);
  void Judge(int index);
  void End(bool cancelled);

  QPointer<QWidget> window_;
  QProgressDialog* progress_ = nullptr;
  std::vector<Position> positions_;
  AnalysisSettings settings_;
  std::unique_ptr<Engine> engine_;  // a fresh one for every review
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  int serial_ = 0;
  int searched_ = 0;
};
