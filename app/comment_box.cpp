/*
 * Shows a move's comment words read-only and turns into an editor for one move at a time. shown_
 * is the move on display and edited_ the move being edited. While edited_ is set, ShowNode only
 * records the new move, and Keep or Drop later puts shown_'s words back. Keep, reached from
 * Ctrl+Enter or from switching to another move, emits CommentKept only when the trimmed text
 * differs from the stored words.
 */
#include "app/comment_box.h"

#include <QKeyEvent>

#include "game/comment_marks.h"
#include "game/move_tree.h"

namespace {

constexpr int BOX_LINES = 4;
const QString EDIT_HINT = QStringLiteral("输入注释，Ctrl+Enter 保存，Esc 取消");
const QString SHOW_HINT = QStringLiteral("双击着法或右键“编辑注释”写注释");

}  // namespace

CCommentBox::CCommentBox(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("commentBox"));
  // Four text lines, plus the frame on both sides, plus 8 pixels of margin.
  setFixedHeight(fontMetrics().lineSpacing() * BOX_LINES + 2 * frameWidth() + 8);
  SetEditing(false);
}

void CCommentBox::ShowWords(const TreeNode* node) {
  setPlainText(node != nullptr ? QString::fromStdString(comment_words(node->comment)) : QString());
}

void CCommentBox::SetEditing(bool editing) {
  setReadOnly(!editing);
  setPlaceholderText(editing ? EDIT_HINT : SHOW_HINT);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, editing ? QColor(255, 255, 240) : QColor(246, 246, 246));
  setPalette(colours);
}

void CCommentBox::ShowNode(const TreeNode* node) {
  // Editing the same move leaves the typed text in place; only the shown move changes.
  if (edited_ != nullptr && edited_ != node) Keep();
  shown_ = node;
  if (edited_ == nullptr) ShowWords(node);
}

void CCommentBox::Edit(const TreeNode* node) {
  if (edited_ != nullptr && edited_ != node) Keep();
  edited_ = node;
  ShowWords(node);
  SetEditing(true);
  setFocus();
  moveCursor(QTextCursor::End);
}

void CCommentBox::Keep() {
  const TreeNode* node = edited_;
  if (node == nullptr) return;
  edited_ = nullptr;  // before the signal: the record's change shows the box again
  SetEditing(false);
  const QString words = toPlainText().trimmed();
  // Trimmed text equal to the stored words emits nothing, so opening and closing an editor without
  // changes records no change.
  if (words.toStdString() != comment_words(node->comment)) emit CommentKept(node, words);
  ShowWords(shown_);
}

void CCommentBox::Drop() {
  edited_ = nullptr;
  SetEditing(false);
  ShowWords(shown_);
}

void CCommentBox::keyPressEvent(QKeyEvent* event) {
  // Only Ctrl with Return or the keypad Enter keeps the words; a plain Enter falls through and
  // starts a new line.
  if (edited_ != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ControlModifier)) {
    Keep();
    return;
  }
  if (edited_ != nullptr && event->key() == Qt::Key_Escape) {
    Drop();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
