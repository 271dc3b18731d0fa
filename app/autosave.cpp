/*
 * Claims one of the numbered autosave slots by locking its lock file, then writes, reports or
 * removes that slot's PGN copy. path_ stays empty until Start succeeds, and while it is empty
 * Write, Clear and LeftGame do nothing. Stop, also run by the destructor, removes the copy before
 * it releases the lock.
 */
#include "app/autosave.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "game/pgn_file.h"

namespace {

// More programs at once than anyone runs.
constexpr int SLOTS = 16;
const QString FOLDER_NAME = QStringLiteral("hanborel");

}  // namespace

Autosave::~Autosave() {
  Stop();
}

QString Autosave::Folder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(FOLDER_NAME);
}

bool Autosave::Start() {
  // A second Start keeps the slot that is already held.
  if (lock_) return true;
  const QDir folder(Folder());
  if (!folder.mkpath(QStringLiteral("."))) return false;
  for (int slot = 1; slot <= SLOTS; ++slot) {
    // A lock whose program no longer runs is stale and taken over at once.
    auto lock =
        std::make_unique<QLockFile>(folder.filePath(QStringLiteral("autosave-%1.lock").arg(slot)));
    // A timeout of 0 skips a slot held by a running program at once instead of waiting for it.
    if (lock->tryLock(0)) {
      lock_ = std::move(lock);
      path_ = folder.filePath(QStringLiteral("autosave-%1.pgn").arg(slot));
      return true;
    }
  }
  return false;
}

QString Autosave::LeftGame() const {
  return !path_.isEmpty() && QFile::exists(path_) ? path_ : QString();
}

bool Autosave::Write(const GameRecord& record) {
  return !path_.isEmpty() && SaveGame(record, QFile::encodeName(path_).toStdString());
}

void Autosave::Clear() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

void Autosave::Stop() {
  Clear();
  lock_.reset();
  path_.clear();
}
