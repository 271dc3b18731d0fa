// The pictures kept on disk between runs: drawn once and then read back, drawn again when the
// file is not the picture it should be, older builds' folders cleared, nothing kept when off.

#include <QTemporaryDir>
#include <QtTest>

#include "app/art_cache.h"

namespace {

// Counts calls to DrawSquare, which is how the tests tell a fresh drawing from a picture read back
// from disk.
int drawn = 0;
QImage DrawSquare() {
  ++drawn;
  QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(200, 30, 30));
  return image;
}

}  // namespace

class TestArtCache : public QObject {
  Q_OBJECT
 private slots:
  void init() { drawn = 0; }
  // An empty path turns the disk cache off, so no test's folder reaches the next one.
  void cleanup() { EnableArtDiskCache(QString()); }
  void DrawsOnceThenReads();
  void RedrawsAFileOfTheWrongSize();
  void ClearsOlderBuildsFolders();
  void DrawsEveryTimeWhenOff();
};

void TestArtCache::DrawsOnceThenReads() {
  QTemporaryDir base;
  EnableArtDiskCache(base.filePath(QStringLiteral("art-1")));
  const QImage first = CachedArt(QStringLiteral("square"), QSize(8, 8), DrawSquare);
  // Same name and size as the first call, so this one is read from disk and drawn stays at 1.
  const QImage second = CachedArt(QStringLiteral("square"), QSize(8, 8), DrawSquare);
  QCOMPARE(drawn, 1);
  QVERIFY(QFile::exists(base.filePath(QStringLiteral("art-1/square.png"))));
  // Converted because the image read back from the file may not come in the format it was drawn
  // in.
  QCOMPARE(second.convertToFormat(first.format()), first);
}

void TestArtCache::RedrawsAFileOfTheWrongSize() {
  QTemporaryDir base;
  EnableArtDiskCache(base.filePath(QStringLiteral("art-1")));
  // A 4×4 file under the name asked for at 8×8; CachedArt has to draw it again.
  QImage(4, 4, QImage::Format_RGB32).save(base.filePath(QStringLiteral("art-1/square.png")));
  QCOMPARE(CachedArt(QStringLiteral("square"), QSize(8, 8), DrawSquare).size(), QSize(8, 8));
  QCOMPARE(drawn, 1);
  // An empty file counts as unusable too, so drawn reaches 2.
  QFile(base.filePath(QStringLiteral("art-1/other.png"))).open(QIODevice::WriteOnly);  // empty
  QCOMPARE(CachedArt(QStringLiteral("other"), QSize(8, 8), DrawSquare).size(), QSize(8, 8));
  QCOMPARE(drawn, 2);
}

void TestArtCache::ClearsOlderBuildsFolders() {
  QTemporaryDir base;
  // A sibling folder named like a cache and one that is not: enabling art-new removes only the
  // first.
  QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("art-old"))));
  QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("other"))));
  EnableArtDiskCache(base.filePath(QStringLiteral("art-new")));
  QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("art-old"))));
  QVERIFY(QFileInfo::exists(base.filePath(QStringLiteral("art-new"))));
  QVERIFY(QFileInfo::exists(base.filePath(QStringLiteral("other"))));
}

void TestArtCache::DrawsEveryTimeWhenOff() {
  EnableArtDiskCache(QString());
  CachedArt(QStringLiteral("square"), QSize(8, 8), DrawSquare);
  CachedArt(QStringLiteral("square"), QSize(8, 8), DrawSquare);
  QCOMPARE(drawn, 2);
}

QTEST_MAIN(TestArtCache)
#include "test_art_cache.moc"
