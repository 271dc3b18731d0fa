#pragma once
// The dialog "引擎设置" of one engine in 引擎管理: its program, arguments, working folder and
// protocol, and the options it reports with their values. 连接测试 (and OK, when the program
// has not answered since it was changed) starts the program and greets it, with a timeout,
// then shows its name and author and lists its options, or says why it failed: it does not
// start, does not answer, or speaks neither protocol.

#include <QDialog>
#include <memory>

#include "app/engine_list.h"

class EngineDriver;
class QtProcessHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CEngineEditDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CEngineEditDlg(const EngineConfig& config, QWidget* parent = nullptr);
  ~CEngineEditDlg() override;

  // The engine as the dialog shows it.
  EngineConfig Config() const;
  // Starts the handshake; the status line tells how it went. With `then_accept` the dialog
  // closes with OK when the engine answered.
  void TestEngine(bool then_accept = false);
  bool Testing() const;
  QLabel* StatusLine() const { return status_; }

  void accept() override;

 private:
  void BuildControls();
  void ShowOptions();
  void OnEngineReady(bool then_accept);
  void OnEngineFailed(const QString& reason);
  void Browse(QLineEdit* edit, bool folder);

  EngineConfig config_;
  bool answered_ = false;  // the program answered since its settings last changed
  bool testing_ = false;   // a handshake is under way
  QtProcessHost* host_;
  std::unique_ptr<EngineDriver> engine_;
  QLineEdit* program_;
  QLineEdit* arguments_;
  QLineEdit* folder_;
  QComboBox* protocol_;
  QLineEdit* name_;
  QLabel* status_;
  QTableWidget* options_;
  QPushButton* test_;
};
