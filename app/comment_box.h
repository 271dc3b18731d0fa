#pragma once
// The comment box under the move list ("commentBox"): it always shows the words of the shown
// move's comment (the start's before the first move), without the drawing and the score the
// comment also carries. 编辑注释 or a double click makes it an editor for one move; Ctrl+Enter
// keeps the words, Escape drops them, and moving to another position keeps them too, so that
// nothing typed is lost.

#include <QPlainTextEdit>

struct TreeNode;

class CCommentBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CCommentBox(QWidget* parent = nullptr);

  // Shows the words of `node`'s comment; a comment being edited for another move is kept first.
  void ShowNode(const TreeNode* node);
  // Starts editing `node`'s words (shown there already when it is the shown move).
  void Edit(const TreeNode* node);
  // Ends the editing, keeping the words; nothing when nothing is edited.
  void Keep();
  // Ends the editing without keeping the words (Escape, or the move is gone).
  void Drop();
  const TreeNode* Edited() const { return edited_; }

 signals:
  // The words of `node`'s comment are now `words` (the drawing and the score stay).
  void CommentKept(const TreeNode* node, const QString& words);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowWords(const TreeNode* node);
  void SetEditing(bool editing);

  const TreeNode* shown_ = nullptr;
  const TreeNode* edited_ = nullptr;
};
