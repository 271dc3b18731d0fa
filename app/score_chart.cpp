/*
 * Plots the review scores kept in the comments of the main line's moves, a line with a dot per
 * move over ply, in a dock that stays hidden while no move is scored. ShowRecord rebuilds both
 * series, the list of plotted moves and both axis ranges on each call. The event filter on the
 * chart view's viewport turns a left click in the plot into the nearest plotted move, found by
 * MoveNear and emitted as MoveChosen.
 */
#include "app/score_chart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/game_review.h"
#include "game/review_note.h"

namespace {

// The score axis never shrinks below this, so that small advantages look small.
constexpr int MIN_SCORE_RANGE = 200;
// The score axis ends are rounded up to a multiple of this.
constexpr int SCORE_STEP = 100;
// Five ticks over a range symmetric about zero put one on zero: a range of 200 gives ticks at
// -200, -100, 0, 100 and 200.
constexpr int SCORE_TICKS = 5;
constexpr int CHART_HEIGHT = 160;
constexpr qreal POINT_SIZE = 7;

}  // namespace

ScoreChart::ScoreChart(QWidget* parent)
    : QDockWidget(QStringLiteral("局势图"), parent),
      view_(new QChartView(this)),
      line_(new QLineSeries(this)),
      points_(new QScatterSeries(this)),
      x_axis_(new QValueAxis(this)),
      y_axis_(new QValueAxis(this)) {
  setObjectName(QStringLiteral("ScoreChart"));
  QChart* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->addSeries(line_);
  chart->addSeries(points_);
  points_->setMarkerSize(POINT_SIZE);
  x_axis_->setLabelFormat(QStringLiteral("%d"));
  x_axis_->setTitleText(QStringLiteral("步"));
  y_axis_->setLabelFormat(QStringLiteral("%d"));
  y_axis_->setTickCount(SCORE_TICKS);
  y_axis_->setTitleText(QStringLiteral("红方分数"));
  chart->addAxis(x_axis_, Qt::AlignBottom);
  chart->addAxis(y_axis_, Qt::AlignLeft);
  // Both series use the same two axes, so each dot sits on a corner of the line.
  for (QXYSeries* series : {static_cast<QXYSeries*>(line_), static_cast<QXYSeries*>(points_)}) {
    series->attachAxis(x_axis_);
    series->attachAxis(y_axis_);
  }
  view_->setChart(chart);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumHeight(CHART_HEIGHT);
  setWidget(view_);
  // The view's mouse events arrive at its viewport, so the clicks are watched there.
  view_->viewport()->installEventFilter(this);
  hide();
}

bool ScoreChart::eventFilter(QObject* watched, QEvent* event) {
  // A click anywhere in the plot chooses the move plotted nearest to it along the move axis:
  // the points stand a pixel or two apart in a long game, too close to aim at one.
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QChart* chart = view_->chart();
    // The viewport position goes to scene and then to chart coordinates, the frame that plotArea
    // and mapToValue use.
    const QPointF at = chart->mapFromScene(view_->mapToScene(mouse->position().toPoint()));
    if (mouse->button() == Qt::LeftButton && chart->plotArea().contains(at)) {
      if (const TreeNode* move = MoveNear(chart->mapToValue(at, points_).x())) {
        emit MoveChosen(move);
        // A click that chose a move is consumed; every other event goes on to the dock widget.
        return true;
      }
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

void ScoreChart::ShowRecord(const GameRecord& record) {
  moves_.clear();
  QList<QPointF> points;
  int range = MIN_SCORE_RANGE;
  // Only the main line is followed; variations are never plotted.
  for (const TreeNode* node = record.Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    const std::optional<int> scored = CommentScore(node->comment);
    // Unscored moves are skipped, so the line joins the scored moves on either side of a gap.
    if (!scored) continue;
    // The cap bounds the score axis as well, since range grows only from clamped scores.
    const int score = std::clamp(*scored, -REVIEW_SCORE_CAP, REVIEW_SCORE_CAP);
    moves_.push_back(node);
    points.append(QPointF(node->ply, score));
    range = std::max(range, std::abs(score));
  }
  line_->replace(points);
  points_->replace(points);
  // With nothing plotted the move axis still spans 0 to 1, never an empty range.
  const int last = points.isEmpty() ? 1 : static_cast<int>(points.back().x());
  x_axis_->setRange(0, std::max(last, 1));
  // Whole hundreds at the ends, so that the five ticks fall on round scores.
  range = (range + SCORE_STEP - 1) / SCORE_STEP * SCORE_STEP;
  y_axis_->setRange(-range, range);
  setVisible(!moves_.empty());
}

const TreeNode* ScoreChart::MoveNear(double x) const {
  const TreeNode* nearest = nullptr;
  double distance = 0;
  for (const TreeNode* move : moves_) {
    const double d = std::abs(move->ply - x);
    // A strict comparison keeps the earlier move on a tie: x = 10.5 between plies 10 and 11 picks
    // ply 10.
    if (nearest == nullptr || d < distance) {
      nearest = move;
      distance = d;
    }
  }
  return nearest;
}
