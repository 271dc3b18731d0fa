/*
 * Draws and drives the board widget from a display copy of the position, `board_`, which only the
 * game-control slots, ShowMove and TakebackDone change. Paint draws the background, the board
 * picture, the pieces and the last-move frames, then PaintDrawing's rings and arrows, mapping each
 * board square to the screen through ScreenSquare for the current orientation. Left clicks go
 * through ClickAt: the first click selects one of the mover's pieces and starts the blink timer,
 * and a second click either reselects, deselects or offers a move to the engine through
 * TryHumanMove. A right-button press, move and release track `drag_from_` and `drag_to_` for a
 * live arrow and end as ArrowDrawn or SquareMarked.
 */
#include "app/board_view.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QtMath>
#include <cstring>

#include "app/clock_ctrl.h"
#include "engine/engine.h"

namespace {

// Blink periods in milliseconds, chosen by the side to move when a piece is selected; each tick
// toggles the piece between shown and hidden.
constexpr int RED_BLINK_MS = 500;
constexpr int BLACK_BLINK_MS = 300;
// Opaque frame colour drawn round both squares of the last move.
const QColor LAST_MOVE_FRAME(10, 20, 255);
// A hint stands out from the drawn arrows: its own colour, a little wider.
const QColor HINT_ARROW(0, 170, 60, 200);
// Part of a cell, like ARROW_WIDTH: 0.2 against 0.16, so a hint is a quarter wider than a drawn
// arrow.
constexpr double HINT_ARROW_WIDTH = 0.2;
// Alpha shared by every mark colour, so the board and pieces show through rings and arrows.
constexpr int DRAWING_ALPHA = 170;
// A drawn arrow's shaft and a marked square's ring, as parts of a cell.
constexpr double ARROW_WIDTH = 0.16;
// The ring's pen width as a part of a cell.
constexpr double RING_WIDTH = 0.08;
// Head length for an arrow of ARROW_WIDTH; DrawArrow scales it by the actual width, so engine and
// hint arrows keep the same head-to-shaft proportion.
constexpr double HEAD_LENGTH = 0.38;
// How near an engine arrow's shaft the pointer must be for its tip, as a part of a cell.
constexpr double TIP_REACH = 0.25;

// Maps a colour letter to its translucent colour; any letter other than R, B or Y is drawn green,
// which is also what ColourOf gives with no modifier.
QColor MarkColour(char letter) {
  switch (letter) {
    case 'R':
      return QColor(220, 30, 30, DRAWING_ALPHA);
    case 'B':
      return QColor(30, 80, 220, DRAWING_ALPHA);
    case 'Y':
      return QColor(230, 180, 0, DRAWING_ALPHA);
    default:
      return QColor(20, 150, 40, DRAWING_ALPHA);
  }
}

// When several modifiers are held, Shift wins over Ctrl and Ctrl over Alt.
char ColourOf(Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ShiftModifier) return 'R';
  if (modifiers & Qt::ControlModifier) return 'B';
  if (modifiers & Qt::AltModifier) return 'Y';
  return 'G';
}

// An arrow from `from` to `to` with its head, `width` pixels wide.
void DrawArrow(QPainter& painter, QPointF from, QPointF to, double width, const QColor& colour) {
  const QLineF line(from, to);
  // Arrows under a pixel long are skipped, which also keeps the division on the unit vector from
  // dividing by zero.
  if (line.length() < 1) return;
  // The head is width * 0.38 / 0.16, about 2.4 widths, capped at half the arrow's length: an 8 px
  // shaft gets a 19 px head, but on a 30 px arrow only 15 px.
  const double head = std::min(line.length() * 0.5, width * HEAD_LENGTH / ARROW_WIDTH);
  const QPointF unit = (to - from) / line.length();
  const QPointF normal(-unit.y(), unit.x());
  const QPointF base = to - unit * head;
  painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  // The shaft starts 0.8 widths past the start point and ends at the head's base, so the flat cap
  // never shows past the triangle's tip.
  painter.drawLine(from + unit * (width * 0.8), base);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  // The triangle is 1.2 head lengths wide at its base, centred on the shaft.
  const QPointF points[3] = {to, base + normal * head * 0.6, base - normal * head * 0.6};
  painter.drawPolygon(points, 3);
}

// A move whose piece is 0, as in a default GuiMove, stands for no move.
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
  // Registering GuiMove lets it be carried by queued calls and connections, such as the posted
  // HumanMove emission.
  qRegisterMetaType<GuiMove>();
  // Paint fills the whole update area with the background itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::PreventContextMenu);  // the right button draws
  upper_clock_->setObjectName(QStringLiteral("upper_clock"));
  lower_clock_->setObjectName(QStringLiteral("lower_clock"));
  upper_picture_->setObjectName(QStringLiteral("upperPicture"));
  lower_picture_->setObjectName(QStringLiteral("lowerPicture"));
  // The display copy starts at the initial position until NewGameView or ShowPosition replaces it.
  std::memcpy(board_.squares, initial_position, sizeof board_.squares);
  ApplyBoardScheme(board_scheme);
}

CHanborelView::~CHanborelView() = default;

void CHanborelView::ApplyBoardScheme(const BoardScheme& scheme) {
  // The geometry is set first: the clock and picture rectangles and the font height below all come
  // from it.
  geometry_ = &GeometryForSize(scheme.size);
  art_ = LoadBoardArt(scheme.board, scheme.piece_set, scheme.background, scheme.size);
  const BoardGeometry& g = *geometry_;
  upper_clock_->setGeometry(g.upper_clock);
  lower_clock_->setGeometry(g.lower_clock);
  for (CClockCtrl* clock : {upper_clock_, lower_clock_}) {
    // Layout and SetClockFont read the control's rectangle and width, so they must come after
    // setGeometry.
    clock->Layout();
    clock->SetClockFont(g.clock_font_height);
  }
  upper_picture_->setGeometry(g.upper_picture);
  lower_picture_->setGeometry(g.lower_picture);
  upper_picture_->setPixmap(art_.upper_picture);
  lower_picture_->setPixmap(art_.lower_picture);
  // The size hint depends on the geometry, so the layout is told to read it again.
  updateGeometry();
  update();
}

QSize CHanborelView::sizeHint() const {
  const BoardGeometry& g = *geometry_;
  // Width is the upper clock's right edge plus the margins on both sides; height is the drawn
  // board area plus both margins.
  return QSize(g.upper_clock.right() + 1 + 2 * BOARD_LEFT, g.area.height() + 2 * BOARD_TOP);
}

QPoint CHanborelView::SquareCentre(int square) const {
  return SquareCell(*geometry_, ScreenSquare(orientation_, square)).center();
}

// ---- Clocks -------------------------------------------------------------------------------

CClockCtrl* CHanborelView::SideClock(int side) const {
  const bool red = side == SIDE_RED;
  // Red's clock is the lower one unless the board is turned; when turned, Red's is the upper one.
  return red == RedAtBottom(orientation_) ? lower_clock_ : upper_clock_;
}

void CHanborelView::ShowSideClock(int side, ClockState state, int hundredths) {
  SideClock(side)->Show(state, hundredths);
}

void CHanborelView::SwapClocks() {
  // Only the times and states swap; the two controls stay where they are.
  upper_clock_->ExchangeWith(*lower_clock_);
  upper_clock_->update();
  lower_clock_->update();
}

// ---- Drawing ------------------------------------------------------------------------------

void CHanborelView::Paint(QPainter& painter, const QRect& area) const {
  const BoardGeometry& g = *geometry_;
  painter.fillRect(area, QBrush(art_.background));
  // Only the `area` part of the board picture is drawn, from its top-left corner.
  painter.drawPixmap(BOARD_LEFT, BOARD_TOP, art_.board, 0, 0, g.area.width(), g.area.height());
  for (int square = 0; square < BOARD_SQUARES; ++square) {
    const int cell = PieceCellIndex(board_.squares[square]);
    // A negative cell index means there is nothing to draw on this square.
    if (cell < 0) continue;
    // In blink phase 1 the selected piece is left out, so the board shows through.
    if (selected_ && blink_phase_ == 1 && square == selected_square_) continue;
    const QRect target = SquareCell(g, ScreenSquare(orientation_, square));
    // Pieces outside the update area are skipped; the clip region trims the rest.
    if (!target.intersects(area)) continue;
    painter.drawPixmap(target.topLeft(), art_.pieces, QRect(cell * g.cell, 0, g.cell, g.cell));
  }
  if (!IsNoMove(last_move_)) {
    painter.setPen(LAST_MOVE_FRAME);
    painter.setBrush(Qt::NoBrush);
    for (int square : {int(last_move_.from), int(last_move_.to)}) {
      // The rectangle is shrunk by one pixel at the right and bottom because a one-pixel pen draws
      // one pixel wider; the frame stays inside what RepaintSquare invalidates.
      painter.drawRect(
          SquareRepaintRect(g, ScreenSquare(orientation_, square)).adjusted(0, 0, -1, -1));
    }
  }
  // Drawn last, so rings and arrows lie over the pieces and frames.
  PaintDrawing(painter);
}

QPointF CHanborelView::CellCentre(int square) const {
  return QRectF(SquareCell(*geometry_, ScreenSquare(orientation_, square))).center();
}

// Paints rings, engine arrows, comment arrows, the hint and the live drag, in that order, each
// over the ones before; save and restore keep the antialiasing and pens out of the caller's
// painter.
void CHanborelView::PaintDrawing(QPainter& painter) const {
  const double cell = geometry_->cell;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (const MarkedSquare& mark : marked_) {
    painter.setPen(QPen(MarkColour(mark.colour), cell * RING_WIDTH));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the ring's outer edge meets the cell edge: with a 50 px
    // cell the radius is 23 and the pen 4, reaching 25.
    const double radius = cell * (0.5 - RING_WIDTH / 2);
    painter.drawEllipse(CellCentre(mark.square), radius, radius);
  }
  for (const EngineArrow& arrow : engine_arrows_) {
    DrawArrow(painter, CellCentre(arrow.from), CellCentre(arrow.to), arrow.width, arrow.colour);
  }
  for (const BoardArrow& arrow : arrows_) {
    DrawArrow(painter, CellCentre(arrow.from), CellCentre(arrow.to), cell * ARROW_WIDTH,
              MarkColour(arrow.colour));
  }
  if (!IsNoMove(hint_move_)) {
    DrawArrow(painter, CellCentre(hint_move_.from), CellCentre(hint_move_.to),
              cell * HINT_ARROW_WIDTH, HINT_ARROW);
  }
  // The arrow being dragged exists only while the right button is down.
  if (drag_from_.x() >= 0) {  // the arrow being drawn
    const int from = HitTest(*geometry_, drag_from_);
    const int to = HitTest(*geometry_, drag_to_);
    if (from != NO_SQUARE && to != NO_SQUARE && from != to) {
      // HitTest gives screen squares and CellCentre takes board squares; ScreenSquare is its own
      // inverse, so it converts in either direction.
      DrawArrow(painter, CellCentre(ScreenSquare(orientation_, from)),
                CellCentre(ScreenSquare(orientation_, to)), cell * ARROW_WIDTH,
                MarkColour(ColourOf(QGuiApplication::keyboardModifiers())));
    }
  }
  painter.restore();
}

void CHanborelView::ShowHint(GuiMove move) {
  hint_move_ = move;
  // A hinted move is not confined to its two cells, so the whole view is repainted.
  update();  // the arrow crosses the squares between its ends
}

void CHanborelView::SetDrawing(const std::vector<BoardArrow>& arrows,
                               const std::vector<MarkedSquare>& squares) {
  // Unchanged drawings are not repainted.
  if (arrows == arrows_ && squares == marked_) return;
  arrows_ = arrows;
  marked_ = squares;
  update();
}

void CHanborelView::SetEngineArrows(const std::vector<EngineArrow>& arrows) {
  const auto same = [](const EngineArrow& a, const EngineArrow& b) {
    return a.from == b.from && a.to == b.to && a.colour == b.colour && a.width == b.width &&
           a.tip == b.tip;
  };
  // The four-iterator std::equal also compares the lengths, so a list that grows or shrinks is
  // always stored and repainted.
  if (std::equal(arrows.begin(), arrows.end(), engine_arrows_.begin(), engine_arrows_.end(), same))
    return;
  engine_arrows_ = arrows;
  update();
}

QString CHanborelView::EngineArrowTip(QPoint point) const {
  // The pointer counts as on an arrow within a quarter cell plus half the shaft width of its
  // segment: with a 50 px cell and a 6 px arrow, 15.5 px.
  const double reach = geometry_->cell * TIP_REACH;
  for (const EngineArrow& arrow : engine_arrows_) {
    const QPointF from = CellCentre(arrow.from), to = CellCentre(arrow.to);
    const QPointF along = to - from;
    const double length2 = QPointF::dotProduct(along, along);
    // An arrow from a square to itself has no segment to measure against.
    if (length2 <= 0) continue;
    // Projects the point onto the segment from start to end, clamped to its ends; the first arrow
    // in the list that is near enough gives the tip.
    const double t =
        std::clamp(QPointF::dotProduct(QPointF(point) - from, along) / length2, 0.0, 1.0);
    const QPointF nearest = from + along * t;
    if (QLineF(nearest, QPointF(point)).length() <= reach + arrow.width / 2.0) return arrow.tip;
  }
  return QString();
}

bool CHanborelView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = EngineArrowTip(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    // Tooltip events are always consumed here, so the widget's own tooltip handling never runs.
    return true;
  }
  return QWidget::event(event);
}

void CHanborelView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Clipping to the exact region lets Paint work from the bounding rectangle without drawing
  // outside what changed.
  painter.setClipRegion(event->region());
  Paint(painter, event->rect());
}

void CHanborelView::RepaintSquare(int square) {
  update(SquareRepaintRect(*geometry_, ScreenSquare(orientation_, square)));
}

// Repaints only the ellipse inscribed in the selected square's repaint rectangle, the round area
// where the blinking piece lies.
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
  // Indexed by the current orientation, 1 to 4, with index 0 unused; each entry flips only the
  // file mapping, so which side is at the bottom does not change.
  static constexpr int mirrored[5] = {0, ORIENTATION_TURNED_MIRRORED, ORIENTATION_TURNED,
                                      ORIENTATION_NORMAL, ORIENTATION_MIRRORED};
  orientation_ = mirrored[orientation_];
  update();
}

void CHanborelView::FlipUpDown() {
  // Each entry flips both the file and the rank mapping of ScreenSquare, so the board turns half
  // round: NORMAL becomes TURNED_MIRRORED.
  static constexpr int turned[5] = {0, ORIENTATION_MIRRORED, ORIENTATION_NORMAL, ORIENTATION_TURNED,
                                    ORIENTATION_TURNED_MIRRORED};
  orientation_ = turned[orientation_];
  update();
  // Every entry changes IsTurned, so each side moves to the other end of the board and its clock
  // must follow.
  SwapClocks();  // each side's time stays at its end of the board
}

// ---- Game control messages ----------------------------------------------------------------

void CHanborelView::NewGameView() {
  // Without an engine the standard initial position is shown.
  const int8_t* start = engine_ ? engine_->settings().game_start_position : initial_position;
  std::memcpy(board_.squares, start, sizeof board_.squares);
  last_move_ = GuiMove{};
  input_enabled_ = true;
  red_to_move_ = true;
  orientation_ = ORIENTATION_NORMAL;
  selected_ = false;
  // Phase 0 keeps a piece selected later visible at its first tick.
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
  // The mover is taken from the sign of the piece: positive pieces are Red's.
  const int mover = move.piece > 0 ? SIDE_RED : SIDE_BLACK;
  if (engine_ != nullptr && engine_->side_gives_check(mover)) {
    PlaySound(SOUND_CHECK);
  } else {
    // A check sound takes the place of the capture or move sound.
    PlaySound(move.captured != 0 ? SOUND_CAPTURE : SOUND_MOVE);
  }
  ShowMove(move);
}

void CHanborelView::TakebackDone(GuiMove restored, GuiMove new_last) {
  // Undoes the move on the display board: the moved piece goes back to its start and whatever it
  // captured, 0 for nothing, returns to the target.
  board_.squares[restored.from] = restored.piece;
  board_.squares[restored.to] = restored.captured;
  RepaintSquare(restored.from);
  RepaintSquare(restored.to);
  // Repainting the old frames before replacing the last move clears them; the new last move's
  // frames are then drawn.
  RepaintMove(last_move_);
  last_move_ = new_last;
  RepaintMove(last_move_);
}

void CHanborelView::ShowPosition(const GuiBoard& board, GuiMove last_move) {
  board_ = board;
  last_move_ = last_move;
  // A selection on the old position would be stale, so it is dropped with its blinking.
  selected_ = false;
  StopBlinking();
  update();
}

// ---- Input --------------------------------------------------------------------------------

void CHanborelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ClickAt(event->position().toPoint());
  // The press sets both drag ends to the same point, so a release without moving marks that
  // square.
  if (event->button() == Qt::RightButton) drag_from_ = drag_to_ = event->position().toPoint();
  QWidget::mousePressEvent(event);
}

void CHanborelView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_from_.x() >= 0 && (event->buttons() & Qt::RightButton)) {
    drag_to_ = event->position().toPoint();
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void CHanborelView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && drag_from_.x() >= 0) {
    const QPoint from = drag_from_;
    // The drag is ended before RightDragAt emits, so the live arrow is gone by the time any slot
    // runs.
    drag_from_ = QPoint(-1, -1);
    update();
    RightDragAt(from, event->position().toPoint(), event->modifiers());
  }
  QWidget::mouseReleaseEvent(event);
}

void CHanborelView::RightDragAt(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
  const int first = HitTest(*geometry_, from);
  const int last = HitTest(*geometry_, to);
  // A press or release off the board draws nothing.
  if (first == NO_SQUARE || last == NO_SQUARE) return;
  const char colour = ColourOf(modifiers);
  const int from_square = ScreenSquare(orientation_, first);
  const int to_square = ScreenSquare(orientation_, last);
  // Pressing and releasing over the same square marks it with a ring; two different squares give
  // an arrow.
  if (from_square == to_square) {
    emit SquareMarked({colour, from_square});
  } else {
    emit ArrowDrawn({colour, from_square, to_square});
  }
}

void CHanborelView::ClickAt(QPoint point) {
  if (!input_enabled_) return;
  const int screen_square = HitTest(*geometry_, point);
  if (screen_square == NO_SQUARE) return;
  const int square = ScreenSquare(orientation_, screen_square);
  const int piece = board_.squares[square];
  // Red's pieces are positive and Black's negative; an empty square is never the mover's own.
  const bool own = red_to_move_ ? piece > 0 : piece < 0;

  if (!selected_) {
    if (!own) return;
    selected_ = true;
    selected_square_ = square;
    blink_phase_ = 0;
    RepaintSelection();
    // The timer runs until the selection ends; each tick repaints and toggles the piece.
    blink_interval_ = red_to_move_ ? RED_BLINK_MS : BLACK_BLINK_MS;
    blink_timer_.start(blink_interval_, this);
    PlaySound(SOUND_SELECT);
    return;
  }
  if (own) {
    // Clicking the selected piece again deselects it; the repaint makes sure it is shown even in
    // its hidden phase.
    if (square == selected_square_) {
      selected_ = false;
      RepaintSquare(square);
      StopBlinking();
      return;
    }
    // Switching to another own piece repaints both squares and restarts the phase at shown; the
    // timer keeps running.
    RepaintSquare(selected_square_);
    RepaintSquare(square);
    selected_square_ = square;
    blink_phase_ = 0;
    PlaySound(SOUND_SELECT);
    return;
  }
  // The captured piece is whatever stands on the target: 0 when empty, otherwise an enemy piece,
  // since own pieces were handled above.
  const GuiMove move{board_.squares[selected_square_], static_cast<int8_t>(piece),
                     static_cast<int8_t>(selected_square_), static_cast<int8_t>(square)};
  // An illegal move keeps the selection and its blinking, so the player can pick another target.
  if (TryHumanMove(move)) {
    selected_ = false;
    StopBlinking();
  }
}

bool CHanborelView::TryHumanMove(GuiMove move) {
  const int side = red_to_move_ ? SIDE_RED : SIDE_BLACK;
  // Without an engine no move is ever accepted.
  if (engine_ == nullptr) return false;
  const MoveVerdict verdict = engine_->check_human_move(side, engine_move_of(move));
  if (verdict == MoveVerdict::ILLEGAL) return false;
  // Input stays off until the game control calls EnableInput again.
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
  // The old frames are repainted first; the new last move's squares are repainted after the board
  // changes.
  RepaintMove(last_move_);
  // The start square is emptied and the moving piece replaces whatever stood on the target.
  board_.squares[move.from] = 0;
  board_.squares[move.to] = move.piece;
  last_move_ = move;
  RepaintMove(last_move_);
}

void CHanborelView::PlaySound(SoundId id) {
  // Sound plays only when it is switched on and a sink is set.
  if (sound_on_ && sound_sink_) sound_sink_->Play(id);
}

// ---- Blinking -----------------------------------------------------------------------------

void CHanborelView::BlinkTick() {
  if (!selected_) return;
  // update only schedules a paint, so the paint sees the phase after the toggle below.
  RepaintSelection();
  blink_phase_ ^= 1;
}

void CHanborelView::StopBlinking() {
  blink_timer_.stop();
}

void CHanborelView::timerEvent(QTimerEvent* event) {
  // Only the blink timer is handled here; any other timer goes to the base class.
  if (event->timerId() == blink_timer_.timerId()) {
    BlinkTick();
  } else {
    QWidget::timerEvent(event);
  }
}
