#pragma once
// The board view: draws the board, the pieces, the last-move frames and the blinking
// selection from its own display copy of the position, in four orientations and three sizes;
// takes the human's moves by two clicks with the engine's legality test; plays the board
// sounds; hosts the two clocks and the two pictures beside the board. It draws the shown move's
// arrows and marked squares, and the engine's moves as arrows; the right button draws: a drag
// an arrow, a click a circle, in green, or red with Shift, blue with Ctrl, yellow with Alt.
// Drawing never moves a piece; only the left button plays.
//
// It knows nothing of the game record: the game control tells it about new games, moves,
// take backs and whose turn it is through the slots below, and hears about the human's moves
// through HumanMove.

#include <QBasicTimer>
#include <QMetaType>
#include <QWidget>

#include "app/board_art.h"
#include "app/board_geometry.h"
#include "app/clock_ctrl.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "game/comment_marks.h"
#include "game/gui_move.h"

class CClockCtrl;
class Engine;
class QLabel;

Q_DECLARE_METATYPE(GuiMove)

// An engine's move drawn on the board: the first move of one of its lines.
struct EngineArrow {
  int from = 0;
  int to = 0;
  QColor colour;
  int width = 0;  // pixels
  QString tip;    // the line's score and moves
};

class CHanborelView : public QWidget {
  Q_OBJECT
 public:
  explicit CHanborelView(QWidget* parent = nullptr);
  ~CHanborelView() override;

  // Loads the pictures and the geometry of a scheme and moves the clocks and pictures to it.
  void ApplyBoardScheme(const BoardScheme& scheme);

  // The engine whose game the board shows: it judges the human's moves and the checks, and
  // keeps the clocks' time controls. The view does not own it.
  void SetEngine(Engine* engine) { engine_ = engine; }

  void SetSoundOn(bool on) { sound_on_ = on; }
  bool SoundOn() const { return sound_on_; }
  // Where sounds go; nullptr plays nothing. The view does not own the sink.
  void SetSoundSink(SoundSink* sink) { sound_sink_ = sink; }

  // Clocks by side (1 Red, 0 Black); a side's clock is the one at its end of the board.
  CClockCtrl* SideClock(int side) const;
  CClockCtrl* UpperClock() const { return upper_clock_; }
  CClockCtrl* LowerClock() const { return lower_clock_; }
  void ShowSideClock(int side, ClockState state, int hundredths);
  void SwapClocks();

  // A left click at a client point (the mouse handler's work).
  void ClickAt(QPoint point);
  // The right button pressed at one point and let go at another (the same for a click), with
  // the modifier keys that pick the colour: emits ArrowDrawn or SquareMarked.
  void RightDragAt(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers);
  // What the shown move's comment draws, and the engine's arrows (none: empty).
  void SetDrawing(const std::vector<BoardArrow>& arrows, const std::vector<MarkedSquare>& squares);
  void SetEngineArrows(const std::vector<EngineArrow>& arrows);
  const std::vector<BoardArrow>& DrawnArrows() const { return arrows_; }
  const std::vector<MarkedSquare>& MarkedSquares() const { return marked_; }
  const std::vector<EngineArrow>& EngineArrows() const { return engine_arrows_; }
  // The tip of the engine arrow under a client point; empty when none is.
  QString EngineArrowTip(QPoint point) const;
  // One tick of the blink timer.
  void BlinkTick();

  // Draws the whole view (background, board, pieces, marks) except the child windows.
  void Paint(QPainter& painter, const QRect& area) const;

  const BoardGeometry& Geometry() const { return *geometry_; }
  int Orientation() const { return orientation_; }
  const GuiBoard& DisplayBoard() const { return board_; }
  GuiMove LastMove() const { return last_move_; }
  GuiMove PendingHumanMove() const { return pending_human_move_; }
  bool Selected() const { return selected_; }
  int SelectedSquare() const { return selected_square_; }
  int BlinkPhase() const { return blink_phase_; }
  bool Blinking() const { return blink_timer_.isActive(); }
  int BlinkInterval() const { return blink_interval_; }
  bool InputEnabled() const { return input_enabled_; }
  bool RedToMove() const { return red_to_move_; }
  // Client point at the middle of a board square's cell in the current orientation.
  QPoint SquareCentre(int square) const;

  QSize sizeHint() const override;

 public slots:
  void NewGameView();                                     // UM_NEWGAME_VIEW
  void EnableInput(bool red_to_move);                     // UM_ENABLE_INPUT
  void DisableInput();                                    // UM_DISABLE_INPUT
  void ComputerMove(GuiMove move);                        // UM_COMPUTER_MOVE
  void TakebackDone(GuiMove restored, GuiMove new_last);  // UM_TAKEBACK_DONE
  // Draws a hinted move as an arrow in the hint's colour; no move (piece 0) takes the arrow
  // away.
  void ShowHint(GuiMove move);
  GuiMove HintMove() const { return hint_move_; }
  // Shows a whole position with its last move framed (after a game file was read).
  void ShowPosition(const GuiBoard& board, GuiMove last_move);
  void FlipLeftRight();  // 32797 左右翻转
  void FlipUpDown();     // 32796 上下翻转

 signals:
  // UM_HUMAN_MOVE: delivered through the event loop, after the click handler has returned.
  void HumanMove(GuiMove move);
  // The right button drew on the board.
  void ArrowDrawn(BoardArrow arrow);
  void SquareMarked(MarkedSquare square);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool TryHumanMove(GuiMove move);
  void ShowMove(GuiMove move);
  void PlaySound(SoundId id);
  void RepaintSquare(int square);
  void RepaintSelection();
  void RepaintMove(GuiMove move);
  void StopBlinking();
  void PaintDrawing(QPainter& painter) const;
  QPointF CellCentre(int square) const;

  const BoardGeometry* geometry_;
  BoardArt art_;
  GuiBoard board_{};
  GuiMove last_move_{};
  GuiMove hint_move_{};
  GuiMove pending_human_move_{};
  bool selected_ = false;
  int selected_square_ = 0;
  int blink_phase_ = 0;
  int blink_interval_ = 0;
  bool input_enabled_ = true;
  bool red_to_move_ = true;
  int orientation_ = ORIENTATION_NORMAL;
  bool sound_on_ = true;
  SoundSink* sound_sink_ = nullptr;
  Engine* engine_ = nullptr;
  QBasicTimer blink_timer_;
  std::vector<BoardArrow> arrows_;
  std::vector<MarkedSquare> marked_;
  std::vector<EngineArrow> engine_arrows_;
  QPoint drag_from_{-1, -1};  // where the right button went down; x < 0 when it is up
  QPoint drag_to_;

  CClockCtrl* upper_clock_;
  CClockCtrl* lower_clock_;
  QLabel* upper_picture_;
  QLabel* lower_picture_;
};
