#pragma once
// The window "棋库" ("libraryWindow", 文件 › 棋库, Ctrl+L): the games of the open library in a
// table that sorts by any column, filters by player (either side), red, black, event, date
// range, result, ECCO code and free text, 搜索局面 for the games that reached the position on
// the board, and the library's own commands: a new library, another library, the bundled one,
// importing game files and exporting the games selected to one game file. A double click opens
// a game on the board.

#include <QWidget>

#include "library/game_library.h"

class GameTableModel;
class LibraryControl;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CLibraryWindow : public QWidget {
  Q_OBJECT
 public:
  CLibraryWindow(LibraryControl* control, QWidget* parent = nullptr);

  // Lists the games that pass the filters; false (with a message on the window) when the
  // library cannot answer.
  bool FindGames();
  // Lists the games that reached the shown position, within the other filters.
  bool SearchPosition();
  // The library changed (another file, an import): the path line and the list follow.
  void LibraryChanged();
  // Writes the games selected to one game file.
  bool ExportSelected(const QString& path);

  GameFilter Filter() const;
  GameTableModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  QLabel* Status() const { return status_; }
  QLineEdit* PlayerFilter() const { return player_; }

 private:
  bool List(const GameFilter& filter, bool position);
  QLineEdit* AddFilter(QGridLayout* grid, const QString& label, const char* name, int row,
                       int column);

  LibraryControl* control_;
  QLabel* path_;
  QLabel* status_;
  QLineEdit* player_;
  QLineEdit* red_;
  QLineEdit* black_;
  QLineEdit* event_;
  QLineEdit* date_from_;
  QLineEdit* date_to_;
  QComboBox* result_;
  QLineEdit* ecco_;
  QLineEdit* text_;
  QTableView* table_;
  GameTableModel* model_;
};
