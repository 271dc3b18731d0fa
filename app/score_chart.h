#pragma once
// The review's score chart "局势图", docked under the move list: the score from Red's side after
// each reviewed move of the main line, Red's advantage upwards. A click in the plot shows the
// position after the move plotted nearest to it.

#include <QDockWidget>
#include <vector>

#include "game/game_record.h"

class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

class ScoreChart : public QDockWidget {
  Q_OBJECT
 public:
  explicit ScoreChart(QWidget* parent = nullptr);

  // Plots the reviewed moves of the record's main line; the dock hides when there are none.
  void ShowRecord(const GameRecord& record);
  // The plotted moves, in order, one point each.
  const std::vector<const TreeNode*>& Moves() const { return moves_; }
  QLineSeries* Line() const { return line_; }
  QScatterSeries* Points() const { return points_; }
  QChartView* View() const { return view_; }
  // The move whose point lies nearest to `x` (a ply); nullptr when nothing is plotted.
  const TreeNode* MoveNear(double x) const;

 signals:
  void MoveChosen(const TreeNode* move);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QChartView* view_;
  QLineSeries* line_;
  QScatterSeries* points_;
  QValueAxis* x_axis_;
  QValueAxis* y_axis_;
  std::vector<const TreeNode*> moves_;
};
