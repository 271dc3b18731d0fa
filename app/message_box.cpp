#include "app/message_box.h"

#include <QMessageBox>

namespace {
MessageBoxHook message_box_hook = nullptr;
}

void ShowMessageBox(QWidget* parent, const QString& text) {
  if (message_box_hook) {
    message_box_hook(parent, text);
    return;
  }
  QMessageBox::information(parent, QStringLiteral("Hanborel"), text);
}

void SetMessageBoxHook(MessageBoxHook hook) {
  message_box_hook = hook;
}
