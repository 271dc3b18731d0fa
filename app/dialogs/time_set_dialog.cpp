#include "app/dialogs/time_set_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/message_box.h"

namespace {

constexpr int STYLE_NONE = 1;
constexpr int STYLE_TOTAL = 2;
constexpr int STYLE_PERIODS = 3;

// The radio pair (group A, group B) of each style; any other pair is inconsistent.
int StyleOfRadios(int group_a, int group_b) {
  if (group_a == 0 && group_b == -1) return STYLE_NONE;
  if (group_a == 1 && group_b == -1) return STYLE_TOTAL;
  if (group_a == -1 && group_b == 0) return STYLE_PERIODS;
  return 0;
}

QRadioButton* MakeRadio(const QString& text, const char* id, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QLatin1String(id));
  radio->setAutoExclusive(false);  // the dialog decides which radios are checked
  return radio;
}

QLineEdit* MakeEdit(const char* id, bool digits_only, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(id));
  edit->setMaximumWidth(90);
  if (digits_only) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  return edit;
}

}  // namespace

QString CTimeSetDlg::UnlimitedStyleText() {
  return QStringLiteral("（电脑每步约思考%1秒）").arg(UNLIMITED_STYLE_MOVE_TIME / 100);
}

CTimeSetDlg::CTimeSetDlg(TimeControlSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  if (settings.style == STYLE_TOTAL) {
    group_a_ = 1;
  } else if (settings.style == STYLE_PERIODS) {
    group_b_ = 0;
  } else {
    group_a_ = 0;
  }
  total_time_ = settings.total_time;
  total_moves_ = settings.total_moves;
  first_time_ = settings.first_time;
  first_moves_ = settings.first_moves;
  second_time_ = settings.second_time;
  second_moves_ = settings.second_moves;
  increment_ = settings.increment;
  operation_ = settings.operation;

  setWindowTitle(QStringLiteral("时间设置"));
  BuildControls();
  InitialiseControls();
}

void CTimeSetDlg::BuildControls() {
  no_limit_ = MakeRadio(QStringLiteral("无时间限制"), "1006", this);
  limit_ = MakeRadio(QStringLiteral("限时计时"), "1007", this);
  split_ = MakeRadio(QStringLiteral("分段计时"), "1010", this);
  total_time_edit_ = MakeEdit("1008", true, this);
  first_moves_edit_ = MakeEdit("1011", true, this);
  first_time_edit_ = MakeEdit("1012", true, this);
  second_moves_edit_ = MakeEdit("1013", true, this);
  second_time_edit_ = MakeEdit("1014", true, this);
  increment_edit_ = MakeEdit("1029", false, this);
  operation_edit_ = MakeEdit("1030", false, this);

  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(no_limit_, row++, 0, 1, 5);
  // What "no limit" means for the computer: it still has to move.
  grid->addWidget(new QLabel(UnlimitedStyleText(), this), row++, 1, 1, 4);
  grid->addWidget(limit_, row++, 0, 1, 5);
  grid->addWidget(label("总时间"), row, 1);
  grid->addWidget(total_time_edit_, row, 3);
  grid->addWidget(label("秒"), row++, 4);
  grid->addWidget(split_, row++, 0, 1, 5);
  grid->addWidget(label("第一时间段"), row, 1);
  grid->addWidget(first_moves_edit_, row, 2);
  grid->addWidget(label("步"), row, 3, Qt::AlignLeft);
  grid->addWidget(first_time_edit_, row, 3, Qt::AlignRight);
  grid->addWidget(label("秒"), row++, 4);
  grid->addWidget(label("第二时间段"), row, 1);
  grid->addWidget(second_moves_edit_, row, 2);
  grid->addWidget(label("步"), row, 3, Qt::AlignLeft);
  grid->addWidget(second_time_edit_, row, 3, Qt::AlignRight);
  grid->addWidget(label("秒"), row++, 4);
  grid->addWidget(label("每步加时"), row, 0, 1, 2);
  grid->addWidget(increment_edit_, row, 2, 1, 2);
  grid->addWidget(label("10毫秒"), row++, 4);
  grid->addWidget(label("操作时间"), row, 0, 1, 2);
  grid->addWidget(operation_edit_, row, 2, 1, 2);
  grid->addWidget(label("10毫秒"), row++, 4);
  grid->setColumnMinimumWidth(0, 20);
  grid->setColumnMinimumWidth(3, 130);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CTimeSetDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CTimeSetDlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  connect(no_limit_, &QRadioButton::clicked, this, &CTimeSetDlg::OnNoLimitClicked);
  connect(limit_, &QRadioButton::clicked, this, &CTimeSetDlg::OnLimitClicked);
  connect(split_, &QRadioButton::clicked, this, &CTimeSetDlg::OnSplitClicked);
}

void CTimeSetDlg::EnableEdits(bool total, bool periods) {
  total_time_edit_->setEnabled(total);
  for (QLineEdit* edit :
       {first_moves_edit_, first_time_edit_, second_moves_edit_, second_time_edit_}) {
    edit->setEnabled(periods);
  }
}

void CTimeSetDlg::InitialiseControls() {
  total_time_edit_->setText(QString::number(total_time_));
  first_moves_edit_->setText(QString::number(first_moves_));
  first_time_edit_->setText(QString::number(first_time_));
  second_moves_edit_->setText(QString::number(second_moves_));
  second_time_edit_->setText(QString::number(second_time_));
  increment_edit_->setText(QString::number(increment_));
  operation_edit_->setText(QString::number(operation_));

  switch (StyleOfRadios(group_a_, group_b_)) {
    case STYLE_NONE:
      no_limit_->setChecked(true);
      EnableEdits(false, false);
      break;
    case STYLE_TOTAL:
      limit_->setChecked(true);
      EnableEdits(true, false);
      break;
    case STYLE_PERIODS:
      split_->setChecked(true);
      EnableEdits(false, true);
      break;
    default:
      break;
  }
}

void CTimeSetDlg::OnNoLimitClicked() {
  group_a_ = 0;
  group_b_ = -1;
  no_limit_->setChecked(true);
  limit_->setChecked(false);
  split_->setChecked(false);
  EnableEdits(false, false);
  settings_.style = STYLE_NONE;
}

void CTimeSetDlg::OnLimitClicked() {
  group_a_ = 1;
  group_b_ = -1;
  no_limit_->setChecked(false);
  limit_->setChecked(true);
  split_->setChecked(false);
  EnableEdits(true, false);
  settings_.style = STYLE_TOTAL;
}

void CTimeSetDlg::OnSplitClicked() {
  group_a_ = -1;
  group_b_ = 0;
  no_limit_->setChecked(false);
  limit_->setChecked(false);
  split_->setChecked(true);
  EnableEdits(false, true);
  settings_.style = STYLE_PERIODS;
}

bool CTimeSetDlg::ReadEdit(QLineEdit* edit, int* value) {
  bool ok = false;
  const int number = edit->text().trimmed().toInt(&ok, 10);
  if (!ok) {
    ShowMessageBox(this, QStringLiteral("请输入一个整数。"));
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  *value = number;
  return true;
}

void CTimeSetDlg::accept() {
  int total_time, first_moves, first_time, second_moves, second_time, increment, operation;
  if (!ReadEdit(total_time_edit_, &total_time) || !ReadEdit(first_moves_edit_, &first_moves) ||
      !ReadEdit(first_time_edit_, &first_time) || !ReadEdit(second_moves_edit_, &second_moves) ||
      !ReadEdit(second_time_edit_, &second_time) || !ReadEdit(increment_edit_, &increment) ||
      !ReadEdit(operation_edit_, &operation)) {
    return;
  }
  group_a_ = no_limit_->isChecked() ? 0 : limit_->isChecked() ? 1 : -1;
  group_b_ = split_->isChecked() ? 0 : -1;

  TimeControlSettings& s = settings_;
  switch (StyleOfRadios(group_a_, group_b_)) {
    case STYLE_PERIODS:
      s.style = STYLE_PERIODS;
      s.operation = operation;
      s.increment = increment;
      s.first_time = first_time;
      s.first_moves = first_moves;
      s.second_time = second_time;
      s.second_moves = second_moves;
      break;
    case STYLE_NONE:
      s.style = STYLE_NONE;
      s.operation = operation;
      s.increment = increment;
      break;
    case STYLE_TOTAL:
      s.style = STYLE_TOTAL;
      s.operation = operation;
      s.increment = increment;
      s.total_time = total_time;
      s.total_moves = total_moves_;
      break;
    default:
      QDialog::reject();
      ShowMessageBox(parentWidget(), QStringLiteral("时间设置有错"));
      return;
  }
  QDialog::accept();
}
