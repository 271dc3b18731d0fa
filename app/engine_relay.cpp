#include "app/engine_relay.h"

#include <QMetaObject>
#include <QSemaphore>
#include <memory>
#include <system_error>

#include "app/main_frame.h"
#include "app/thread_priority.h"

namespace {

// How often a waiting relay looks whether it should stop.
constexpr int POLL_MS = 50;

// Starts a thread; false when the system has none to give.
template <class Function>
bool StartThread(std::thread& thread, Function function) {
  try {
    thread = std::thread(std::move(function));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace

EngineRelay::EngineRelay(CMainFrame* frame) : frame_(frame) {}

EngineRelay::~EngineRelay() {
  Stop();
}

template <class Report>
void EngineRelay::Run(Mailbox<Report>& box, void (CMainFrame::*deliver)(const Report&)) {
  LowerThreadPriority();
  // Shared with the queued call, which may run after this thread has ended.
  const auto shown = std::make_shared<QSemaphore>();
  while (!stopping_.load()) {
    if (!box.wait_ready(POLL_MS)) continue;
    CMainFrame* frame = frame_.data();
    if (frame == nullptr) return;
    const Report report = box.contents();
    QMetaObject::invokeMethod(
        frame,
        [frame, report, shown, deliver] {
          (frame->*deliver)(report);
          shown->release();
        },
        Qt::QueuedConnection);
    while (!shown->tryAcquire(1, POLL_MS)) {
      if (stopping_.load()) return;
    }
    box.mark_consumed();
  }
}

QString EngineRelay::Start() {
  stopping_ = false;
  listen_to_mailboxes(true);
  if (!StartThread(pv_thread_, [this] { Run(pv_mailbox, &CMainFrame::OnPvReady); }) ||
      !StartThread(status_thread_, [this] { Run(stats_mailbox, &CMainFrame::OnStatusReady); })) {
    Stop();
    return QStringLiteral("创建pv信息检测线程出错");
  }
  if (!StartThread(book_thread_, [this] { Run(book_mailbox, &CMainFrame::OnBookReady); })) {
    Stop();
    return QStringLiteral("创建Book信息检测线程出错");
  }
  return QString();
}

void EngineRelay::Stop() {
  stopping_ = true;
  listen_to_mailboxes(false);
  for (std::thread* thread : {&pv_thread_, &status_thread_, &book_thread_}) {
    if (thread->joinable()) thread->join();
  }
}
