#pragma once
// "选择棋局": the games of a file that holds several, a row each ("games") with its number, red,
// black, result, event and date. The line "filter" keeps the rows that hold its text; a double
// click or 确定 takes the chosen game.

#include <QDialog>

#include "game/pgn_file.h"

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

class CGameChooserDlg : public QDialog {
  Q_OBJECT
 public:
  // `current`: the game to select at first (its number from 0; another value selects the first).
  CGameChooserDlg(const GameCollection& collection, const QString& file_name, int current,
                  QWidget* parent = nullptr);

  // The chosen game's number from 0; -1 when no row is selected.
  int Chosen() const;

  QTableView* Games() const { return games_; }
  QLineEdit* Filter() const { return filter_; }

 private:
  QSortFilterProxyModel* filtered_;
  QTableView* games_;
  QLineEdit* filter_;
};
