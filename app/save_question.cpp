/*
 * Asks whether a changed game is saved first, through a question box, or through a hook that
 * answers instead while one is set.
 */
#include "app/save_question.h"

#include <QMessageBox>

#include "app/message_box.h"

namespace {
SaveQuestionHook save_question_hook = nullptr;
}

SaveAnswer AskSaveChangedGame(QWidget* parent) {
  // A set hook answers at once and no box is shown.
  if (save_question_hook) return save_question_hook(parent);
  QMessageBox box(QMessageBox::Question, QString(),
                  QStringLiteral("当前棋局还没有保存，要先保存吗？"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  PrepareMessageBox(box);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveAnswer::SAVE;
    case QMessageBox::Discard:
      return SaveAnswer::DISCARD;
    // Any other result, such as the box closed without a button, counts as cancelling.
    default:
      return SaveAnswer::CANCEL;
  }
}

void SetSaveQuestionHook(SaveQuestionHook hook) {
  save_question_hook = hook;
}
