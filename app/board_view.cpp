#include "app/board_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cstring>

#include "app/clock_ctrl.h"
#include "engine/engine.h"

namespace {

constexpr int RED_BLINK_MS = 500;
constexpr int BLACK_BLINK_MS = 300;
const QColor LAST_MOVE_FRAME(10, 20, 255);
// A hint stands out from the last move: a wider frame in another colour.
const QColor HINT_FRAME(0, 170, 60);
constexpr int HINT_FRAME_WIDTH = 3;

bool IsNoMove(GuiMove move) {
  return move.piece == 0;
}

}  // namespace

CHanborelView::CHanborelView(QWidget* parent)
    : QWidget(parent),
      geometry_(&GeometryForSize(0)),
      upper_clock_(new CClockCtrl(this)),
      lower_clock_(new CClockCtrl(this)),
      upper_picture_(new QLabel(this)),
      lower_picture_(new QLabel(this)) {
  qRegisterMetaType<GuiMove>();
  setAttribute(Qt::WA_OpaquePaintEvent);
  upper_clock_->setObjectName(QStringLiteral("upper_clock"));
  lower_clock_->setObjectName(QStringLiteral("lower_clock"));
  upper_picture_->setObjectName(QStringLiteral("upperPicture"));
  lower_picture_->setObjectName(QStringLiteral("lowerPicture"));
  std::memcpy(board_.squares, initial_position, sizeof board_.squares);
  ApplyBoardScheme(board_scheme);
}

CHanborelView::~CHanborelView() = default;

void CHanborelView::ApplyBoardScheme(const BoardScheme& scheme) {
  geometry_ = &GeometryForSize(scheme.size);
  art_ = LoadBoardArt(scheme.board, scheme.piece_set, scheme.background, scheme.size);
  const BoardGeometry& g = *geometry_;
  upper_clock_->setGeometry(g.upper_clock);
  lower_clock_->setGeometry(g.lower_clock);
  for (CClockCtrl* clock : {upper_clock_, lower_clock_}) {
    clock->Layout();
    clock->SetClockFont(g.clock_font_height);
  }
  upper_picture_->setGeometry(g.upper_picture);
  lower_picture_->setGeometry(g.lower_picture);
  upper_picture_->setPixmap(art_.upper_picture);
  lower_picture_->setPixmap(art_.lower_picture);
  updateGeometry();
  update();
}

QSize CHanborelView::sizeHint() const {
  const BoardGeometry& g = *geometry_;
  return QSize(g.upper_clock.right() + 1 + 2 * BOARD_LEFT, g.area.height() + 2 * BOARD_TOP);
}

QPoint CHanborelView::SquareCentre(int square) const {
  return SquareCell(*geometry_, ScreenSquare(orientation_, square)).center();
}

// ---- Clocks -------------------------------------------------------------------------------

CClockCtrl* CHanborelView::SideClock(int side) const {
  const bool red = side == SIDE_RED;
  return red == RedAtBottom(orientation_) ? lower_clock_ : upper_clock_;
}

void CHanborelView::ShowSideClock(int side, ClockState state, int hundredths) {
  SideClock(side)->Show(state, hundredths);
}

void CHanborelView::SwapClocks() {
  upper_clock_->ExchangeWith(*lower_clock_);
  upper_clock_->update();
  lower_clock_->update();
}

// ---- Drawing ------------------------------------------------------------------------------

void CHanborelView::Paint(QPainter& painter, const QRect& area) const {
  const BoardGeometry& g = *geometry_;
  painter.fillRect(area, QBrush(art_.background));
  painter.drawPixmap(BOARD_LEFT, BOARD_TOP, art_.board, 0, 0, g.area.width(), g.area.height());
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    const int cell = PieceCellIndex(board_.squares[square]);
    if (cell < 0) continue;
    if (selected_ && blink_phase_ == 1 && square == selected_square_) continue;
    const QRect target = SquareCell(g, ScreenSquare(orientation_, square));
    if (!target.intersects(area)) continue;
    painter.drawPixmap(target.topLeft(), art_.pieces, QRect(cell * g.cell, 0, g.cell, g.cell));
  }
  if (!IsNoMove(last_move_)) {
    painter.setPen(LAST_MOVE_FRAME);
    painter.setBrush(Qt::NoBrush);
    for (int square : {int(last_move_.from), int(last_move_.to)}) {
      painter.drawRect(
          SquareRepaintRect(g, ScreenSquare(orientation_, square)).adjusted(0, 0, -1, -1));
    }
  }
  if (!IsNoMove(hint_move_)) {
    painter.setPen(QPen(HINT_FRAME, HINT_FRAME_WIDTH));
    painter.setBrush(Qt::NoBrush);
    for (int square : {int(hint_move_.from), int(hint_move_.to)}) {
      painter.drawRect(SquareRepaintRect(g, ScreenSquare(orientation_, square))
                           .adjusted(HINT_FRAME_WIDTH / 2 + 1, HINT_FRAME_WIDTH / 2 + 1,
                                     -HINT_FRAME_WIDTH / 2 - 2, -HINT_FRAME_WIDTH / 2 - 2));
    }
  }
}

void CHanborelView::ShowHint(GuiMove move) {
  RepaintMove(hint_move_);
  hint_move_ = move;
  RepaintMove(hint_move_);
}

void CHanborelView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  Paint(painter, event->rect());
}

void CHanborelView::RepaintSquare(int square) {
  update(SquareRepaintRect(*geometry_, ScreenSquare(orientation_, square)));
}

void CHanborelView::RepaintSelection() {
  update(QRegion(SquareRepaintRect(*geometry_, ScreenSquare(orientation_, selected_square_)),
                 QRegion::Ellipse));
}

void CHanborelView::RepaintMove(GuiMove move) {
  if (IsNoMove(move)) return;
  RepaintSquare(move.from);
  RepaintSquare(move.to);
}

// ---- Orientation --------------------------------------------------------------------------

void CHanborelView::FlipLeftRight() {
  static constexpr int mirrored[5] = {0, ORIENTATION_TURNED_MIRRORED, ORIENTATION_TURNED,
                                      ORIENTATION_NORMAL, ORIENTATION_MIRRORED};
  orientation_ = mirrored[orientation_];
  update();
}

void CHanborelView::FlipUpDown() {
  static constexpr int turned[5] = {0, ORIENTATION_MIRRORED, ORIENTATION_NORMAL, ORIENTATION_TURNED,
                                    ORIENTATION_TURNED_MIRRORED};
  orientation_ = turned[orientation_];
  update();
  SwapClocks();  // each side's time stays at its end of the board
}

// ---- Game control messages ----------------------------------------------------------------

void CHanborelView::NewGameView() {
  const int8_t* start = engine_ ? engine_->settings().game_start_position : initial_position;
  std::memcpy(board_.squares, start, sizeof board_.squares);
  last_move_ = GuiMove{};
  input_enabled_ = true;
  red_to_move_ = true;
  orientation_ = ORIENTATION_NORMAL;
  selected_ = false;
  blink_phase_ = 0;
  StopBlinking();
  sound_on_ = true;
  update();
}

void CHanborelView::EnableInput(bool red_to_move) {
  input_enabled_ = true;
  red_to_move_ = red_to_move;
}

void CHanborelView::DisableInput() {
  input_enabled_ = false;
  if (!selected_) return;
  // The piece may be in its hidden phase: show it while the selection rests.
  blink_phase_ = 0;
  RepaintSelection();
  StopBlinking();
}

void CHanborelView::ComputerMove(GuiMove move) {
  input_enabled_ = false;
  const int mover = move.piece > 0 ? SIDE_RED : SIDE_BLACK;
  if (engine_ != nullptr && engine_->side_gives_check(mover)) {
    PlaySound(SOUND_CHECK);
  } else {
    PlaySound(move.captured != 0 ? SOUND_CAPTURE : SOUND_MOVE);
  }
  ShowMove(move);
}

void CHanborelView::TakebackDone(GuiMove restored, GuiMove new_last) {
  board_.squares[restored.from] = restored.piece;
  board_.squares[restored.to] = restored.captured;
  RepaintSquare(restored.from);
  RepaintSquare(restored.to);
  RepaintMove(last_move_);
  last_move_ = new_last;
  RepaintMove(last_move_);
}

void CHanborelView::ShowPosition(const GuiBoard& board, GuiMove last_move) {
  board_ = board;
  last_move_ = last_move;
  selected_ = false;
  StopBlinking();
  update();
}

// ---- Input --------------------------------------------------------------------------------

void CHanborelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ClickAt(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

void CHanborelView::ClickAt(QPoint point) {
  if (!input_enabled_) return;
  const int screen_square = HitTest(*geometry_, point);
  if (screen_square == NO_SQUARE) return;
  const int square = ScreenSquare(orientation_, screen_square);
  const int piece = board_.squares[square];
  const bool own = red_to_move_ ? piece > 0 : piece < 0;

  if (!selected_) {
    if (!own) return;
    selected_ = true;
    selected_square_ = square;
    blink_phase_ = 0;
    RepaintSelection();
    blink_interval_ = red_to_move_ ? RED_BLINK_MS : BLACK_BLINK_MS;
    blink_timer_.start(blink_interval_, this);
    PlaySound(SOUND_SELECT);
    return;
  }
  if (own) {
    if (square == selected_square_) {
      selected_ = false;
      RepaintSquare(square);
      StopBlinking();
      return;
    }
    RepaintSquare(selected_square_);
    RepaintSquare(square);
    selected_square_ = square;
    blink_phase_ = 0;
    PlaySound(SOUND_SELECT);
    return;
  }
  const GuiMove move{board_.squares[selected_square_], static_cast<int8_t>(piece),
                     static_cast<int8_t>(selected_square_), static_cast<int8_t>(square)};
  if (TryHumanMove(move)) {
    selected_ = false;
    StopBlinking();
  }
}

bool CHanborelView::TryHumanMove(GuiMove move) {
  const int side = red_to_move_ ? SIDE_RED : SIDE_BLACK;
  if (engine_ == nullptr) return false;
  const MoveVerdict verdict = engine_->check_human_move(side, engine_move_of(move));
  if (verdict == MoveVerdict::ILLEGAL) return false;
  input_enabled_ = false;
  if (verdict == MoveVerdict::GIVES_CHECK) {
    PlaySound(SOUND_CHECK);
  } else {
    PlaySound(move.captured != 0 ? SOUND_CAPTURE : SOUND_MOVE);
  }
  ShowMove(move);
  pending_human_move_ = move;
  // Posted, so that the click handler returns before the game control starts the engine.
  QMetaObject::invokeMethod(
      this, [this, move] { emit HumanMove(move); }, Qt::QueuedConnection);
  return true;
}

void CHanborelView::ShowMove(GuiMove move) {
  RepaintMove(last_move_);
  board_.squares[move.from] = 0;
  board_.squares[move.to] = move.piece;
  last_move_ = move;
  RepaintMove(last_move_);
}

void CHanborelView::PlaySound(SoundId id) {
  if (sound_on_ && sound_sink_) sound_sink_->Play(id);
}

// ---- Blinking -----------------------------------------------------------------------------

void CHanborelView::BlinkTick() {
  if (!selected_) return;
  RepaintSelection();
  blink_phase_ ^= 1;
}

void CHanborelView::StopBlinking() {
  blink_timer_.stop();
}

void CHanborelView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_timer_.timerId()) {
    BlinkTick();
  } else {
    QWidget::timerEvent(event);
  }
}
