/*
 * Each box and question goes to a hook when one is set, so tests answer without a window.
 * Otherwise a modal QMessageBox is built, titled and widened by PrepareMessageBox, and run with
 * exec.
 */
#include "app/message_box.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

MessageBoxHook message_box_hook = nullptr;
QuestionHook question_hook = nullptr;

const QString PROGRAM_NAME = QStringLiteral("Hanborel");
// Room for a title bar's title and its buttons.
constexpr int MIN_BOX_WIDTH = 320;

}  // namespace

void PrepareMessageBox(QMessageBox& box) {
  box.setWindowTitle(PROGRAM_NAME);
  // The box sizes itself to its layout: a spacer across its last row holds it open.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MIN_BOX_WIDTH, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

void ShowMessageBox(QWidget* parent, const QString& text, const QString& detail) {
  if (message_box_hook) {
    // The hook receives only the text; detail is not passed to it.
    message_box_hook(parent, text);
    return;
  }
  QMessageBox box(QMessageBox::Information, PROGRAM_NAME, text, QMessageBox::Ok, parent);
  box.setInformativeText(detail);
  PrepareMessageBox(box);
  box.exec();
}

void SetMessageBoxHook(MessageBoxHook hook) {
  message_box_hook = hook;
}

int AskQuestion(QWidget* parent, const QString& text, const QStringList& answers) {
  if (question_hook) return question_hook(parent, text, answers);
  QMessageBox box(QMessageBox::Question, PROGRAM_NAME, text, QMessageBox::NoButton, parent);
  QList<QPushButton*> buttons;
  for (const QString& answer : answers) {
    // The last answer gets the reject role, so Escape or closing the box picks it; every other
    // answer accepts.
    const bool last = buttons.size() == answers.size() - 1;
    buttons.append(box.addButton(answer, last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  if (!buttons.isEmpty()) {
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
  }
  PrepareMessageBox(box);
  box.exec();
  const int chosen = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  // If no answer button was clicked, the last answer is returned. With an empty list the result is
  // -1.
  return chosen >= 0 ? chosen : static_cast<int>(answers.size()) - 1;
}

void SetQuestionHook(QuestionHook hook) {
  question_hook = hook;
}
