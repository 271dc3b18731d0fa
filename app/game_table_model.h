#pragma once
// The games of the library window's table: date, red, black, result, event, ECCO and moves,
// sorted by any column.

#include <QAbstractTableModel>
#include <vector>

#include "library/game_library.h"

class GameTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { DATE, RED, BLACK, RESULT, EVENT, ECCO, MOVES, COLUMNS };

  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<GameRow> rows);
  const GameRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  std::vector<GameRow> rows_;
  int sort_column_ = -1;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};
