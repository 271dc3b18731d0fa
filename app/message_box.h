#pragma once
// The program's message boxes: one fixed Chinese text and an OK button. Tests replace the box
// with a recorder so that nothing waits for a click.

#include <QString>

class QWidget;

using MessageBoxHook = void (*)(QWidget* parent, const QString& text);

void ShowMessageBox(QWidget* parent, const QString& text);

// nullptr restores the real message box.
void SetMessageBoxHook(MessageBoxHook hook);
