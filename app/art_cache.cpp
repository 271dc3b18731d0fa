/*
 * Keeps drawn pictures as PNG files in one folder per build. EnableArtDiskCache sets the folder
 * that the later calls share, CachedArt reads a picture or draws and stores it, and
 * ArtCacheFolderForThisBuild names the folder. While the folder is empty, every picture is drawn.
 */
#include "app/art_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString FOLDER_PREFIX = QStringLiteral("art-");
QString cache_folder;

}  // namespace

void EnableArtDiskCache(const QString& folder) {
  // Cleared first, so that a failed mkpath turns the cache off instead of leaving an earlier
  // folder in use.
  cache_folder.clear();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  cache_folder = folder;
  const QFileInfo current(folder);
  QDir parent = current.dir();
  for (const QString& name : parent.entryList({FOLDER_PREFIX + QLatin1Char('*')}, QDir::Dirs)) {
    // Only sibling folders that match "art-*" are removed, and the current one is kept.
    if (name != current.fileName()) QDir(parent.filePath(name)).removeRecursively();
  }
}

QImage CachedArt(const QString& name, QSize expected, const std::function<QImage()>& draw) {
  if (cache_folder.isEmpty()) return draw();
  const QString path = QDir(cache_folder).filePath(name + QStringLiteral(".png"));
  QImage image(path);
  // A file that fails to load, or has the wrong size, is drawn again and written over.
  if (!image.isNull() && image.size() == expected) return image;
  image = draw();
  // Written whole under another name and renamed, so that a second instance never reads half
  // a picture; a failure only means drawing again next time.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG")) file.commit();
  return image;
}

QString ArtCacheFolderForThisBuild() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  const QFileInfo program(QCoreApplication::applicationFilePath());
  if (base.isEmpty() || !program.exists()) return QString();
  // The program's size and time stamp in hex, so a new executable gets a new folder name.
  const QString build = QStringLiteral("%1-%2")
                            .arg(program.size(), 0, 16)
                            .arg(program.lastModified().toMSecsSinceEpoch(), 0, 16);
  return QDir(base).filePath(FOLDER_PREFIX + build);
}
