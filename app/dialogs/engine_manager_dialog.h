#pragma once
// The dialog "引擎管理": the engines the user has added, with 添加, 编辑 and 删除. Every change
// is written to the engine list's file at once.

#include <QDialog>

#include "app/engine_list.h"

class QListWidget;

class CEngineManagerDlg : public QDialog {
  Q_OBJECT
 public:
  CEngineManagerDlg(EngineList& list, const QString& path, QWidget* parent = nullptr);

  QListWidget* List() const { return list_view_; }

  // Puts an engine the edit dialog accepted at `index` (-1: a new one) and saves the list.
  void PutEngine(const EngineConfig& config, int index);
  void RemoveEngine(int index);

 private:
  void Edit(int index);
  void Save();
  void ShowList();

  EngineList& list_;
  QString path_;
  QListWidget* list_view_;
};
