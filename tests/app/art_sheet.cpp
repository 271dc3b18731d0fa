// Draws every picture of the board view into PNG files for looking at them: the boards, the
// piece sets at the three sizes, the backgrounds with their side pictures, and each board with
// the pieces in the initial position. Not a test: run it by hand,
//   hanborel_art_sheet OUTPUT_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "app/board_art.h"
#include "app/board_geometry.h"

namespace {

// Initial position, file by file, ranks 0-9.
constexpr int initial_files[5][10] = {{2, 0, 0, 7, 0, 0, -7, 0, 0, -2},
                                      {3, 0, 4, 0, 0, 0, 0, -4, 0, -3},
                                      {6, 0, 0, 7, 0, 0, -7, 0, 0, -6},
                                      {5, 0, 0, 0, 0, 0, 0, 0, 0, -5},
                                      {1, 0, 0, 7, 0, 0, -7, 0, 0, -1}};

// Files 5 to 8 mirror files 0 to 3 through 8 - file. Square 72 is file 7, so it reads row 1 at
// rank 2, which holds 4, the same as square 12.
int InitialPiece(int square) {
  const int file = square / 10;
  return initial_files[file <= 4 ? file : 8 - file][square % 10];
}

// The board with its pieces, framed by the background, as the view draws it.
QImage BoardWithPieces(int board, int piece_set, int background, int size) {
  const BoardArt art = LoadBoardArt(board, piece_set, background, size);
  const BoardGeometry& g = GeometryForSize(size);
  // The image is the board area plus a BOARD_LEFT and BOARD_TOP margin on each side, so the
  // background shows around the board.
  QImage image(g.area.width() + 2 * BOARD_LEFT, g.area.height() + 2 * BOARD_TOP,
               QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), QBrush(art.background));
  p.drawPixmap(BOARD_LEFT, BOARD_TOP, art.board, 0, 0, g.area.width(), g.area.height());
  for (int square = 0; square < 90; ++square) {
    const int cell = PieceCellIndex(InitialPiece(square));
    // A negative cell index means the strip has no picture for that code, as on empty squares.
    if (cell < 0) continue;
    // The source rectangle takes the cell-th picture of the strip, each g.cell pixels wide.
    p.drawPixmap(SquareCell(g, ScreenSquare(4, square)).topLeft(), art.pieces,
                 QRect(cell * g.cell, 0, g.cell, g.cell));
  }
  return image;
}

QImage PieceSheet(int piece_set) {
  const QColor backdrops[3] = {QColor(228, 190, 128), QColor(241, 228, 196), QColor(80, 40, 28)};
  int height = 0;
  // One backdrop band stacks every piece size, each strip with an 8-pixel gap above it.
  for (int size = 0; size < PIECE_SIZES; ++size) height += GeometryForSize(size).cell + 8;
  // The width fits size 0's strip with an 8-pixel margin on each side.
  QImage image(GeometryForSize(0).cell * PIECE_STRIP_CELLS + 16, 3 * height + 8,
               QImage::Format_RGB32);
  QPainter p(&image);
  int y = 0;
  for (const QColor& backdrop : backdrops) {
    // Each band starts with y advanced 8, and the strips add height - 8 more. The next band then
    // begins at the old y plus height + 8, right where this fill ends.
    p.fillRect(0, y, image.width(), height + 8, backdrop);
    y += 8;
    for (int size = 0; size < PIECE_SIZES; ++size) {
      p.drawImage(8, y, DrawPieceStrip(piece_set, size));
      y += GeometryForSize(size).cell + 8;
    }
  }
  return image;
}

QImage BackgroundSheet() {
  // Each background gets a 300-pixel square side by side.
  QImage image(3 * 300, 300, QImage::Format_RGB32);
  QPainter p(&image);
  for (int background = 0; background < BACKGROUNDS; ++background) {
    const QRect area(background * 300, 0, 300, 300);
    // A brush made from the tile repeats it across the whole square.
    p.fillRect(area, QBrush(QPixmap::fromImage(DrawBackgroundTile(background))));
    int x = area.left() + 10;
    for (int size = 0; size < PIECE_SIZES; ++size) {
      // The side picture drawn with true sits at y 20 and the one drawn with false at y 160. Each
      // size moves x by its picture's width plus 10.
      p.drawImage(x, 20, DrawSidePicture(background, size, true));
      p.drawImage(x, 160, DrawSidePicture(background, size, false));
      x += GeometryForSize(size).side_picture + 10;
    }
  }
  return image;
}

bool Save(const QImage& image, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  if (image.save(path)) return true;
  // The failure is reported here and returned as false, so the caller can go on with the other
  // files.
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: hanborel_art_sheet OUTPUT_FOLDER\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  // Creates the output folder if it does not exist yet.
  folder.mkpath(QStringLiteral("."));
  // The &= keeps going after a failed save, so every file is tried and the exit code still shows
  // the failure.
  bool ok = true;
  for (int n = 0; n < 3; ++n) {
    ok &= Save(PieceSheet(n), folder, QStringLiteral("pieces-%1.png").arg(n + 1));
    // n serves as both board and piece set, with background 0 and size 0.
    ok &= Save(BoardWithPieces(n, n, 0, 0), folder, QStringLiteral("board-%1.png").arg(n + 1));
  }
  ok &= Save(BackgroundSheet(), folder, QStringLiteral("backgrounds.png"));
  return ok ? 0 : 1;
}
