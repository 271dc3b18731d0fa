#include "app/save_question.h"

#include <QMessageBox>

namespace {
SaveQuestionHook save_question_hook = nullptr;
}

SaveAnswer AskSaveChangedGame(QWidget* parent) {
  if (save_question_hook) return save_question_hook(parent);
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, QStringLiteral("Hanborel"), QStringLiteral("当前棋局还没有保存，要先保存吗？"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  switch (answer) {
    case QMessageBox::Save:
      return SaveAnswer::SAVE;
    case QMessageBox::Discard:
      return SaveAnswer::DISCARD;
    default:
      return SaveAnswer::CANCEL;
  }
}

void SetSaveQuestionHook(SaveQuestionHook hook) {
  save_question_hook = hook;
}
