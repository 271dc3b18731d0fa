/*
 * Shows five radio-button groups side by side and a sound check box, each group's selected index
 * standing for one BoardScheme field. The constructor builds each group with AddGroup from the
 * given scheme. Scheme and SoundOn read the buttons back after the dialog closes; the dialog
 * itself stores nothing.
 */
#include "app/dialogs/board_scheme_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CBoardSchemeDlg::CBoardSchemeDlg(const BoardScheme& scheme, bool sound_on, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("boardSchemeDialog"));
  setWindowTitle(QStringLiteral("界面方案设置"));
  auto* grid = new QGridLayout;
  // Groups are laid out left to right in the order of these calls, since AddGroup puts each one in
  // the next free grid column.
  background_ = AddGroup(grid, QStringLiteral("背景"),
                         {{"backgroundGauze", QStringLiteral("模纱")},
                          {"backgroundMarble", QStringLiteral("大理石")},
                          {"backgroundGreen", QStringLiteral("绿色")}},
                         scheme.background);
  size_ = AddGroup(grid, QStringLiteral("大小"),
                   {{"sizeLarge", QStringLiteral("大棋子")},
                    {"sizeMedium", QStringLiteral("中棋子")},
                    {"sizeSmall", QStringLiteral("小棋子")}},
                   scheme.size);
  location_ = AddGroup(grid, QStringLiteral("信息框位置"),
                       {{"panelRight", QStringLiteral("右侧")},
                        {"panelBottom", QStringLiteral("下方")},
                        {"panelLeft", QStringLiteral("左侧")},
                        {"panelTop", QStringLiteral("上方")}},
                       scheme.location);
  board_ = AddGroup(grid, QStringLiteral("棋盘"),
                    {{"board1", QStringLiteral("棋盘1")},
                     {"board2", QStringLiteral("棋盘2")},
                     {"board3", QStringLiteral("棋盘3")}},
                    scheme.board);
  piece_set_ = AddGroup(grid, QStringLiteral("棋子"),
                        {{"pieces1", QStringLiteral("棋子1")},
                         {"pieces2", QStringLiteral("棋子2")},
                         {"pieces3", QStringLiteral("棋子3")}},
                        scheme.piece_set);

  sound_ = new QCheckBox(QStringLiteral("使用音效"), this);
  sound_->setObjectName(QStringLiteral("soundOn"));
  sound_->setChecked(sound_on);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(sound_);
  layout->addWidget(buttons);
}

QButtonGroup* CBoardSchemeDlg::AddGroup(
    QGridLayout* grid, const QString& title,
    std::initializer_list<std::pair<const char*, QString>> buttons, int value) {
  auto* box = new QGroupBox(title, this);
  auto* column = new QVBoxLayout(box);
  auto* group = new QButtonGroup(this);
  int index = 0;
  // Each button's id is its position in the list, so it matches the scheme value: with value 2 the
  // third button starts checked, and a value outside the list checks none.
  for (const auto& [name, text] : buttons) {
    auto* radio = new QRadioButton(text, box);
    radio->setObjectName(QLatin1String(name));
    radio->setChecked(index == value);
    group->addButton(radio, index++);
    column->addWidget(radio);
  }
  column->addStretch(1);
  // count() is the number of groups already added. The first group goes to column 0, the second to
  // column 1, and so on, all in row 0.
  grid->addWidget(box, 0, grid->count());
  return group;
}

BoardScheme CBoardSchemeDlg::Scheme() const {
  auto value = [](const QButtonGroup* group) {
    // checkedId is -1 when no button is checked, and that reads as choice 0.
    return static_cast<uint8_t>(std::max(group->checkedId(), 0));
  };
  // BoardScheme is filled in the order board, pieces, background, size, location, not in the order
  // the groups are shown.
  return BoardScheme{value(board_), value(piece_set_), value(background_), value(size_),
                     value(location_)};
}

bool CBoardSchemeDlg::SoundOn() const {
  return sound_->isChecked();
}
