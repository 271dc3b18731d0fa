#pragma once
// 分析模式: the engine searches the position on the board without a time limit and without
// playing, in as many best lines as the setting asks, and the engine page shows each line with
// its depth, its score from Red's side and its moves in Chinese notation. The engine is the
// game's own (Tervalo), searching on its thread, or the engine of 引擎管理 chosen in 分析设置, a
// process of its own. Either searches the game engine's position, which the game control keeps
// equal to the position shown; the control stops the search before it changes that position
// and starts it again afterwards, whichever engine analyses. The first move of each line is
// offered as an arrow for the board, the best line's the widest, with the line in its tip.

#include <QObject>
#include <QPointer>
#include <QString>

#include "app/board_view.h"
#include "engine/engine.h"
#include "game/match/engine_driver.h"

class CMainFrame;
class EngineList;
class ExternalAnalysis;

class AnalysisMode : public QObject {
  Q_OBJECT
 public:
  // `engines`: the engines of 引擎管理, which the setting names the analysing engine from;
  // `engine`: the game's engine, Tervalo.
  AnalysisMode(CMainFrame* frame, const EngineList& engines, Engine* engine);
  // Stops the search, and ends an engine process at once.
  ~AnalysisMode() override;
  AnalysisMode(const AnalysisMode&) = delete;
  AnalysisMode& operator=(const AnalysisMode&) = delete;

  // How long another engine may take to start, to stop and to quit.
  void SetTimeouts(const EngineTimeouts& timeouts) { timeouts_ = timeouts; }

  bool On() const { return on_; }
  // Switching on starts the engine chosen in 分析设置 (Tervalo when it is no longer in the
  // engine list, with a note in the engine page); switching off stops the search at once,
  // quits another engine's process and gives the engine page back to the game.
  void SetOn(bool on);

  // Searches the engine's game position for `side` in `lines` lines until Stop (or until the
  // search ends by itself: a forced result, a single legal move). Stops a running search first,
  // and changes engines when 分析设置 chose another.
  void Start(int side, int lines);
  // Stops the search without waiting for another engine: whatever it still reports is dropped.
  // Tervalo's search is waited for; nothing of it is left running.
  void Stop();
  bool Searching() const;
  // The side the last search was started for.
  int Side() const { return side_; }
  // The engine analysing: "Tervalo" or the name of an engine of 引擎管理.
  QString EngineName() const;

  // The engine page's text: a note about the engine, if any, and the lines shown, best first.
  QString PageText() const;
  // The first moves of the lines of the search that runs, best first; none when it stopped.
  std::vector<EngineArrow> Arrows() const;

 signals:
  // Analysis ended by itself: the other engine failed. `message` says which and why.
  void Failed(const QString& message);
  // The lines' first moves changed (Arrows).
  void ArrowsChanged();

 private:
  void UseChosenEngine();
  void EndExternal();
  void ExternalFailed(const QString& reason);
  void ShowLine(const PvInfo& info);
  void ShowPage();

  CMainFrame* frame_;
  const EngineList& engines_;
  Engine* engine_;
  EngineTimeouts timeouts_;
  bool on_ = false;
  QString chosen_;  // the setting the engine was chosen by
  QPointer<ExternalAnalysis> external_;
  QString note_;
  bool searching_ = false;  // Tervalo searches for analysis
  int side_ = SIDE_RED;
  int lines_ = 1;
  QString shown_[MAX_MULTI_PV];
  Move first_moves_[MAX_MULTI_PV] = {};  // NO_MOVE where no line is
  void ClearArrows();
};

// One analysis line: "K. 深度 D  分数 S  " and the moves in brief Chinese notation (the score
// from Red's side, with its sign).
QString AnalysisLineText(const PvInfo& info);
