#pragma once
// The dialog "时间设置" that edits the time-control settings. The style radios are "noLimit",
// "totalLimit" and "periods"; the edits "totalTime", "firstMoves", "firstTime", "secondMoves",
// "secondTime", "increment" and "operationTime"; the buttons "ok" and "cancel". Given the time
// odds and the time-loss setting, it also shows the check box "双方不同" ("timeOdds") with
// Black's edits "blackTotalTime", "blackFirstTime", "blackSecondTime" and "blackIncrement",
// and the check box "超时不判负" ("noTimeLoss"); OK stores them.
//
// Every style can be chosen, "无时间限制" too. The style radios write the new style into the
// settings as soon as they are clicked, even if the dialog is cancelled afterwards; the times are
// stored only on OK.

#include <QDialog>

#include "engine/search/time_control.h"
#include "game/game_clock.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

class CTimeSetDlg : public QDialog {
  Q_OBJECT
 public:
  CTimeSetDlg(TimeControlSettings& settings, QWidget* parent = nullptr, TimeOdds* odds = nullptr,
              bool* loses_on_time = nullptr);

  void accept() override;

  // The note under "无时间限制": the time the computer still takes per move without a limit.
  static QString UnlimitedStyleText();

 private:
  void BuildControls();
  // The time odds and the time-loss setting, when the dialog edits them.
  void BuildOddsControls(QVBoxLayout* layout);
  void EnableOddsEdits();
  bool ReadOdds(TimeOdds* odds);
  void InitialiseControls();
  // A style radio clicked (无时间限制, 限时计时 or 分段计时): the style is stored at once.
  void OnStyleClicked(int style);
  // Checks the style's radio alone and enables the edits it uses.
  void ShowStyle(int style);
  // The TIME_STYLE_* of the one checked radio; 0 when none, or more than
  // one, is checked.
  int CheckedStyle() const;
  void EnableEdits(bool total, bool periods);
  // Reads an edit as a decimal integer; on failure tells the user and keeps the dialog open.
  bool ReadEdit(QLineEdit* edit, int* value);

  TimeControlSettings& settings_;
  TimeOdds* odds_;
  bool* time_loss_;
  int total_time_ = 0;
  int total_moves_ = 0;  // no control edits it; carried through unchanged
  int first_time_ = 0;
  int first_moves_ = 0;
  int second_time_ = 0;
  int second_moves_ = 0;
  int increment_ = 0;
  int operation_ = 0;

  QRadioButton* no_limit_ = nullptr;
  QRadioButton* limit_ = nullptr;
  QRadioButton* split_ = nullptr;
  QLineEdit* total_time_edit_ = nullptr;
  QLineEdit* first_moves_edit_ = nullptr;
  QLineEdit* first_time_edit_ = nullptr;
  QLineEdit* second_moves_edit_ = nullptr;
  QLineEdit* second_time_edit_ = nullptr;
  QLineEdit* increment_edit_ = nullptr;
  QLineEdit* operation_edit_ = nullptr;
  QCheckBox* odds_box_ = nullptr;
  QLineEdit* black_total_time_edit_ = nullptr;
  QLineEdit* black_first_time_edit_ = nullptr;
  QLineEdit* black_second_time_edit_ = nullptr;
  QLineEdit* black_increment_edit_ = nullptr;
  QCheckBox* no_time_loss_box_ = nullptr;
};
