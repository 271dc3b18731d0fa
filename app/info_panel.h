#pragma once
// The dockable info panel "棋局信息框" ("infoPanel"): a tab strip with the engine page
// "引擎信息" ("engineInfo", the principal variations, long lines wrapped; while two engines
// analyse, the second one's lines in a column of their own beside it, "engineInfo2"), the book page
// "开局库信息" ("bookInfo", the book's moves for the position on the board with 走法, 分数 and
// 优劣, under a line naming the book file they come from) and the game's move list "棋谱"
// ("MoveList", under a line with the players, event, date and result, "gameInfo", and over the
// shown move's comment, "commentBox").

#include <QDockWidget>

#include "engine/search/reports.h"

class CCommentBox;
class CMoveListView;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTextEdit;

class CInfoPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit CInfoPanel(QWidget* parent = nullptr);

  QTextEdit* EnginePage() const { return engine_page_; }
  QTextEdit* SecondEnginePage() const { return second_engine_page_; }
  QTableWidget* BookPage() const { return book_page_; }
  QLabel* BookFileLine() const { return book_file_; }
  QTabWidget* Tabs() const { return tabs_; }
  CMoveListView* MovePage() const { return move_page_; }
  CCommentBox* CommentBox() const { return comment_box_; }
  QLabel* GameInfo() const { return game_info_; }

  // Appends a line at the end of the engine page and scrolls to it.
  void AppendEngineText(const QString& text);
  // Empties the engine page and gives it its background again.
  void ClearEngineText();
  // Shows the second engine's column with `text` in it.
  void ShowSecondEngineText(const QString& text);
  // Empties the second engine's column and hides it.
  void HideSecondEnginePage();
  // Shows these book moves in place of the ones shown, in their order.
  void ShowBookRows(const BookList& list);
  void SetGameInfo(const QString& text);
  // Names the main book the engine reads ("" when it has none).
  void SetBookFile(const QString& path);

  QSize sizeHint() const override;
  // Size of the panel's contents when WINDOWINFOPOS gives none (or a tiny one).
  void SetPreferredSize(QSize size) { preferred_ = size; }

 signals:
  // A double click on a book row.
  void BookRowActivated(int row);

 private:
  QTabWidget* tabs_;
  QTextEdit* engine_page_;
  QTextEdit* second_engine_page_;
  QTableWidget* book_page_;
  CMoveListView* move_page_;
  CCommentBox* comment_box_;
  QLabel* book_file_;
  QLabel* game_info_;
  QSize preferred_;
};

// The panel's font: "宋体", 12 pixels high, or the nearest the system has.
QFont PanelFont();
