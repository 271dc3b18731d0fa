#pragma once
// The program's message boxes and questions, titled with the program's name and wide enough for
// the window manager to show that title. Tests replace them with recorders so that nothing waits
// for a click.

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

using MessageBoxHook = void (*)(QWidget* parent, const QString& text);

// One text, and an OK button; `detail` (when given) stands under the text.
void ShowMessageBox(QWidget* parent, const QString& text, const QString& detail = QString());

// nullptr restores the real message box.
void SetMessageBoxHook(MessageBoxHook hook);

// A question with a button for each answer; the first is the default, the last is what closing
// the box answers. Returns the index of the answer chosen.
int AskQuestion(QWidget* parent, const QString& text, const QStringList& answers);

using QuestionHook = int (*)(QWidget* parent, const QString& text, const QStringList& answers);
// nullptr restores the real question box.
void SetQuestionHook(QuestionHook hook);

// Titles the box with the program's name and widens it so that a window manager shows the
// title whole (a narrow box gets a title of "…").
void PrepareMessageBox(QMessageBox& box);
