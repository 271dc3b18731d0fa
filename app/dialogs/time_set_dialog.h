#pragma once
// The dialog "时间设置" that edits the time-control settings. Controls carry their numbers as
// object names ("1006" ... "1030").
//
// Every style can be chosen, "无时间限制" too. The style radios write the new style into the
// settings as soon as they are clicked, even if the dialog is cancelled afterwards; the times are
// stored only on OK.

#include <QDialog>

#include "engine/search/time_control.h"

class QLineEdit;
class QRadioButton;

class CTimeSetDlg : public QDialog {
  Q_OBJECT
 public:
  CTimeSetDlg(TimeControlSettings& settings, QWidget* parent = nullptr);

  void accept() override;

  // The note under "无时间限制": the time the computer still takes per move without a limit.
  static QString UnlimitedStyleText();

 private:
  void BuildControls();
  void InitialiseControls();
  void OnNoLimitClicked();  // 1006 无时间限制
  void OnLimitClicked();    // 1007 限时计时
  void OnSplitClicked();    // 1010 分段计时
  void EnableEdits(bool total, bool periods);
  // Reads an edit as a decimal integer; on failure tells the user and keeps the dialog open.
  bool ReadEdit(QLineEdit* edit, int* value);

  TimeControlSettings& settings_;
  int group_a_ = -1;  // 0: 1006 checked, 1: 1007 checked, -1: neither
  int group_b_ = -1;  // 0: 1010 checked, -1: not
  int total_time_ = 0;
  int total_moves_ = 0;  // no control edits it; carried through unchanged
  int first_time_ = 0;
  int first_moves_ = 0;
  int second_time_ = 0;
  int second_moves_ = 0;
  int increment_ = 0;
  int operation_ = 0;

  QRadioButton* no_limit_ = nullptr;        // 1006
  QRadioButton* limit_ = nullptr;           // 1007
  QRadioButton* split_ = nullptr;           // 1010
  QLineEdit* total_time_edit_ = nullptr;    // 1008
  QLineEdit* first_moves_edit_ = nullptr;   // 1011
  QLineEdit* first_time_edit_ = nullptr;    // 1012
  QLineEdit* second_moves_edit_ = nullptr;  // 1013
  QLineEdit* second_time_edit_ = nullptr;   // 1014
  QLineEdit* increment_edit_ = nullptr;     // 1029
  QLineEdit* operation_edit_ = nullptr;     // 1030
};
