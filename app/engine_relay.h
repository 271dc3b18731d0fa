#pragma once
// The three relay threads that carry the engine's reports (principal variations, status lines,
// book lists) from its mailboxes to the main frame. Each waits for its mailbox's report, hands
// a copy to the main frame on the GUI thread and lets the engine post the next one only after
// the frame has shown it.
//
// A relay never blocks the GUI thread: it waits for the frame with a timeout, so the GUI thread
// may stop the relays (or wait for an engine thread, whose posts give up while the abort flag
// is up) at any moment.

#include <QPointer>
#include <QString>
#include <atomic>
#include <thread>

#include "engine/search/mailbox.h"

class CMainFrame;

class EngineRelay {
 public:
  explicit EngineRelay(CMainFrame* frame);
  ~EngineRelay();
  EngineRelay(const EngineRelay&) = delete;
  EngineRelay& operator=(const EngineRelay&) = delete;

  // Opens the mailboxes and starts the threads in the order PV, status, book. Returns an empty
  // text, or the message for the thread that could not be started (the others are stopped).
  QString Start();
  // Closes the mailboxes (a waiting post gives up) and ends the threads.
  void Stop();

 private:
  template <class Report>
  void Run(Mailbox<Report>& box, void (CMainFrame::*deliver)(const Report&));

  QPointer<CMainFrame> frame_;
  std::atomic<bool> stopping_{false};
  std::thread pv_thread_;
  std::thread status_thread_;
  std::thread book_thread_;
};
