// Geometry of the board view: the cells where pieces are drawn, the hit test of clicks and the
// orientation mapping, at the three sizes.

#include <QtTest>

#include "app/board_geometry.h"
#include "engine/board/types.h"

class TestBoardGeometry : public QObject {
  Q_OBJECT
 private slots:
  void RedKingCellAtLargeSize();
  void TopLeftPointHitsScreenSquareNine();
  void EveryPointMapsToItsSquare_data();
  void EveryPointMapsToItsSquare();
  void ClicksOffTheBoardHitNothing_data();
  void ClicksOffTheBoardHitNothing();
  void OrientationMappingIsItsOwnInverse();
  void PiecesStayInsideTheDrawnBoard();
};

void TestBoardGeometry::RedKingCellAtLargeSize() {
  const BoardGeometry& g = GeometryForSize(0);
  const QRect cell = SquareCell(g, ScreenSquare(4, 40));
  QCOMPARE(cell, QRect(213, 454, 43, 43));
  QCOMPARE(SquareRepaintRect(g, ScreenSquare(4, 40)), QRect(211, 452, 47, 47));
}

void TestBoardGeometry::TopLeftPointHitsScreenSquareNine() {
  // The top-left point of the large board lies at (10 + 32, 10 + 465 - 9 * 48).
  QCOMPARE(HitTest(GeometryForSize(0), QPoint(42, 43)), 9);
  QCOMPARE(ScreenSquare(4, HitTest(GeometryForSize(0), QPoint(42, 43))), 9);
}

void TestBoardGeometry::EveryPointMapsToItsSquare_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("orientation");
  for (int size = 0; size < PIECE_SIZES; ++size) {
    for (int orientation = 1; orientation <= 4; ++orientation) {
      QTest::addRow("size %d orientation %d", size, orientation) << size << orientation;
    }
  }
}

// Clicking on the point where a square is shown, or anywhere within half a pitch of it, hits
// that board square. The expected screen position comes from the orientation table: where
// file and rank appear on the screen.
void TestBoardGeometry::EveryPointMapsToItsSquare() {
  QFETCH(int, size);
  QFETCH(int, orientation);
  const BoardGeometry& g = GeometryForSize(size);
  const int half = g.pitch / 2;
  for (int file = 0; file < FILES; ++file) {
    for (int rank = 0; rank < RANKS; ++rank) {
      const int square = file * 10 + rank;
      const bool mirrored = orientation == 2 || orientation == 3;
      const bool turned = orientation == 1 || orientation == 2;
      const int screen_file = mirrored ? 8 - file : file;
      const int screen_rank = turned ? 9 - rank : rank;
      const QPoint point(BOARD_LEFT + g.file0_x + screen_file * g.pitch,
                         BOARD_TOP + g.rank0_y - screen_rank * g.pitch);
      for (const QPoint offset :
           {QPoint(0, 0), QPoint(-half, -half + 1), QPoint(half - 1, half), QPoint(-half, half)}) {
        const int hit = HitTest(g, point + offset);
        QVERIFY2(hit != NO_SQUARE, qPrintable(QStringLiteral("square %1").arg(square)));
        QCOMPARE(ScreenSquare(orientation, hit), square);
      }
      // The piece drawn for the square covers its point.
      QVERIFY(SquareCell(g, ScreenSquare(orientation, square)).contains(point));
    }
  }
}

void TestBoardGeometry::ClicksOffTheBoardHitNothing_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QPoint>("point");
  for (int size = 0; size < PIECE_SIZES; ++size) {
    const BoardGeometry& g = GeometryForSize(size);
    const int left = BOARD_LEFT + g.file0_x;
    const int bottom = BOARD_TOP + g.rank0_y;
    const int half = g.pitch / 2;
    QTest::addRow("%d left of file 0", size) << size << QPoint(left - half - 1, bottom);
    QTest::addRow("%d right of file 8", size) << size << QPoint(left + 9 * g.pitch - half, bottom);
    QTest::addRow("%d below rank 0", size) << size << QPoint(left, bottom + half + 1);
    QTest::addRow("%d above rank 9", size) << size << QPoint(left, bottom - 10 * g.pitch + half);
    QTest::addRow("%d on the clock", size) << size << g.upper_clock.center();
  }
}

void TestBoardGeometry::ClicksOffTheBoardHitNothing() {
  QFETCH(int, size);
  QFETCH(QPoint, point);
  QCOMPARE(HitTest(GeometryForSize(size), point), NO_SQUARE);
}

void TestBoardGeometry::OrientationMappingIsItsOwnInverse() {
  for (int orientation = 1; orientation <= 4; ++orientation) {
    for (int square = 0; square < BOARD_SQUARES; ++square) {
      QCOMPARE(ScreenSquare(orientation, ScreenSquare(orientation, square)), square);
    }
  }
  // Red's king: at the bottom in orientation 4, at the top (rank 9 of the screen) in 1 and 2.
  QCOMPARE(ScreenSquare(4, 40), 40);
  QCOMPARE(ScreenSquare(1, 40), 49);
  QCOMPARE(ScreenSquare(3, 0), 80);
  QCOMPARE(ScreenSquare(2, 0), 89);
}

void TestBoardGeometry::PiecesStayInsideTheDrawnBoard() {
  for (int size = 0; size < PIECE_SIZES; ++size) {
    const BoardGeometry& g = GeometryForSize(size);
    const QRect board(QPoint(BOARD_LEFT, BOARD_TOP), g.area.boundedTo(g.picture));
    for (int screen_square : {0, 9, 80, 89}) {
      QVERIFY(board.contains(SquareRepaintRect(g, screen_square)));
    }
    // The clocks and pictures sit to the right of the board, clear of it.
    QVERIFY(g.upper_clock.left() > board.right());
    QVERIFY(!g.upper_clock.intersects(g.upper_picture));
    QVERIFY(!g.lower_clock.intersects(g.lower_picture));
  }
}

QTEST_APPLESS_MAIN(TestBoardGeometry)
#include "test_board_geometry.moc"
