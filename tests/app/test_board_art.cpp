// The drawn pictures have the exact sizes the view's geometry is built on, and the pieces are
// round: see-through in the corners of their cells, solid in the middle.

#include <QtTest>

#include "app/board_art.h"
#include "app/board_geometry.h"

class TestBoardArt : public QObject {
  Q_OBJECT
 private slots:
  void Sizes_data();
  void Sizes();
  void PiecesAreRoundAndDistinct();
  void PieceCells();
};

void TestBoardArt::Sizes_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QSize>("board");
  QTest::addColumn<QSize>("strip");
  QTest::addColumn<int>("picture");
  QTest::newRow("large") << 0 << QSize(450, 502) << QSize(602, 43) << 100;
  QTest::newRow("medium") << 1 << QSize(396, 446) << QSize(532, 38) << 80;
  QTest::newRow("small") << 2 << QSize(328, 366) << QSize(448, 32) << 60;
}

void TestBoardArt::Sizes() {
  QFETCH(int, size);
  QFETCH(QSize, board);
  QFETCH(QSize, strip);
  QFETCH(int, picture);
  for (int n = 0; n < 3; ++n) {
    QCOMPARE(DrawBoardPicture(n, size).size(), board);
    QCOMPARE(DrawPieceStrip(n, size).size(), strip);
    QCOMPARE(DrawSidePicture(n, size, true).size(), QSize(picture, picture));
    QCOMPARE(DrawSidePicture(n, size, false).size(), QSize(picture, picture));
    QCOMPARE(DrawBackgroundTile(n).size(), QSize(BACKGROUND_TILE, BACKGROUND_TILE));
  }
  const BoardArt art = LoadBoardArt(2, 1, 0, size);
  QCOMPARE(art.board.size(), board);
  QCOMPARE(art.pieces.size(), strip);
}

void TestBoardArt::PiecesAreRoundAndDistinct() {
  for (int set = 0; set < PIECE_SETS; ++set) {
    for (int size = 0; size < PIECE_SIZES; ++size) {
      const QImage strip = DrawPieceStrip(set, size);
      const int cell = GeometryForSize(size).cell;
      QImage previous;
      for (int index = 0; index < PIECE_STRIP_CELLS; ++index) {
        const int left = index * cell;
        for (QPoint corner :
             {QPoint(0, 0), QPoint(cell - 1, 0), QPoint(0, cell - 1), QPoint(cell - 1, cell - 1)}) {
          QCOMPARE(qAlpha(strip.pixel(left + corner.x(), corner.y())), 0);
        }
        QCOMPARE(qAlpha(strip.pixel(left + cell / 2, cell / 2)), 255);
        const QImage piece = strip.copy(left, 0, cell, cell);
        QVERIFY(piece != previous);  // every cell holds its own character
        previous = piece;
      }
    }
  }
  // The sets look different from each other.
  QVERIFY(DrawPieceStrip(0, 0) != DrawPieceStrip(1, 0));
  QVERIFY(DrawPieceStrip(1, 0) != DrawPieceStrip(2, 0));
}

void TestBoardArt::PieceCells() {
  QCOMPARE(PieceCellIndex(2), 0);    // Red rook
  QCOMPARE(PieceCellIndex(1), 3);    // Red king
  QCOMPARE(PieceCellIndex(7), 6);    // Red pawn
  QCOMPARE(PieceCellIndex(-2), 7);   // Black rook
  QCOMPARE(PieceCellIndex(-1), 10);  // Black king
  QCOMPARE(PieceCellIndex(-7), 13);  // Black pawn
  QCOMPARE(PieceCellIndex(0), -1);
  QCOMPARE(PieceCellIndex(9), -1);
}

QTEST_MAIN(TestBoardArt)
#include "test_board_art.moc"
