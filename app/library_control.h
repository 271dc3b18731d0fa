#pragma once
// The program's game library (棋库): which library is open (the user's choice, kept in
// config.ini, or the bundled one), the 开局浏览 page of the info panel, the 棋库 window, imports
// in the background with progress and cancel, and 保存到棋库 (by hand, or for every finished game
// when the setting says so). A library that cannot be opened leaves the program as it is, with
// the reason on the page and in the window.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "library/game_library.h"
#include "library/library_import.h"

class CExplorerPage;
class CHanborelApp;
class CLibraryWindow;
class CMainFrame;
class QProgressDialog;

// config.ini's section and keys for the library.
constexpr const char* LIBRARY_SECTION = "LIBRARY";
constexpr const char* LIBRARY_PATH_KEY = "PATH";
constexpr const char* LIBRARY_SAVE_FINISHED_KEY = "SAVE_FINISHED";
// The bundled library's file name, beside the program or in its installed data folder.
constexpr const char* BUNDLED_LIBRARY_NAME = "library.db";

class LibraryControl : public QObject {
  Q_OBJECT
 public:
  LibraryControl(CHanborelApp* app, CMainFrame* frame);
  ~LibraryControl() override;

  GameLibrary& Library() { return library_; }
  // Why no library is open ("" when one is).
  const QString& Problem() const { return problem_; }
  CExplorerPage* Page() const { return page_; }
  // The window, made when first asked for.
  CLibraryWindow* Window();
  void ShowWindow();

  // Opens (or makes) a library and remembers it; false with a message box when it cannot.
  bool OpenLibrary(const QString& path, bool create);
  bool OpenBundledLibrary();
  // The bundled library's path, "" when the program has none.
  static QString BundledLibraryPath();

  // The position on the board, for the explorer and 搜索局面.
  LibraryPosition ShownPosition() const;
  void PositionChanged();
  // Opens a game of the library on the board; at the shown position when it passes through it.
  bool OpenGame(int64_t id, bool at_shown_position);

  // 保存到棋库: the game on the board into the open library. `quiet`: no box when it went in.
  bool SaveCurrentGame(bool quiet);
  // The record says its game has ended: saved when the setting asks for it.
  void GameFinished();
  bool SaveFinishedGames() const { return save_finished_; }
  void SetSaveFinishedGames(bool on);

  // Imports in the background; the library is the open one, which must be writable.
  bool ImportFiles(const QStringList& files);
  bool Importing() const { return importing_; }
  // The last import's report (tests read it once Importing() is false).
  const ImportReport& LastImport() const { return last_import_; }

 signals:
  void ImportFinished();

 private:
  bool Open(const QString& path, GameLibrary::Access access, bool remember);
  void LibraryChanged();
  void ImportDone();
  void WriteSetting(const char* key, const QString& value);

  CHanborelApp* app_;
  CMainFrame* frame_;
  GameLibrary library_;  // the GUI thread's connection
  QString problem_;
  CExplorerPage* page_;
  CLibraryWindow* window_ = nullptr;
  bool save_finished_ = false;

  bool importing_ = false;
  std::atomic<bool> cancel_import_{false};
  std::thread import_thread_;
  QProgressDialog* progress_ = nullptr;
  ImportReport last_import_;
};
