#pragma once
// The board view's pictures kept on disk between runs. Drawing them by code takes most of the
// program's start, so the desktop program keeps every picture it draws in the user's cache
// folder, in a folder of its own per build of the program (a new build draws afresh). Off
// until the program turns it on: tests always draw.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// Keeps pictures in `folder` (created when missing); the folder's siblings that start like it
// ("art-") are older builds' pictures and are removed. An empty folder turns the cache off.
void EnableArtDiskCache(const QString& folder);

// The picture `name` from the cache when a file of the expected size is there, else `draw`'s
// (stored for the next run).
QImage CachedArt(const QString& name, QSize expected, const std::function<QImage()>& draw);

// The folder for this build of the program under the user's cache location: the executable's
// size and time stamp tell one build from another.
QString ArtCacheFolderForThisBuild();
