#pragma once
// The 棋谱 page of the info panel: the game in Chinese, WXF or ICCS notation, a row per move
// number with
// Red's and Black's moves side by side, the comments of a loaded file under their moves and the
// variations indented and bracketed under the move they replace. The move of the position shown
// is highlighted, and every move is followed by its symbols (!?, ±). A click on a move shows its
// position, a double click edits its comment; the context menu sets its symbols, edits or
// deletes its comment, and promotes a variation to the main line or deletes it. The symbol
// commands' keys (Alt+1-6 for ! ? !! ?? !? ?!, Alt+0 to clear) act on the shown move. The list
// only shows the record; the game control acts.

#include <QTableWidget>

#include "game/game_record.h"
#include "game/notation.h"

class CMoveListView : public QTableWidget {
  Q_OBJECT
 public:
  explicit CMoveListView(QWidget* parent = nullptr);

  // Highlights the record's shown position, listing the tree again when it has changed.
  void ShowRecord(const GameRecord& record);
  // The notation of the moves; the next ShowRecord lists them in it.
  void SetNotation(Notation notation);
  Notation GetNotation() const { return notation_; }
  // The cell that lists `node` (the start's row for the root); an invalid index when none does.
  QModelIndex IndexOf(const TreeNode* node) const;
  static const TreeNode* NodeAt(const QTableWidgetItem* item);
  // The context menu's commands for the move in this cell (empty outside moves).
  QList<QAction*> MenuActions(const QTableWidgetItem* item);
  // The symbol commands with their keys, for the shown move; the window holds them so that the
  // keys work wherever the focus is.
  const QList<QAction*>& SymbolKeys() const { return symbol_keys_; }

 signals:
  void NodeChosen(const TreeNode* node);
  void PromoteChosen(const TreeNode* node);
  void DeleteChosen(const TreeNode* node);
  // `nag` toggled on `node` (nullptr: the shown move); 0 clears the move symbol.
  void SymbolChosen(const TreeNode* node, int nag);
  void CommentEditChosen(const TreeNode* node);
  void CommentDeleteChosen(const TreeNode* node);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Layout;
  void Rebuild(const GameRecord& record);
  void Highlight(QTableWidgetItem* item);
  // The move columns as wide as their widest move with its review.
  void FitMoveColumns();
  void StretchLastColumn();

  Notation notation_ = Notation::CHINESE;
  const MoveTree* listed_tree_ = nullptr;
  unsigned listed_revision_ = 0;
  QTableWidgetItem* current_item_ = nullptr;
  int move_widths_[2] = {0, 0};  // Red's and Black's column, as the moves need them
  QList<QAction*> symbol_keys_;
};
