/*
 * Edits one row of a table of book moves through a dialog. The constructor copies the row's cells
 * into the editors, and accept writes the score and the quality back into columns 1 and 2 of the
 * same row. Column 0 holds the move, and the frequency starts blank.
 */
#include "app/dialogs/book_row_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// A cell with no item reads as empty text.
QString CellText(const QTableWidget* list, int row, int column) {
  const QTableWidgetItem* item = list->item(row, column);
  return item ? item->text() : QString();
}

// Creates the item when the cell has none, so an empty cell can still receive text.
void SetCellText(QTableWidget* list, int row, int column, const QString& text) {
  if (QTableWidgetItem* item = list->item(row, column)) {
    item->setText(text);
  } else {
    list->setItem(row, column, new QTableWidgetItem(text));
  }
}

}  // namespace

CBookRowDlg::CBookRowDlg(QTableWidget* list, int row, QWidget* parent)
    : QDialog(parent),
      list_(list),
      row_(row),
      move_(new QLineEdit(CellText(list, row, 0), this)),
      score_(new QLineEdit(CellText(list, row, 1), this)),
      frequency_(new QLineEdit(this)),
      quality_(new QComboBox(this)) {
  setObjectName(QStringLiteral("bookRowDialog"));
  setWindowTitle(QStringLiteral("开局库信息编辑"));
  move_->setObjectName(QStringLiteral("move"));
  move_->setReadOnly(true);
  score_->setObjectName(QStringLiteral("score"));
  frequency_->setObjectName(QStringLiteral("frequency"));
  frequency_->setEnabled(false);
  quality_->setObjectName(QStringLiteral("quality"));
  quality_->setEditable(true);
  quality_->addItems({QStringLiteral("好"), QStringLiteral("差"), QStringLiteral("未知")});
  // Set as edit text so that a quality other than the three choices still shows as it is.
  quality_->setEditText(CellText(list, row, 2));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("走法："), move_);
  form->addRow(QStringLiteral("分数："), score_);
  form->addRow(QStringLiteral("频率："), frequency_);
  form->addRow(QStringLiteral("优劣："), quality_);
  form->addRow(buttons);
}

void CBookRowDlg::accept() {
  // A row index outside the table's current rows writes nothing, but the dialog still accepts.
  if (row_ >= 0 && row_ < list_->rowCount()) {
    SetCellText(list_, row_, 1, score_->text());
    SetCellText(list_, row_, 2, quality_->currentText());
  }
  QDialog::accept();
}
