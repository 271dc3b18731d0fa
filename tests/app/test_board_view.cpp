// The board view with the engine behind it: selecting and moving by clicks, the sound of each
// move, the computer's moves, flips, take backs, new games, the side clocks and what is drawn.

#include <QLabel>
#include <QtTest>
#include <cstring>

#include "app/board_view.h"
#include "app/clock_ctrl.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine/search/time_control.h"

namespace {

// Keeps every sound the view asks for as an int, in order, so a test can compare the whole
// sequence at once.
class RecordingSink : public SoundSink {
 public:
  void Play(SoundId id) override { played.append(int(id)); }
  QList<int> played;
};

// Narrows each int to the int8_t fields in the order piece, captured, from, to. The test data
// gives Red pieces positive codes and Black pieces negative ones.
GuiMove GuiMoveOf(int piece, int captured, int from, int to) {
  return GuiMove{static_cast<int8_t>(piece), static_cast<int8_t>(captured),
                 static_cast<int8_t>(from), static_cast<int8_t>(to)};
}

// All four fields must match, so a move that differs only in the captured piece counts as a
// different move.
bool SameMove(GuiMove a, GuiMove b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

// Where a square is shown at the large size, worked out from the orientation table.
QPoint LargePoint(int orientation, int square) {
  // The square's tens digit is its file and its units digit its rank. Orientations 2 and 3 mirror
  // the file, and 1 and 2 mirror the rank. For example, square 12 at orientation 4 is file 1, rank
  // 2, which gives the point (10 + 32 + 48, 10 + 465 - 96) = (90, 379), the centre of that point's
  // cell.
  const int file = square / 10;
  const int rank = square % 10;
  const int screen_file = orientation == 2 || orientation == 3 ? 8 - file : file;
  const int screen_rank = orientation == 1 || orientation == 2 ? 9 - rank : rank;
  return QPoint(10 + 32 + screen_file * 48, 10 + 465 - screen_rank * 48);
}

// Under the tens-and-units split, 12 is file 1, rank 2 and 40 is file 4, rank 0.
constexpr int RED_CANNON = 12;  // b2 in the initial position
constexpr int RED_KING = 40;

}  // namespace

class TestBoardView : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void SelectingAndDeselecting();
  void ClicksThatSelectNothing();
  void SelectionMovesToAnotherOwnPiece();
  void IllegalTargetKeepsTheSelection();
  void MoveSound_data();
  void MoveSound();
  void MoveIsPostedAfterTheClick();
  void BlackBlinksFaster();
  void DisablingInputStopsTheBlinking();
  void NoSoundWhenSoundIsOff();
  void ComputerMoveSound_data();
  void ComputerMoveSound();
  void ClickOnAFlippedBoard_data();
  void ClickOnAFlippedBoard();
  void FlipUpDownTakesTheClocksAlong();
  void TakeBackAfterAFlip();
  void NewGameResetsTheView();
  void SmallerSizeMovesClocksAndPictures();
  void DrawsPiecesMarksAndBlinking();

 private:
  void SetUp(const char* fen);
  // Maps through the view's current orientation, so one square number stays correct after any
  // flip.
  void Click(int square) { view_->ClickAt(LargePoint(view_->Orientation(), square)); }

  // Lives for the whole test program; SetUp replaces its board before each test, so no game
  // carries over.
  Engine engine_;  // the view asks it whether moves are legal
  // Built fresh in init and deleted in cleanup, so selection, flips and clocks never leak between
  // tests.
  CHanborelView* view_ = nullptr;
  RecordingSink sounds_;
};

void TestBoardView::initTestCase() {
  QVERIFY(engine_.ready());
}

void TestBoardView::init() {
  // Value-initializes the shared scheme before each view is built, so an earlier test's scheme
  // cannot change the size or geometry.
  board_scheme = {};
  view_ = new CHanborelView;
  // Gives the view its preferred size before any click or grab.
  view_->resize(view_->sizeHint());
  view_->SetSoundSink(&sounds_);
  view_->SetEngine(&engine_);
  SetUp(START_FEN);
  // Cleared after SetUp, so each test sees only the sounds its own clicks cause.
  sounds_.played.clear();
}

void TestBoardView::cleanup() {
  delete view_;
  view_ = nullptr;
}

void TestBoardView::SetUp(const char* fen) {
  FenPosition position;
  // The code treats a null return from parse_fen as success.
  QVERIFY(parse_fen(fen, &position) == nullptr);
  // The engine gets both positions before NewGameView, because the view rebuilds its display from
  // the engine's game start position, as NewGameResetsTheView checks byte for byte.
  engine_.set_game_start_position(position.board);
  QVERIFY(engine_.set_board(position.board));
  view_->NewGameView();
  // Passes whether Red moves. BlackBlinksFaster and NewGameResetsTheView show that a view given
  // false still takes clicks and selects Black's pieces.
  view_->EnableInput(position.side == SIDE_RED);
}

void TestBoardView::SelectingAndDeselecting() {
  Click(RED_CANNON);
  QVERIFY(view_->Selected());
  QCOMPARE(view_->SelectedSquare(), RED_CANNON);
  QVERIFY(view_->Blinking());
  QCOMPARE(view_->BlinkInterval(), 500);
  QCOMPARE(sounds_.played, QList<int>{SOUND_SELECT});

  // A second click on the selected piece deselects it without a second sound.
  Click(RED_CANNON);
  QVERIFY(!view_->Selected());
  QVERIFY(!view_->Blinking());
  QCOMPARE(sounds_.played, QList<int>{SOUND_SELECT});
}

void TestBoardView::ClicksThatSelectNothing() {
  Click(17);                     // a Black cannon while Red is to move
  Click(42);                     // an empty point
  // (3, 3) lies above and left of every cell; the nearest cell centre, square 9, is at (42, 43).
  view_->ClickAt(QPoint(3, 3));  // off the board
  QVERIFY(!view_->Selected());
  QVERIFY(!view_->Blinking());
  QVERIFY(sounds_.played.isEmpty());
}

// Choosing another own piece moves the selection, plays the select sound again and restarts the
// blink at phase 0.
void TestBoardView::SelectionMovesToAnotherOwnPiece() {
  Click(RED_CANNON);
  view_->BlinkTick();
  QCOMPARE(view_->BlinkPhase(), 1);
  Click(72);  // the other Red cannon
  QCOMPARE(view_->SelectedSquare(), 72);
  QCOMPARE(view_->BlinkPhase(), 0);
  QVERIFY(view_->Blinking());
  QCOMPARE(sounds_.played, (QList<int>{SOUND_SELECT, SOUND_SELECT}));
}

void TestBoardView::IllegalTargetKeepsTheSelection() {
  QSignalSpy moves(view_, &CHanborelView::HumanMove);
  Click(RED_CANNON);
  Click(21);  // a cannon does not move diagonally
  Click(17);  // nor capture without a screen
  QVERIFY(view_->Selected());
  QCOMPARE(view_->SelectedSquare(), RED_CANNON);
  QVERIFY(view_->Blinking());
  QVERIFY(view_->InputEnabled());
  QCOMPARE(sounds_.played, QList<int>{SOUND_SELECT});
  // 4 is the cannon's code here, so the display board still shows the cannon in place.
  QCOMPARE(view_->DisplayBoard().squares[RED_CANNON], 4);
  // Lets any posted HumanMove be delivered before counting, so a late signal cannot hide.
  QCoreApplication::processEvents();
  QCOMPARE(moves.count(), 0);
}

// When a move both captures and checks, the check sound wins. In the "capture with check" row the
// rook takes e6 (46) and then faces the Black king on file 4. In "black captures" the rook takes
// e3 (43) and faces the Red king on file 4, so that row also expects the check sound.
void TestBoardView::MoveSound_data() {
  QTest::addColumn<QString>("fen");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("sound");
  // Red king d0, Red rook e4, Black pawns e6 and c4 (across the river), Black king e9.
  const QString fen = QStringLiteral("4k4/9/9/4p4/9/2p1R4/9/9/9/3K5 w");
  QTest::newRow("quiet") << fen << 44 << 34 << int(SOUND_MOVE);
  QTest::newRow("capture") << fen << 44 << 24 << int(SOUND_CAPTURE);
  QTest::newRow("check") << QStringLiteral("4k4/9/9/9/9/9/9/9/9/3K1R3 w") << 50 << 59
                         << int(SOUND_CHECK);
  QTest::newRow("capture with check") << fen << 44 << 46 << int(SOUND_CHECK);
  QTest::newRow("black captures") << QStringLiteral("3k5/9/9/9/4r4/9/4P4/9/9/4K4 b") << 45 << 43
                                  << int(SOUND_CHECK);
}

void TestBoardView::MoveSound() {
  QFETCH(QString, fen);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, sound);
  // toLatin1 suits the plain ASCII FEN, and the temporary lives until SetUp returns.
  SetUp(fen.toLatin1().constData());
  // Reads the moving and captured codes before the clicks change the board.
  const int piece = view_->DisplayBoard().squares[from];
  const int captured = view_->DisplayBoard().squares[to];
  Click(from);
  Click(to);
  QCOMPARE(sounds_.played, (QList<int>{SOUND_SELECT, sound}));
  QCOMPARE(view_->DisplayBoard().squares[from], 0);
  QCOMPARE(view_->DisplayBoard().squares[to], piece);
  QVERIFY(SameMove(view_->LastMove(), GuiMoveOf(piece, captured, from, to)));
  QVERIFY(SameMove(view_->PendingHumanMove(), GuiMoveOf(piece, captured, from, to)));
  QVERIFY(!view_->Selected());
  QVERIFY(!view_->Blinking());
  // After a human move, input stays off until the game control turns it on again. The move is both
  // the last move shown and the pending one.
  QVERIFY(!view_->InputEnabled());
}

void TestBoardView::MoveIsPostedAfterTheClick() {
  QSignalSpy moves(view_, &CHanborelView::HumanMove);
  Click(RED_CANNON);
  Click(42);
  // HumanMove is posted, not emitted, so it arrives only once the event loop runs.
  QCOMPARE(moves.count(), 0);  // not while the click is being handled
  QCoreApplication::processEvents();
  QCOMPARE(moves.count(), 1);
  QVERIFY(SameMove(moves.at(0).at(0).value<GuiMove>(), GuiMoveOf(4, 0, RED_CANNON, 42)));
  Click(RED_CANNON);  // input stays off until the game control enables it again
  QVERIFY(!view_->Selected());
}

// A Black selection blinks every 300 ms, against 500 ms for Red.
void TestBoardView::BlackBlinksFaster() {
  SetUp("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b");
  Click(17);
  QVERIFY(view_->Selected());
  QCOMPARE(view_->BlinkInterval(), 300);
  Click(42);  // a Red piece out of the cannon's reach: the selection stays
  QCOMPARE(view_->SelectedSquare(), 17);
  QVERIFY(view_->Blinking());
}

void TestBoardView::DisablingInputStopsTheBlinking() {
  Click(RED_CANNON);
  view_->BlinkTick();
  QCOMPARE(view_->BlinkPhase(), 1);
  // Disabling input stops the timer but keeps the selection. It resets the phase to 0, so the
  // piece stays drawn, and later clicks neither move nor select.
  view_->DisableInput();
  QVERIFY(!view_->Blinking());
  QVERIFY(view_->Selected());
  QCOMPARE(view_->BlinkPhase(), 0);  // the piece is shown while the selection rests
  sounds_.played.clear();
  Click(72);
  Click(42);
  QCOMPARE(view_->SelectedSquare(), RED_CANNON);
  QVERIFY(sounds_.played.isEmpty());
  QCOMPARE(view_->DisplayBoard().squares[42], 0);
}

void TestBoardView::NoSoundWhenSoundIsOff() {
  // Sound off silences both the select and the move sound, yet the move is still made. NewGameView
  // turns the sound back on.
  view_->SetSoundOn(false);
  Click(RED_CANNON);
  Click(42);
  QVERIFY(sounds_.played.isEmpty());
  QCOMPARE(view_->DisplayBoard().squares[42], 4);
  view_->NewGameView();
  QVERIFY(view_->SoundOn());
}

void TestBoardView::ComputerMoveSound_data() {
  QTest::addColumn<QString>("fen");
  QTest::addColumn<int>("piece");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("captured");
  QTest::addColumn<int>("sound");
  // Square 19 holds Black's knight (-3) in the start position, so the cannon's jump there is a
  // capture.
  QTest::newRow("quiet") << QString(START_FEN) << 4 << 12 << 42 << 0 << int(SOUND_MOVE);
  QTest::newRow("capture") << QString(START_FEN) << 4 << 12 << 19 << -3 << int(SOUND_CAPTURE);
  QTest::newRow("black checks") << QStringLiteral("4k4/9/9/9/9/9/9/9/5r3/3K5 b") << -2 << 51 << 31
                                << 0 << int(SOUND_CHECK);
  QTest::newRow("capture with check")
      << QStringLiteral("4k4/9/9/4p4/9/4R4/9/9/9/3K5 w") << 2 << 44 << 46 << -7 << int(SOUND_CHECK);
}

// The computer's move arrives after the engine has made it on its boards.
void TestBoardView::ComputerMoveSound() {
  QFETCH(QString, fen);
  QFETCH(int, piece);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, captured);
  QFETCH(int, sound);
  SetUp(fen.toLatin1().constData());
  const GuiMove move = GuiMoveOf(piece, captured, from, to);
  // The side is taken from the sign of the piece: a positive code is Red and a negative one is
  // Black.
  engine_.make_game_move(engine_move_of(move), piece > 0 ? SIDE_RED : SIDE_BLACK);
  view_->ComputerMove(move);
  QCOMPARE(sounds_.played, QList<int>{sound});
  QCOMPARE(view_->DisplayBoard().squares[to], piece);
  QCOMPARE(view_->DisplayBoard().squares[from], 0);
  QVERIFY(SameMove(view_->LastMove(), move));
  // A computer move leaves input off; the game control turns it on afterwards.
  QVERIFY(!view_->InputEnabled());
}

void TestBoardView::ClickOnAFlippedBoard_data() {
  QTest::addColumn<bool>("left_right");
  QTest::addColumn<bool>("up_down");
  QTest::addColumn<int>("orientation");
  // Left-right alone gives 3, up-down alone gives 2, and both together give 1, against 4 for a new
  // game.
  QTest::newRow("left-right") << true << false << 3;
  QTest::newRow("up-down") << false << true << 2;
  QTest::newRow("both") << true << true << 1;
}

void TestBoardView::ClickOnAFlippedBoard() {
  QFETCH(bool, left_right);
  QFETCH(bool, up_down);
  QFETCH(int, orientation);
  if (left_right) view_->FlipLeftRight();
  if (up_down) view_->FlipUpDown();
  QCOMPARE(view_->Orientation(), orientation);
  // The view must map the screen point back through the same orientation table that LargePoint
  // uses.
  view_->ClickAt(LargePoint(orientation, RED_CANNON));
  QCOMPARE(view_->SelectedSquare(), RED_CANNON);
  view_->ClickAt(LargePoint(orientation, 42));
  QCOMPARE(view_->DisplayBoard().squares[42], 4);
}

// FlipUpDown swaps the two clocks' readings and states, while FlipLeftRight moves neither.
// Afterwards SideClock(SIDE_RED) is the upper clock, so a later ShowSideClock for Black reaches
// the lower one.
void TestBoardView::FlipUpDownTakesTheClocksAlong() {
  view_->ShowSideClock(SIDE_RED, ClockRunning, 6000);
  view_->ShowSideClock(SIDE_BLACK, ClockPaused, 3000);
  QCOMPARE(view_->LowerClock()->State(), ClockRunning);

  view_->FlipLeftRight();  // a mirror leaves the clocks where they are
  QCOMPARE(view_->LowerClock()->Hundredths(), 6000);

  view_->FlipUpDown();
  QCOMPARE(view_->UpperClock()->Hundredths(), 6000);
  QCOMPARE(view_->UpperClock()->State(), ClockRunning);
  QCOMPARE(view_->LowerClock()->Hundredths(), 3000);
  QCOMPARE(view_->LowerClock()->State(), ClockPaused);
  QCOMPARE(view_->SideClock(SIDE_RED), view_->UpperClock());
  view_->ShowSideClock(SIDE_BLACK, ClockIdle, 0);
  QCOMPARE(view_->LowerClock()->State(), ClockIdle);
}

void TestBoardView::TakeBackAfterAFlip() {
  const GuiBoard start = view_->DisplayBoard();
  view_->FlipUpDown();
  Click(RED_CANNON);
  Click(19);  // cannon takes knight
  const GuiMove red_move = GuiMoveOf(4, -3, RED_CANNON, 19);
  QVERIFY(SameMove(view_->LastMove(), red_move));
  engine_.make_game_move(engine_move_of(red_move), SIDE_RED);
  // Black's rook from square 9 retakes on 19, capturing the cannon (4).
  const GuiMove black_move = GuiMoveOf(-2, 4, 9, 19);
  engine_.make_game_move(engine_move_of(black_move), SIDE_BLACK);
  view_->ComputerMove(black_move);

  // The first argument is the move taken back and the second the move that becomes the last one.
  // An empty GuiMove leaves no last move.
  view_->TakebackDone(black_move, red_move);
  QVERIFY(SameMove(view_->LastMove(), red_move));
  QCOMPARE(view_->DisplayBoard().squares[19], 4);
  view_->TakebackDone(red_move, GuiMove{});
  QCOMPARE(view_->LastMove().piece, 0);
  // Compares the whole GuiBoard, so any stray byte left by either take back fails the test.
  QVERIFY(std::memcmp(&view_->DisplayBoard(), &start, sizeof start) == 0);
}

void TestBoardView::NewGameResetsTheView() {
  view_->FlipUpDown();
  view_->FlipLeftRight();
  view_->SetSoundOn(false);
  Click(RED_CANNON);
  Click(42);
  // False makes Black the side to move, so the click on 17 selects Black's cannon before the
  // reset.
  view_->EnableInput(false);
  Click(17);
  QVERIFY(view_->Selected());

  view_->NewGameView();
  // A new game goes back to orientation 4 whatever flips came before.
  QCOMPARE(view_->Orientation(), 4);
  QVERIFY(!view_->Selected());
  QVERIFY(!view_->Blinking());
  QVERIFY(view_->InputEnabled());
  QVERIFY(view_->RedToMove());
  QVERIFY(view_->SoundOn());
  QCOMPARE(view_->LastMove().piece, 0);
  // Only the first BOARD_SQUARES bytes are compared, against the engine's game start position.
  QVERIFY(std::memcmp(view_->DisplayBoard().squares, engine_.settings().game_start_position,
                      BOARD_SQUARES) == 0);
}

void TestBoardView::SmallerSizeMovesClocksAndPictures() {
  BoardScheme scheme{};
  scheme.size = 2;
  view_->ApplyBoardScheme(scheme);
  QCOMPARE(view_->UpperClock()->geometry(), QRect(346, 16, 60, 20));
  QCOMPARE(view_->LowerClock()->geometry(), QRect(346, 287, 60, 20));
  QCOMPARE(view_->findChild<QLabel*>("upperPicture")->geometry(), QRect(346, 39, 60, 60));
  QCOMPARE(view_->findChild<QLabel*>("lowerPicture")->geometry(), QRect(346, 310, 60, 60));
  QCOMPARE(view_->findChild<QLabel*>("lowerPicture")->pixmap().size(), QSize(60, 60));
  // The small scheme limits the clock font to at most 15 px, the font given to the 60 × 20 size in
  // the clock tests.
  QVERIFY(view_->UpperClock()->font().pixelSize() <= 15);
  // Clicks now use the small geometry: Red's king at (10 + 23 + 4 * 35, 10 + 340).
  view_->ClickAt(QPoint(173, 350));
  QCOMPARE(view_->SelectedSquare(), RED_KING);
}

void TestBoardView::DrawsPiecesMarksAndBlinking() {
  const QImage strip = DrawPieceStrip(0, 0);
  const QImage board = DrawBoardPicture(0, 0);
  // The middle of a piece cell is opaque, so the view shows exactly the strip's pixels there.
  const auto piece_shown = [&](const QImage& image, QPoint cell_origin, int piece) {
    // Strip cells are 43 px wide. Only the 11 × 11 middle (16 to 26) is compared, because those
    // pixels are opaque.
    const int cell = PieceCellIndex(piece);
    for (int y = 16; y < 27; ++y) {
      for (int x = 16; x < 27; ++x) {
        if (image.pixel(cell_origin + QPoint(x, y)) != strip.pixel(cell * 43 + x, y)) return false;
      }
    }
    return true;
  };
  QImage image = view_->grab().toImage();
  // The cell origin is the cell centre less 21. For the king on 40, the centre (234, 475) gives
  // (213, 454). For the cannon on 12, the centre (90, 379) gives (69, 358).
  QVERIFY(piece_shown(image, QPoint(213, 454), 1));  // Red's king, orientation 4
  QVERIFY(piece_shown(image, QPoint(213, 22), -1));  // Black's king
  QVERIFY(piece_shown(image, QPoint(69, 358), 4));   // a Red cannon

  view_->FlipUpDown();
  image = view_->grab().toImage();
  // After FlipUpDown the Red king is drawn where Black's was.
  QVERIFY(piece_shown(image, QPoint(213, 22), 1));

  // Restores orientation 4, so the cannon is again at the (69, 358) cell.
  view_->NewGameView();
  Click(RED_CANNON);
  // Each BlinkTick toggles the phase: the first hides the selected piece and the second shows it
  // again.
  view_->BlinkTick();  // the selected piece is hidden in this phase
  image = view_->grab().toImage();
  QVERIFY(!piece_shown(image, QPoint(69, 358), 4));
  // The board picture is drawn 10 px in from the view's corner, so view pixel (90, 368) shows
  // picture pixel (80, 358).
  QCOMPARE(image.pixel(69 + 21, 358 + 10), board.pixel(69 + 21 - 10, 358 + 10 - 10));
  view_->BlinkTick();
  QVERIFY(piece_shown(view_->grab().toImage(), QPoint(69, 358), 4));

  Click(42);
  image = view_->grab().toImage();
  // Square 42 is file 4, rank 2, with centre (234, 379), so its cell starts at (213, 358).
  QVERIFY(piece_shown(image, QPoint(213, 358), 4));
  // Both squares of the last move are framed in blue, two pixels outside their cells.
  QCOMPARE(image.pixelColor(67, 356), QColor(10, 20, 255));
  // The right edge of the frame is 211 + 46 = 257, that is 2 px past the cell's last column, 213 +
  // 42.
  QCOMPARE(image.pixelColor(211 + 46, 356 + 20), QColor(10, 20, 255));
  // One pixel beyond the frame's corner the colour is no longer the frame's blue.
  QVERIFY(image.pixelColor(66, 355) != QColor(10, 20, 255));
}

QTEST_MAIN(TestBoardView)
#include "test_board_view.moc"
