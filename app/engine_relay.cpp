#include "app/engine_relay.h"

#include <QMetaObject>

#include "app/main_frame.h"

namespace {

// Hands `report` to the frame's `deliver` on the GUI thread (a call queued for a frame that has
// gone by then is dropped with it).
template <class Report>
void Queue(CMainFrame* frame, void (CMainFrame::*deliver)(const Report&), const Report& report) {
  QMetaObject::invokeMethod(
      frame, [frame, deliver, report] { (frame->*deliver)(report); }, Qt::QueuedConnection);
}

}  // namespace

void EngineRelay::line(const PvInfo& info) {
  Queue(frame_, &CMainFrame::OnPvReady, info);
}

void EngineRelay::stats(const SearchStats& stats) {
  Queue(frame_, &CMainFrame::OnStatusReady, stats);
}

void EngineRelay::book_list(const BookList& list) {
  Queue(frame_, &CMainFrame::OnBookReady, list);
}
