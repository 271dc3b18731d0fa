#pragma once
// 分析模式 with an engine of 引擎管理: the program is started with the user's options, and each
// position shown goes to it with an endless search ("go infinite"), in as many lines as
// analysis shows when the engine has a MultiPV option (one line when it has none). A new
// position stops the search first and drops the move it answers with; nothing is waited for on
// the GUI thread. Each report becomes a line of the engine page as the built-in engine's are.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_list.h"
#include "app/qt_process_host.h"
#include "engine/board/position.h"
#include "engine/search/reports.h"
#include "game/match/engine_driver.h"

class ExternalAnalysis : public QObject {
  Q_OBJECT
 public:
  ExternalAnalysis(const EngineConfig& config, const EngineTimeouts& timeouts,
                   QObject* parent = nullptr);
  // Starts the engine; Failed may come before this returns (a program that does not start).
  void Start();

  const QString& Name() const { return name_; }
  // Searches the position (a FEN and the ICCS moves played from it, `side` to move, which is
  // the game's position `searched`) in `lines` lines, once the engine is ready.
  void Analyse(const Position& searched, const std::string& fen,
               const std::vector<std::string>& moves, int side, int lines);
  // Stops the search; the lines that still come from it are dropped.
  void Stop();
  bool Searching() const { return searching_; }
  // Stops the search and quits the engine (killing it when it does not end in time); the
  // object deletes itself once the program is gone.
  void Quit();

 signals:
  // Line K of the position being searched.
  void Line(const PvInfo& info);
  // The engine has no MultiPV option: it shows one line however many are asked for.
  void SingleLine();
  // It failed to start, crashed, stopped answering or flooded its output; it is gone then.
  void Failed(const QString& reason);

 private:
  void Send();
  void Report(const SearchInfo& info);

  QtProcessHost host_;
  EngineDriver engine_;
  EngineConfig config_;
  QString name_;
  bool searching_ = false;
  std::string fen_;
  std::vector<std::string> moves_;
  std::unique_ptr<Position> searched_ = std::make_unique<Position>();
  int side_ = SIDE_RED;
  int lines_ = 1;        // asked for
  int shown_lines_ = 1;  // the engine reports
  int sent_lines_ = 0;   // the MultiPV value it has, 0 before it is set
  bool told_single_ = false;
};

// The engine's report `info` on a search of `side` in `searched`, as the built-in engine posts
// its lines: the score from Red's side (a mate as a mate score), the pv as far as its moves are
// legal. False when its first move is no legal move there.
bool PvInfoOf(const SearchInfo& info, int side, const Position& searched, PvInfo* pv);
