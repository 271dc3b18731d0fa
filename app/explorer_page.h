#pragma once
// The info panel's page "开局浏览" ("libraryExplorer"): for the position on the board, the
// ECCO code and name most of the library's games there carry, every move played from it with
// its games, the shares of Red wins, draws and Black wins as a small bar and the average year,
// and below the most recent games that reached it. A click on a move plays or shows it; a
// double click on a game opens it. The page asks a worker thread and fills in when the answer
// comes, so the board never waits for it.

#include <QWidget>
#include <memory>

#include "app/explorer_worker.h"
#include "game/gui_move.h"

class QLabel;
class QTableWidget;

class CExplorerPage : public QWidget {
  Q_OBJECT
 public:
  explicit CExplorerPage(QWidget* parent = nullptr);
  ~CExplorerPage() override;

  // The library the page answers from; with an empty path, `problem` says why there is none.
  void SetLibrary(const QString& path, const QString& problem);
  // Looks the position up; the page changes when the answer arrives.
  void ShowPosition(const GuiBoard& board, int side);
  // Asks again for the position shown (after an import).
  void Refresh();

  QLabel* Header() const { return header_; }
  QTableWidget* MovesTable() const { return moves_; }
  QTableWidget* GamesTable() const { return games_; }
  // The answer on the page (its serial is 0 before the first).
  const ExplorerAnswer& Shown() const { return shown_; }
  // The number of the last question asked; the page is up to date when Shown() has it.
  int Asked() const { return asked_; }

 signals:
  void MoveChosen(GuiMove move);
  void GameChosen(qint64 id, int ply);
  void Answered();

 private:
  void Show(const ExplorerAnswer& answer);
  void Ask();

  QLabel* header_;
  QTableWidget* moves_;
  QTableWidget* games_;
  QString problem_;
  bool has_library_ = false;
  LibraryPosition position_;
  int asked_ = 0;
  ExplorerAnswer shown_;
  std::unique_ptr<ExplorerWorker> worker_;  // last: its thread ends before the widgets go
};
