#include "app/board_art.h"

#include <QFontDatabase>
#include <QHash>

#include "app/art_cache.h"
#include "app/board_geometry.h"
#include "engine/board/types.h"

namespace {

// The Kai faces come with the system's fonts; register the file directly in case the font
// configuration does not list it.
constexpr const char* KAI_FONT_FILE = "/usr/share/fonts/truetype/arphic/ukai.ttc";

void EnsureKaiFont() {
  static const bool loaded = [] {
    if (!QFontDatabase::families().contains(QStringLiteral("AR PL UKai CN"))) {
      QFontDatabase::addApplicationFont(QString::fromLatin1(KAI_FONT_FILE));
    }
    return true;
  }();
  (void)loaded;
}

int InRange(int value, int count) {
  return value >= 0 && value < count ? value : 0;
}

// Pictures are drawn once per run (and, in the desktop program, once per build: art_cache.h).
QPixmap Cached(QHash<int, QPixmap>& cache, const char* kind, int key, QSize size,
               const auto& draw) {
  auto found = cache.find(key);
  if (found == cache.end()) {
    const QString name = QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(key);
    found = cache.insert(key, QPixmap::fromImage(CachedArt(name, size, draw)));
  }
  return found.value();
}

}  // namespace

int PieceCellIndex(int piece) {
  // Strip order rook, knight, cannon, king, advisor, elephant, pawn; by piece code.
  static constexpr int cell_of_code[8] = {-1, 3, 0, 1, 2, 4, 5, 6};
  if (piece == 0 || piece < -PAWN || piece > PAWN) return -1;
  return piece > 0 ? cell_of_code[piece] : 7 + cell_of_code[-piece];
}

QFont KaiFont(bool traditional) {
  EnsureKaiFont();
  QFont font(traditional ? QStringLiteral("AR PL UKai TW") : QStringLiteral("AR PL UKai CN"));
  font.setStyleHint(QFont::Serif);
  return font;
}

BoardArt LoadBoardArt(int board, int piece_set, int background, int size) {
  board = InRange(board, BOARD_PICTURES);
  piece_set = InRange(piece_set, PIECE_SETS);
  background = InRange(background, BACKGROUNDS);
  size = InRange(size, PIECE_SIZES);

  // One cache per kind of picture, keyed by the numbers the picture depends on.
  static QHash<int, QPixmap> boards, strips, tiles, pictures;
  const BoardGeometry& g = GeometryForSize(size);
  const QSize side(g.side_picture, g.side_picture);
  BoardArt art;
  art.board = Cached(boards, "board", board * 10 + size, g.picture,
                     [&] { return DrawBoardPicture(board, size); });
  art.pieces =
      Cached(strips, "pieces", piece_set * 10 + size, QSize(g.cell * PIECE_STRIP_CELLS, g.cell),
             [&] { return DrawPieceStrip(piece_set, size); });
  art.background = Cached(tiles, "background", background, QSize(BACKGROUND_TILE, BACKGROUND_TILE),
                          [&] { return DrawBackgroundTile(background); });
  art.upper_picture = Cached(pictures, "picture", background * 100 + size * 10 + 1, side,
                             [&] { return DrawSidePicture(background, size, true); });
  art.lower_picture = Cached(pictures, "picture", background * 100 + size * 10, side,
                             [&] { return DrawSidePicture(background, size, false); });
  return art;
}
