#pragma once
// The program's place for engine programs: each a QProcess (started directly, no shell; its
// standard error dropped), its timer a QTimer, and the tasks posted in between queued calls,
// all on the GUI thread, which never waits for an engine's answer. Output is handed on in
// pieces, with the GUI's other events in between, so that an engine that floods it cannot
// freeze the windows. Posted tasks die with the host.

#include <QObject>

#include "game/match/engine_process.h"

class QtProcessHost final : public QObject, public ProcessHost {
  Q_OBJECT
 public:
  explicit QtProcessHost(QObject* parent = nullptr) : QObject(parent) {}

  std::unique_ptr<EngineProcess> NewProcess(ProcessListener* listener) override;
  void Post(std::function<void()> task) override;
};
