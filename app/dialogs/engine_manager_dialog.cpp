/*
 * Fills the engine list view from the EngineList passed in and edits that list through
 * CEngineEditDlg. Every add, edit or removal goes through PutEngine or RemoveEngine, which change
 * the list, write it to path_ at once and rebuild the view, so the view's rows follow the list's
 * order.
 */
#include "app/dialogs/engine_manager_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/engine_edit_dialog.h"
#include "app/message_box.h"

CEngineManagerDlg::CEngineManagerDlg(EngineList& list, const QString& path, QWidget* parent)
    : QDialog(parent), list_(list), path_(path) {
  setWindowTitle(QStringLiteral("引擎管理"));
  list_view_ = new QListWidget(this);
  list_view_->setObjectName(QStringLiteral("engines"));
  auto* add = new QPushButton(QStringLiteral("添加..."), this);
  auto* edit = new QPushButton(QStringLiteral("编辑..."), this);
  auto* remove = new QPushButton(QStringLiteral("删除"), this);
  connect(add, &QPushButton::clicked, this, [this] { Edit(-1); });
  connect(edit, &QPushButton::clicked, this, [this] { Edit(list_view_->currentRow()); });
  connect(list_view_, &QListWidget::itemDoubleClicked, this,
          [this] { Edit(list_view_->currentRow()); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveEngine(list_view_->currentRow()); });
  auto* side = new QVBoxLayout;
  side->addWidget(add);
  side->addWidget(edit);
  side->addWidget(remove);
  side->addStretch();
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button's rejected signal is wired to accept, so exec() returns Accepted when the
  // dialog is closed with it.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(list_view_, 1);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(close);
  resize(480, 300);
  ShowList();
}

void CEngineManagerDlg::ShowList() {
  list_view_->clear();
  for (const EngineConfig& config : list_.Engines()) {
    // Each row reads the name, four spaces, the protocol's name, a space and the program.
    list_view_->addItem(QStringLiteral("%1    %2 %3")
                            .arg(config.name,
                                 QString::fromLatin1(protocol_choice_name(config.protocol)),
                                 config.program));
  }
}

void CEngineManagerDlg::Edit(int index) {
  if (index >= list_.Engines().size()) return;
  const bool adding = index < 0;
  // A negative index opens the edit dialog on a default EngineConfig, any other on that engine;
  // the dialog keeps its own copy, so canceling leaves the list untouched.
  CEngineEditDlg dialog(adding ? EngineConfig{} : list_.Engines()[index], this);
  if (dialog.exec() == QDialog::Accepted) PutEngine(dialog.Config(), index);
}

void CEngineManagerDlg::PutEngine(const EngineConfig& config, int index) {
  list_.Put(config, index);
  Save();
  ShowList();
  // For a new engine (index -1) the last row of the rebuilt view is selected, otherwise the row
  // that was edited.
  list_view_->setCurrentRow(index < 0 ? static_cast<int>(list_.Engines().size()) - 1 : index);
}

void CEngineManagerDlg::RemoveEngine(int index) {
  if (index < 0 || index >= list_.Engines().size()) return;
  list_.Remove(index);
  Save();
  ShowList();
}

void CEngineManagerDlg::Save() {
  QString error;
  // A failed save only shows the error; the list in memory keeps the change.
  if (!list_.Save(path_, &error)) ShowMessageBox(this, error);
}
