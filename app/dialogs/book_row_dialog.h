#pragma once
// "开局库信息编辑": edits one row of the info panel's book list. 走法 ("move") is shown
// read-only, 分数 ("score") can be changed, 频率 ("frequency") is disabled, 优劣 ("quality")
// offers "好", "差" and "未知" or any text. OK writes the score and the quality back into the row;
// only the list changes, the book files are not touched.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

class CBookRowDlg : public QDialog {
  Q_OBJECT
 public:
  CBookRowDlg(QTableWidget* list, int row, QWidget* parent = nullptr);

  void accept() override;

 private:
  QTableWidget* list_;
  int row_;
  QLineEdit* move_;
  QLineEdit* score_;
  QLineEdit* frequency_;
  QComboBox* quality_;
};
