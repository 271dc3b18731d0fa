/*
 * Serves the library table from a vector of GameRow. SetRows replaces all the rows under a model
 * reset and then applies the last sort again, so new rows keep the order the user chose. data
 * turns each field into display text, and sort reorders the rows in place between the layout
 * signals.
 */
#include "app/game_table_model.h"

#include <algorithm>

#include "app/library_text.h"

void GameTableModel::SetRows(std::vector<GameRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  if (sort_column_ >= 0) {
    sort(sort_column_, sort_order_);
  }
}

int GameTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GameTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : COLUMNS;
}

QVariant GameTableModel::data(const QModelIndex& index, int role) const {
  // Only display text is given; every other role is empty.
  if (role != Qt::DisplayRole || !index.isValid()) {
    return {};
  }
  const GameRow& row = rows_[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case DATE:
      return DisplayDate(row);
    case RED:
      return QString::fromStdString(row.red);
    case BLACK:
      return QString::fromStdString(row.black);
    case RESULT:
      return ResultWord(row.result);
    case EVENT:
      return QString::fromStdString(row.event);
    case ECCO:
      return QString::fromStdString(row.ecco);
    case MOVES:
      // Plies become full moves rounded up: 1 ply gives 1, 2 give 1, 3 give 2.
      return (row.plies + 1) / 2;
    default:
      return {};
  }
}

QVariant GameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
    return {};
  }
  static const char* const names[COLUMNS] = {"日期", "红方", "黑方", "结果",
                                             "赛事", "ECCO", "回合"};
  // A section outside the columns gets no header.
  return section >= 0 && section < COLUMNS ? QString::fromUtf8(names[section]) : QVariant();
}

void GameTableModel::sort(int column, Qt::SortOrder order) {
  sort_column_ = column;
  sort_order_ = order;
  const auto key_less = [column](const GameRow& a, const GameRow& b) {
    switch (column) {
      case DATE:
        return a.date_number < b.date_number;
      case RED:
        return a.red < b.red;
      case BLACK:
        return a.black < b.black;
      case RESULT:
        // Results are ordered by their stored_result values.
        return stored_result(a.result) < stored_result(b.result);
      case EVENT:
        return a.event < b.event;
      case ECCO:
        return a.ecco < b.ecco;
      case MOVES:
        return a.plies < b.plies;
      default:
        // A column outside the enum orders by id.
        return a.id < b.id;
    }
  };
  emit layoutAboutToBeChanged();
  // The sort is stable, so rows with equal keys keep their earlier order. Descending order swaps
  // the comparator's arguments rather than reversing the result, which keeps ties in that earlier
  // order too.
  if (order == Qt::AscendingOrder) {
    std::stable_sort(rows_.begin(), rows_.end(), key_less);
  } else {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const GameRow& a, const GameRow& b) { return key_less(b, a); });
  }
  emit layoutChanged();
}
