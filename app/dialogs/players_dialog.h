#pragma once
// The dialog "对局双方": for Red and for Black, who plays: the human at the board, the built-in
// Tervalo, or one of the engines of 引擎管理.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;

struct PlayerChoice {
  bool computer = false;  // false: the human
  QString engine;         // for the computer: an engine of the list, empty for Tervalo

  bool operator==(const PlayerChoice& other) const = default;
};

class CPlayersDlg : public QDialog {
  Q_OBJECT
 public:
  // `engines`: the names of the configured engines; `red` and `black`: the present players.
  CPlayersDlg(const QStringList& engines, const PlayerChoice& red, const PlayerChoice& black,
              QWidget* parent = nullptr);

  PlayerChoice Choice(int side) const;
  QComboBox* Box(int side) const { return boxes_[side]; }

 private:
  QComboBox* boxes_[2];
};
