/*
 * Edits a position. CSetupBoard holds the pieces, and a button group holds the side to move, with
 * the SIDE_* values as button ids. A label shows the FEN of both, refreshed whenever the board
 * reports a change or a side radio is clicked. The clear and initial-position buttons replace the
 * board's position; the initial one also resets the side to Red. OK runs the engine's check
 * through SetupRefusal, and a refused position keeps the dialog open with the reason.
 */
#include "app/dialogs/position_setup_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/message_box.h"
#include "app/setup_board.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "game/refusal_text.h"

// position_refusal returns null for an acceptable position; otherwise its reason is turned into
// the program's wording by refusal_text and prefixed.
QString SetupRefusal(const GuiBoard& board, int side) {
  const char* reason = position_refusal(board.squares, side);
  if (reason == nullptr) return QString();
  return QStringLiteral("这个局面不能下：%1").arg(QString::fromStdString(refusal_text(reason)));
}

CPositionSetupDlg::CPositionSetupDlg(const GuiBoard& board, int side, QWidget* parent)
    : QDialog(parent), board_(new CSetupBoard(this)), side_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("position_setup"));
  setWindowTitle(QStringLiteral("编辑局面"));
  // The board gets its position before PositionChanged is connected, so the FEN is shown by the
  // explicit ShowFen at the end.
  board_->SetPosition(board);

  auto* red = new QRadioButton(QStringLiteral("红方先走"), this);
  auto* black = new QRadioButton(QStringLiteral("黑方先走"), this);
  red->setObjectName(QStringLiteral("red_first"));
  black->setObjectName(QStringLiteral("black_first"));
  // The ids are the side values, so checkedId maps straight back to a side.
  side_->addButton(red, SIDE_RED);
  side_->addButton(black, SIDE_BLACK);
  SetSide(side);

  auto* clear = new QPushButton(QStringLiteral("清空棋盘"), this);
  auto* initial = new QPushButton(QStringLiteral("初始局面"), this);
  clear->setObjectName(QStringLiteral("clear_board"));
  initial->setObjectName(QStringLiteral("initial_position"));
  // Without auto-default, pressing Enter while one of these has focus does not click it.
  clear->setAutoDefault(false);
  initial->setAutoDefault(false);
  connect(clear, &QPushButton::clicked, this, &CPositionSetupDlg::ClearBoard);
  connect(initial, &QPushButton::clicked, this, &CPositionSetupDlg::InitialPosition);

  fen_ = new QLabel(this);
  fen_->setObjectName(QStringLiteral("setup_fen"));
  fen_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  connect(board_, &CSetupBoard::PositionChanged, this, &CPositionSetupDlg::ShowFen);
  // idClicked passes the id, which ShowFen ignores; it rereads Side() instead.
  connect(side_, &QButtonGroup::idClicked, this, &CPositionSetupDlg::ShowFen);

  auto* hint =
      new QLabel(QStringLiteral("把棋子从右边拖到棋盘上；拖出棋盘或右键点击即可拿掉棋子。"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Connected to the override, so OK goes through the refusal check.
  connect(buttons, &QDialogButtonBox::accepted, this, &CPositionSetupDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* controls = new QHBoxLayout;
  controls->addWidget(red);
  controls->addWidget(black);
  controls->addStretch(1);
  controls->addWidget(clear);
  controls->addWidget(initial);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(board_);
  layout->addWidget(hint);
  layout->addLayout(controls);
  layout->addWidget(fen_);
  layout->addWidget(buttons);
  // Fixes the dialog at its layout's size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ShowFen();
}

const GuiBoard& CPositionSetupDlg::Position() const {
  return board_->Position();
}

int CPositionSetupDlg::Side() const {
  // Anything but a checked Black, including no checked button (-1), counts as Red.
  return side_->checkedId() == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
}

void CPositionSetupDlg::SetSide(int side) {
  // Any side value other than SIDE_BLACK checks Red.
  side_->button(side == SIDE_BLACK ? SIDE_BLACK : SIDE_RED)->setChecked(true);
  ShowFen();
}

void CPositionSetupDlg::ClearBoard() {
  board_->SetPosition(GuiBoard{});
}

void CPositionSetupDlg::InitialPosition() {
  GuiBoard board;
  // Copies BOARD_SQUARES bytes of the engine's initial position into the board's squares.
  std::memcpy(board.squares, initial_position, BOARD_SQUARES);
  board_->SetPosition(board);
  // SetSide also refreshes the FEN label.
  SetSide(SIDE_RED);
}

void CPositionSetupDlg::ShowFen() {
  if (fen_ == nullptr) return;  // building the dialog
  fen_->setText(QStringLiteral("FEN：%1").arg(
      QString::fromStdString(format_fen(Position().squares, Side()))));
}

void CPositionSetupDlg::accept() {
  const QString refusal = SetupRefusal(Position(), Side());
  if (!refusal.isEmpty()) {
    // Returning without QDialog::accept leaves the dialog open so the position can be corrected.
    ShowMessageBox(this, refusal);
    return;
  }
  QDialog::accept();
}
