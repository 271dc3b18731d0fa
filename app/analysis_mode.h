#pragma once
// 分析模式: the engine searches the position on the board without a time limit and without
// playing, in as many best lines as the setting asks, and the engine page shows each line with
// its depth, its score from Red's side and its moves in Chinese notation. The engine is the
// game's own (Tervalo), searching on its thread, or the engine of 引擎管理 chosen in 分析设置, a
// process of its own; a second engine of 引擎管理 (对比引擎) may analyse beside it, its lines in
// a column of their own. Each searches the game engine's position, which the game control keeps
// equal to the position shown; the control stops the searches before it changes that position
// and starts them again afterwards, whichever engines analyse. The first move of each line is
// offered as an arrow for the board, in a colour for each engine, the best line's the widest,
// with the line in its tip.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/board_view.h"
#include "engine/engine.h"
#include "game/match/engine_driver.h"

class CMainFrame;
class EngineList;
struct EngineConfig;
class ExternalAnalysis;

// The most engines that analyse at once: the chosen one and the one beside it.
constexpr int MAX_ANALYSIS_ENGINES = 2;

class AnalysisMode : public QObject {
  Q_OBJECT
 public:
  // `engines`: the engines of 引擎管理, which the settings name the analysing engines from;
  // `engine`: the game's engine, Tervalo.
  AnalysisMode(CMainFrame* frame, const EngineList& engines, Engine* engine);
  // Stops the search, and ends the engine processes at once.
  ~AnalysisMode() override;
  AnalysisMode(const AnalysisMode&) = delete;
  AnalysisMode& operator=(const AnalysisMode&) = delete;

  // How long another engine may take to start, to stop and to quit.
  void SetTimeouts(const EngineTimeouts& timeouts) { timeouts_ = timeouts; }

  bool On() const { return on_; }
  // Switching on starts the engine chosen in 分析设置 (Tervalo when it is no longer in the
  // engine list, with a note in the engine page) and the 对比引擎 beside it; switching off
  // stops the searches at once, quits the other engines' processes and gives the engine page
  // back to the game.
  void SetOn(bool on);

  // Searches the engine's game position for `side` in `lines` lines, with every engine
  // analysing, until Stop (or until a search ends by itself: a forced result, a single legal
  // move). Stops the running searches first, and changes engines when 分析设置 chose others.
  void Start(int side, int lines);
  // Stops the searches without waiting for another engine: whatever it still reports is
  // dropped. Tervalo's search is waited for; nothing of it is left running.
  void Stop();
  bool Searching() const;
  // The side the last search was started for.
  int Side() const { return side_; }
  // The engine analysing in the first column: "Tervalo" or the name of an engine of 引擎管理.
  QString EngineName() const;
  // Every engine analysing, column by column.
  QStringList EngineNames() const;

  // A column's text: the engine's name while two analyse, a note about the engine, if any, and
  // the lines shown, best first.
  QString PageText(int column = 0) const;
  // The first moves of the lines of the searches that run, each engine's in its colour, best
  // first; none when they stopped.
  std::vector<EngineArrow> Arrows() const;

 signals:
  // An engine failed. `message` says which and why, and whether analysis ended with it.
  void Failed(const QString& message);
  // The lines' first moves changed (Arrows).
  void ArrowsChanged();

 private:
  // One engine analysing and what it shows.
  struct Column {
    QString name;
    QPointer<ExternalAnalysis> external;  // none for Tervalo, which searches on its thread
    QString note;
    QString shown[MAX_MULTI_PV];
    Move first_moves[MAX_MULTI_PV] = {};  // NO_MOVE where no line is
  };

  void UseChosenEngines();
  void AddExternal(const EngineConfig& config);
  void EndExternals();
  void ExternalFailed(const ExternalAnalysis* external, const QString& reason);
  // The other engines' processes, column by column: a list that holds while one of them fails
  // and its column goes.
  std::vector<QPointer<ExternalAnalysis>> Externals() const;
  Column* ColumnOf(const ExternalAnalysis* external);
  bool ColumnSearching(const Column& column) const;
  void ShowLine(Column& column, const PvInfo& info);
  void ShowPage();
  void ClearLines();

  CMainFrame* frame_;
  const EngineList& engines_;
  Engine* engine_;
  EngineTimeouts timeouts_;
  bool on_ = false;
  // The settings the engines were chosen by.
  QString chosen_;
  QString chosen_second_;
  Column columns_[MAX_ANALYSIS_ENGINES];
  int column_count_ = 0;
  bool searching_ = false;  // Tervalo searches for analysis
  int side_ = SIDE_RED;
  int lines_ = 1;
};

// One analysis line: "K. 深度 D  分数 S  " and the moves in brief Chinese notation (the score
// from Red's side, with its sign).
QString AnalysisLineText(const PvInfo& info);
