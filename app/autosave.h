#pragma once
// The crash-safe copy of a game that has changed since it was last saved: written (atomically,
// beside the user's files, never over them) a moment after every change, removed once the game
// is saved, dropped or the program ends normally. A copy that is still there at the next start
// was left by a program that did not end normally, and is offered back.
//
// The copies live in the user's data folder: $XDG_DATA_HOME/hanborel (~/.local/share/hanborel),
// one slot per running program ("autosave-N.pgn" with its lock "autosave-N.lock"), so that two
// programs never write over each other's copy.

#include <QLockFile>
#include <QString>
#include <memory>

class GameRecord;

class Autosave {
 public:
  Autosave() = default;
  ~Autosave();
  Autosave(const Autosave&) = delete;
  Autosave& operator=(const Autosave&) = delete;

  static QString Folder();

  // Takes the first slot no running program holds. False when none can be had (the folder
  // cannot be made or every slot is taken): nothing is written then.
  bool Start();
  // The slot's copy, when a program that held the slot before left one; empty otherwise.
  QString LeftGame() const;
  // Writes the game to the slot's copy. False (and the old copy kept) when it cannot.
  bool Write(const GameRecord& record);
  // Removes the slot's copy.
  void Clear();
  // Gives the slot up, its copy removed.
  void Stop();

  QString Path() const { return path_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  QString path_;  // the slot's copy; empty without a slot
};
