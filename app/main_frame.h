#pragma once
// The main window: menus, the three tool bars (标准, 棋局, 控制), the status bar with the
// engine's status line, the dockable info panel and the board view in the middle.
//
// Commands are QActions found by their numbers (command_ids.h). The frame handles its own
// (bars, panel, printing, about, the recent-file list); the game control connects the rest and
// keeps their enabled and checked states. A game file (.pgn or .xqf) dropped on the window is
// handed to the game control as a chosen recent file is.

#include <QHash>
#include <QMainWindow>
#include <functional>

#include "engine/level.h"
#include "engine/search/reports.h"

class CHanborelView;
class CInfoPanel;
class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);

  CHanborelView* View() const { return view_; }
  CInfoPanel* InfoPanel() const { return info_panel_; }
  QLabel* StatusPane() const { return status_line_; }
  // The status bar's lasting note of the built-in engine's level (难度).
  void ShowLevel(Level level);
  QLabel* LevelPane() const { return level_label_; }
  QToolBar* StandardBar() const { return standard_bar_; }
  QToolBar* HistoryBar() const { return history_bar_; }
  QToolBar* ControlBar() const { return control_bar_; }
  // The command with this number; nullptr when the frame has none.
  QAction* Action(int command) const { return actions_.value(command); }
  QList<int> Commands() const { return actions_.keys(); }

  // Docks the info panel at a PANEL_* place (settings.h).
  void DockInfoPanel(int location);
  // Shows the history and control bars, which stay hidden until the window is first shown.
  void ShowLateBars();

  // Draws the board view on a printer's page, scaled to fit.
  void PrintBoard(QPrinter& printer);

  // The recent-file list (four entries, newest first), kept in the user's application settings;
  // each remembers which game of its file was opened (-1: a file of one game).
  void AddRecentFile(const QString& path, int game = -1);
  QStringList RecentFiles() const { return recent_files_; }
  // The game of `path` last opened, -1 when the list does not know.
  int RecentGame(const QString& path) const;

  // Asked before the window closes; false keeps it open.
  void SetCloseGuard(std::function<bool()> guard) { close_guard_ = std::move(guard); }

  // Engine reports, delivered by the relay threads on the GUI thread.
  void OnPvReady(const PvInfo& info);            // UM_PV_READY
  void OnStatusReady(const SearchStats& stats);  // UM_STATUS_READY
  void OnBookReady(const BookList& list);        // UM_BOOK_READY
  // While set, the principal variations go to `sink` instead of the engine page's list
  // (analysis shows its lines its own way); an empty function restores the list.
  void SetPvSink(std::function<void(const PvInfo&)> sink) { pv_sink_ = std::move(sink); }

 public slots:
  void ClearInfo();     // UM_CLEAR_INFO: the engine page and the status line
  void NewGameFrame();  // UM_NEWGAME_FRAME
  // Empties the status line: what it said was about another position.
  void ClearStatus();

 signals:
  void RecentFileChosen(const QString& path, int game);
  void GameFileDropped(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* AddAction(QMenu* menu, int command, const QString& text);
  void BuildMenus();
  void BuildToolBars();
  void BuildStatusBar();
  void BindToggle(int command, QWidget* widget);
  void UpdateRecentMenu();
  void OnPrint();
  void OnAbout();
  void OnBookRowActivated(int row);

  CHanborelView* view_;
  CInfoPanel* info_panel_;
  QLabel* status_line_ = nullptr;
  QLabel* level_label_ = nullptr;
  QToolBar* standard_bar_ = nullptr;
  QToolBar* history_bar_ = nullptr;
  QToolBar* control_bar_ = nullptr;
  QHash<int, QAction*> actions_;
  QStringList recent_files_;
  QList<int> recent_games_;  // beside recent_files_
  std::function<void(const PvInfo&)> pv_sink_;
  std::function<bool()> close_guard_;
};
