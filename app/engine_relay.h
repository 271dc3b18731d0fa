#pragma once
// The engine's reports (principal variations, status lines, book lists) to the main frame: the
// engine hands each to the relay on the thread that searches, and the relay queues a copy for
// the main frame on the GUI thread. The search never waits for the windows. The game control
// stops the engine's searches before the frame goes.

#include "engine/search/reports.h"

class CMainFrame;

class EngineRelay : public EngineObserver {
 public:
  explicit EngineRelay(CMainFrame* frame) : frame_(frame) {}

  void line(const PvInfo& info) override;
  void stats(const SearchStats& stats) override;
  void book_list(const BookList& list) override;

 private:
  CMainFrame* frame_;
};
