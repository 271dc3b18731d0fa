/*
 * Edits the book builder's four values: the fields start from a MakeBookValues, are checked on OK,
 * and are copied into values_ only when every field passes, so after a refused OK or a Cancel,
 * Values() still holds the values the dialog started with.
 */
#include "app/dialogs/make_book_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

#include "app/message_box.h"
#include "app/settings.h"

namespace {

// Reads a number within [low, high]; on failure tells the user and puts the caret there.
bool ReadNumber(QLineEdit* edit, double low, double high, double* value) {
  bool ok = false;
  // The text is trimmed before reading, so " 55.5 " reads as 55.5; both bounds are inclusive: 0
  // and 100 pass, 100.5 fails.
  const double number = edit->text().trimmed().toDouble(&ok);
  if (ok && number >= low && number <= high) {
    *value = number;
    return true;
  }
  // The message names the range from low and high, e.g. 0 and 100 for the ratio.
  ShowMessageBox(edit->window(),
                 QStringLiteral("请输入一个介于 %1 和 %2 之间的数。").arg(low).arg(high));
  // Focus and selection put the caret on the refused field, ready to be retyped.
  edit->setFocus();
  edit->selectAll();
  return false;
}

// Like ReadNumber but for integers, with the refusal text given by the caller; text such as "2.5"
// fails toInt and is refused.
bool ReadInteger(QLineEdit* edit, int low, int high, const QString& refusal, int* value) {
  bool ok = false;
  const int number = edit->text().trimmed().toInt(&ok);
  if (ok && number >= low && number <= high) {
    *value = number;
    return true;
  }
  ShowMessageBox(edit->window(), refusal);
  edit->setFocus();
  edit->selectAll();
  return false;
}

}  // namespace

CMakeBookDlg::CMakeBookDlg(const MakeBookValues& values, QWidget* parent)
    : QDialog(parent),
      values_(values),
      ratio_(new QLineEdit(QString::number(values.win_lose_percent), this)),
      mode_(new QLineEdit(QString::number(values.weight_mode), this)),
      width_(new QLineEdit(QString::number(values.book_width), this)),
      path_(new QLineEdit(values.pgn_path, this)) {
  setObjectName(QStringLiteral("makeBookDialog"));
  setWindowTitle(QStringLiteral("制作开局库"));
  ratio_->setObjectName(QStringLiteral("winLoseRatio"));
  mode_->setObjectName(QStringLiteral("weightMode"));
  width_->setObjectName(QStringLiteral("bookWidth"));
  path_->setObjectName(QStringLiteral("pgnPath"));
  auto* choose = new QPushButton(QStringLiteral("选择"), this);
  choose->setObjectName(QStringLiteral("choosePath"));
  connect(choose, &QPushButton::clicked, this, &CMakeBookDlg::OnChoose);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("赢输比率"), this), 0, 0);
  grid->addWidget(ratio_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(0--100)"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("开局库制作赢棋比率"), this), 1, 0);
  grid->addWidget(mode_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(1--3)"), this), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("从开局库提取走法步数"), this), 2, 0);
  grid->addWidget(width_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("步"), this), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("棋谱路径"), this), 3, 0);
  grid->addWidget(path_, 3, 1);
  grid->addWidget(choose, 3, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void CMakeBookDlg::OnChoose() {
  // The file dialog opens in the remembered games folder, and a chosen file updates that folder
  // for later dialogs.
  QFileDialog dialog(this, QString(), RememberedFolder(FileFolder::GAMES));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("pgn"));
  dialog.setNameFilter(QStringLiteral("Text File (*.pgn)"));
  dialog.selectFile(QStringLiteral("*.pgn"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    path_->setText(dialog.selectedFiles().first());
    RememberFolder(FileFolder::GAMES, path_->text());
  }
}

void CMakeBookDlg::accept() {
  // Reads into a fresh MakeBookValues, so values_ stays untouched until all three numbers pass.
  MakeBookValues values;
  // The || chain stops at the first refused field, so one OK shows at most one message: ratio 120
  // with mode 5 reports only the ratio.
  if (!ReadNumber(ratio_, 0, 100, &values.win_lose_percent) ||
      !ReadInteger(mode_, 1, 3, QStringLiteral("请输入一个介于 1 和 3 之间的整数。"),
                   &values.weight_mode) ||
      // A book width below one would leave the book nothing to choose from.
      !ReadInteger(width_, 1, INT_MAX, QStringLiteral("请输入一个正整数。"), &values.book_width)) {
    return;
  }
  // The path is only trimmed; nothing checks that it exists.
  values.pgn_path = path_->text().trimmed();
  values_ = values;
  QDialog::accept();
}
