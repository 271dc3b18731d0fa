#pragma once
// The about box (100): the program's icon, "Hanborel 1.0 版" and OK.

#include <QDialog>

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
