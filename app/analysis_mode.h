#pragma once
// 分析模式: the engine searches the position on the board without a time limit and without
// playing, in as many best lines as the setting asks, and the engine page shows each line with
// its depth, its score from Red's side and its moves in Chinese notation. The search runs on a
// thread of its own on the engine's game position, which the game control keeps equal to the
// position shown; the control stops it before it changes that position and starts it again
// afterwards.

#include <QString>
#include <thread>

#include "app/held_game_settings.h"
#include "engine/multipv.h"
#include "engine/search/mailbox.h"
#include "engine/search/search_state.h"

class CMainFrame;

class AnalysisMode {
 public:
  explicit AnalysisMode(CMainFrame* frame);
  // Stops the search.
  ~AnalysisMode();
  AnalysisMode(const AnalysisMode&) = delete;
  AnalysisMode& operator=(const AnalysisMode&) = delete;

  bool On() const { return on_; }
  // Switching off stops the search at once and gives the engine page back to the game.
  void SetOn(bool on);

  // Searches the engine's game position for `side` in `lines` lines until Stop (or until the
  // search ends by itself: a forced result, a single legal move). Stops a running search first.
  void Start(int side, int lines);
  // Stops the search and waits for its thread; nothing of it is left running.
  void Stop();
  bool Searching() const { return thread_.joinable(); }
  // The side the last search was started for.
  int Side() const { return side_; }

  // The engine page's text for the lines shown, best first.
  QString PageText() const;

 private:
  void ShowLine(const PvInfo& info);

  CMainFrame* frame_;
  bool on_ = false;
  std::thread thread_;
  HeldGameSettings held_;  // the game's limits and book, back once the search has stopped
  int side_ = SIDE_RED;
  int lines_ = 1;
  QString shown_[MAX_MULTI_PV];
};

// One analysis line: "K. 深度 D  分数 S  " and the moves in brief Chinese notation (the score
// from Red's side, with its sign).
QString AnalysisLineText(const PvInfo& info);
