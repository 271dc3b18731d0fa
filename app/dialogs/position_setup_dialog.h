#pragma once
// "编辑局面": the player sets a position up on a board of its own (CSetupBoard), chooses the side
// to move, clears the board or puts the initial position back, and confirms. A position the
// engine cannot take is refused with the engine's reason and the dialog stays open.

#include <QDialog>

#include "game/gui_move.h"

class CSetupBoard;
class QButtonGroup;
class QLabel;

class CPositionSetupDlg : public QDialog {
  Q_OBJECT
 public:
  CPositionSetupDlg(const GuiBoard& board, int side, QWidget* parent = nullptr);

  CSetupBoard* Board() const { return board_; }
  const GuiBoard& Position() const;
  int Side() const;
  void SetSide(int side);

  void ClearBoard();       // 清空棋盘
  void InitialPosition();  // 初始局面

  // Takes the position only when the engine can hold it, else says why.
  void accept() override;

 private:
  void ShowFen();

  CSetupBoard* board_;
  QButtonGroup* side_;
  QLabel* fen_ = nullptr;
};

// Why the engine refuses a position with `side` to move, in the program's words; empty when it
// takes it.
QString SetupRefusal(const GuiBoard& board, int side);
