/*
 * Builds one combo box per side listing the human, then Tervalo, then the configured engines in
 * the given order, preselects the present players, and turns the chosen row back into a
 * PlayerChoice; row 0 maps to the default (human) choice, row 1 to an empty engine name, later
 * rows to that row's text.
 */
#include "app/dialogs/players_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "engine/board/types.h"

namespace {

// The boxes list the human, Tervalo, then the engines.
constexpr int HUMAN_ROW = 0;
constexpr int TERVALO_ROW = 1;
constexpr int FIRST_ENGINE_ROW = 2;

}  // namespace

CPlayersDlg::CPlayersDlg(const QStringList& engines, const PlayerChoice& red,
                         const PlayerChoice& black, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("对局双方"));
  auto* form = new QFormLayout(this);
  for (int side : {SIDE_RED, SIDE_BLACK}) {
    QComboBox* box = new QComboBox(this);
    box->setObjectName(side == SIDE_RED ? QStringLiteral("red") : QStringLiteral("black"));
    box->addItem(QStringLiteral("人类棋手"));
    box->addItem(QStringLiteral("Tervalo（内置引擎）"));
    box->addItems(engines);
    const PlayerChoice& now = side == SIDE_RED ? red : black;
    // indexOf gives -1 for a name not in the list. With engines {"A", "B"} and engine "B", the row
    // is 2 + 1 = 3. An unknown name falls back to Tervalo.
    const int engine_row = static_cast<int>(engines.indexOf(now.engine));
    box->setCurrentIndex(!now.computer          ? HUMAN_ROW
                         : now.engine.isEmpty() ? TERVALO_ROW
                         : engine_row >= 0      ? FIRST_ENGINE_ROW + engine_row
                                                : TERVALO_ROW);
    // Choice and Box index boxes_ by the same side value used here.
    boxes_[side] = box;
    form->addRow(side == SIDE_RED ? QStringLiteral("红方：") : QStringLiteral("黑方："), box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

PlayerChoice CPlayersDlg::Choice(int side) const {
  const int row = boxes_[side]->currentIndex();
  // The `<=` also sends a row of -1 to the human.
  if (row <= HUMAN_ROW) return PlayerChoice{};
  if (row == TERVALO_ROW) return PlayerChoice{true, QString()};
  // The name is the row's text, so it equals the string that was passed in `engines`.
  return PlayerChoice{true, boxes_[side]->currentText()};
}
