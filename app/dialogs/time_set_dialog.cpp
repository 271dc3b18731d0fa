/*
 * Lets the user edit time-control settings, optionally with separate times for Black and a setting
 * for losing on time. The constructor copies the settings into members, builds the controls, then
 * fills them from those copies; the order matters because filling writes into the edits. The three
 * style radios are not auto-exclusive. ShowStyle checks exactly one of them and enables only the
 * edits that style uses. A user click writes the style into the settings at once. OK reads every
 * edit as an integer, then the odds, then writes only the fields the checked style uses, and
 * finally the optional outputs.
 */
#include "app/dialogs/time_set_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <tuple>

#include "app/message_box.h"

namespace {

// What CheckedStyle gives when no style radio, or more than one, is checked.
constexpr int NO_STYLE = 0;

QRadioButton* MakeRadio(const QString& text, const char* name, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QLatin1String(name));
  radio->setAutoExclusive(false);  // the dialog decides which radios are checked
  return radio;
}

// The digits-only validator still accepts an empty text, which ReadEdit then refuses. Edits
// without it (increment, operation) may hold any text until ReadEdit parses them.
QLineEdit* MakeEdit(const char* name, bool digits_only, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaximumWidth(90);
  if (digits_only) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  return edit;
}

}  // namespace

QString CTimeSetDlg::UnlimitedStyleText() {
  // Integer division drops any remainder: a constant of 250 would show 2.
  return QStringLiteral("（电脑每步约思考%1秒）").arg(UNLIMITED_STYLE_MOVE_TIME / 100);
}

CTimeSetDlg::CTimeSetDlg(TimeControlSettings& settings, QWidget* parent, TimeOdds* odds,
                         bool* loses_on_time)
    : QDialog(parent), settings_(settings), odds_(odds), time_loss_(loses_on_time) {
  // These copies only seed the edits. total_moves_ is also written back on OK with the total
  // style, because no control edits it.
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
  no_limit_ = MakeRadio(QStringLiteral("无时间限制"), "noLimit", this);
  limit_ = MakeRadio(QStringLiteral("限时计时"), "totalLimit", this);
  split_ = MakeRadio(QStringLiteral("分段计时"), "periods", this);
  total_time_edit_ = MakeEdit("totalTime", true, this);
  first_moves_edit_ = MakeEdit("firstMoves", true, this);
  first_time_edit_ = MakeEdit("firstTime", true, this);
  second_moves_edit_ = MakeEdit("secondMoves", true, this);
  second_time_edit_ = MakeEdit("secondTime", true, this);
  increment_edit_ = MakeEdit("increment", false, this);
  operation_edit_ = MakeEdit("operationTime", false, this);

  // The labels are UTF-8 literals, hence fromUtf8.
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  auto* grid = new QGridLayout;
  int row = 0;
  // The radios span all five columns; the rows under them start at column 1, and column 0 serves
  // as an indent.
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
  // The "步" label and the time edit share column 3, one aligned left and one right. The 130-pixel
  // minimum below gives them room.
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
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
  // Connected to the override, so OK validates before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &CTimeSetDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CTimeSetDlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  BuildOddsControls(layout);
  layout->addWidget(buttons);

  // clicked fires only for user clicks, not for setChecked in ShowStyle, so programmatic changes
  // never store a style.
  connect(no_limit_, &QRadioButton::clicked, this, [this] { OnStyleClicked(TIME_STYLE_NONE); });
  connect(limit_, &QRadioButton::clicked, this, [this] { OnStyleClicked(TIME_STYLE_TOTAL); });
  connect(split_, &QRadioButton::clicked, this, [this] { OnStyleClicked(TIME_STYLE_PERIODS); });
}

void CTimeSetDlg::BuildOddsControls(QVBoxLayout* layout) {
  // Without odds_, odds_box_ and the Black edits stay null; ReadOdds checks odds_ first, and
  // EnableOddsEdits is connected only here.
  if (odds_ != nullptr) {
    odds_box_ = new QCheckBox(QStringLiteral("双方不同（以下为黑方用时）"), this);
    odds_box_->setObjectName(QStringLiteral("timeOdds"));
    odds_box_->setChecked(odds_->on);
    black_total_time_edit_ = MakeEdit("blackTotalTime", true, this);
    black_first_time_edit_ = MakeEdit("blackFirstTime", true, this);
    black_second_time_edit_ = MakeEdit("blackSecondTime", true, this);
    black_increment_edit_ = MakeEdit("blackIncrement", false, this);
    black_total_time_edit_->setText(QString::number(odds_->total_time));
    black_first_time_edit_->setText(QString::number(odds_->first_time));
    black_second_time_edit_->setText(QString::number(odds_->second_time));
    black_increment_edit_->setText(QString::number(odds_->increment));
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(odds_box_, row++, 0, 1, 3);
    // Each tuple makes one row: label, Black's edit, unit.
    for (const auto& [text, edit, unit] :
         {std::tuple{"总时间", black_total_time_edit_, "秒"},
          std::tuple{"第一时间段", black_first_time_edit_, "秒"},
          std::tuple{"第二时间段", black_second_time_edit_, "秒"},
          std::tuple{"每步加时", black_increment_edit_, "10毫秒"}}) {
      grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 1);
      grid->addWidget(edit, row, 2);
      grid->addWidget(new QLabel(QString::fromUtf8(unit), this), row++, 3);
    }
    grid->setColumnMinimumWidth(0, 20);
    layout->addLayout(grid);
    connect(odds_box_, &QCheckBox::toggled, this, &CTimeSetDlg::EnableOddsEdits);
    // The box was checked before the connect, so this call sets the initial enabled state.
    EnableOddsEdits();
  }
  if (time_loss_ != nullptr) {
    no_time_loss_box_ = new QCheckBox(QStringLiteral("超时不判负"), this);
    no_time_loss_box_->setObjectName(QStringLiteral("noTimeLoss"));
    // The box shows the inverse of *time_loss_: checked means no loss on time.
    no_time_loss_box_->setChecked(!*time_loss_);
    layout->addWidget(no_time_loss_box_);
  }
}

void CTimeSetDlg::EnableOddsEdits() {
  for (QLineEdit* edit : {black_total_time_edit_, black_first_time_edit_, black_second_time_edit_,
                          black_increment_edit_}) {
    edit->setEnabled(odds_box_->isChecked());
  }
}

bool CTimeSetDlg::ReadOdds(TimeOdds* odds) {
  // With no odds, *odds is left as is, and accept writes nothing back for it.
  if (odds_ == nullptr) return true;
  odds->on = odds_box_->isChecked();
  // The && stops at the first bad edit, which alone gets the message and the focus.
  return ReadEdit(black_total_time_edit_, &odds->total_time) &&
         ReadEdit(black_first_time_edit_, &odds->first_time) &&
         ReadEdit(black_second_time_edit_, &odds->second_time) &&
         ReadEdit(black_increment_edit_, &odds->increment);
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

  // Any stored style other than total or periods is shown as no limit.
  ShowStyle(settings_.style == TIME_STYLE_TOTAL     ? TIME_STYLE_TOTAL
            : settings_.style == TIME_STYLE_PERIODS ? TIME_STYLE_PERIODS
                                                    : TIME_STYLE_NONE);
}

void CTimeSetDlg::ShowStyle(int style) {
  no_limit_->setChecked(style == TIME_STYLE_NONE);
  limit_->setChecked(style == TIME_STYLE_TOTAL);
  split_->setChecked(style == TIME_STYLE_PERIODS);
  // The increment and operation edits stay enabled for every style.
  EnableEdits(style == TIME_STYLE_TOTAL, style == TIME_STYLE_PERIODS);
}

int CTimeSetDlg::CheckedStyle() const {
  // The bools add up to a count. Zero or two or more checked radios give NO_STYLE.
  const int checked = no_limit_->isChecked() + limit_->isChecked() + split_->isChecked();
  if (checked != 1) return NO_STYLE;
  return no_limit_->isChecked() ? TIME_STYLE_NONE
         : limit_->isChecked()  ? TIME_STYLE_TOTAL
                                : TIME_STYLE_PERIODS;
}

void CTimeSetDlg::OnStyleClicked(int style) {
  ShowStyle(style);
  settings_.style = style;
}

bool CTimeSetDlg::ReadEdit(QLineEdit* edit, int* value) {
  bool ok = false;
  // Surrounding spaces are trimmed, so " 30 " reads as 30. An empty text, a fraction or a number
  // beyond int's range fails.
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
  // All seven edits are read, including those disabled for the checked style, so a bad value there
  // also blocks OK.
  int total_time, first_moves, first_time, second_moves, second_time, increment, operation;
  if (!ReadEdit(total_time_edit_, &total_time) || !ReadEdit(first_moves_edit_, &first_moves) ||
      !ReadEdit(first_time_edit_, &first_time) || !ReadEdit(second_moves_edit_, &second_moves) ||
      !ReadEdit(second_time_edit_, &second_time) || !ReadEdit(increment_edit_, &increment) ||
      !ReadEdit(operation_edit_, &operation)) {
    return;
  }
  TimeOdds odds;
  if (!ReadOdds(&odds)) return;
  TimeControlSettings& s = settings_;
  // Fields the chosen style does not use keep their earlier values in the settings.
  switch (CheckedStyle()) {
    case TIME_STYLE_PERIODS:
      s.style = TIME_STYLE_PERIODS;
      s.operation = operation;
      s.increment = increment;
      s.first_time = first_time;
      s.first_moves = first_moves;
      s.second_time = second_time;
      s.second_moves = second_moves;
      break;
    case TIME_STYLE_NONE:
      s.style = TIME_STYLE_NONE;
      s.operation = operation;
      s.increment = increment;
      break;
    case TIME_STYLE_TOTAL:
      s.style = TIME_STYLE_TOTAL;
      s.operation = operation;
      s.increment = increment;
      s.total_time = total_time;
      s.total_moves = total_moves_;
      break;
    // With no single style checked, the dialog is rejected and the message goes to the parent. The
    // odds and the time-loss setting are not written.
    default:
      QDialog::reject();
      ShowMessageBox(parentWidget(), QStringLiteral("时间设置有错"));
      return;
  }
  // The optional outputs are written only after the style check has passed.
  if (odds_ != nullptr) *odds_ = odds;
  if (time_loss_ != nullptr) *time_loss_ = !no_time_loss_box_->isChecked();
  QDialog::accept();
}
