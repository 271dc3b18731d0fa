#pragma once
// 提示 (hint): the engine's move for the side to move, found by a short search on an engine of
// its own, so that the game's engine, its clocks, its pondering and its tables are left as they
// were. The move is never played: the board draws it as an arrow for a few seconds and the
// status bar names it.

#include <QObject>
#include <QTimer>
#include <memory>

#include "game/gui_move.h"

class CHanborelView;
class Engine;
class GameRecord;
class QLabel;
struct SearchResult;

// How long the hint's search may take, and how long the board shows its move (milliseconds).
constexpr uint32_t HINT_SEARCH_TIME = 200;  // hundredths
constexpr int HINT_SHOWN_MS = 4000;

class Hint : public QObject {
  Q_OBJECT
 public:
  Hint(CHanborelView* view, QLabel* status);
  ~Hint() override;  // its search stops first

  // Searches the position `record` shows, `game_engine` giving the start position and the
  // search limits. False (nothing started) while a hint is searched already, when the game is
  // over, or when the hint's engine cannot be had.
  bool Ask(const GameRecord& record, const Engine& game_engine);
  bool Searching() const { return searching_; }
  // The position changed: a hint on the way is dropped and the one shown goes.
  void Forget();
  // The move shown; no move (all zero) when none is.
  GuiMove Shown() const { return shown_; }

 signals:
  void Found(GuiMove move);

 private:
  void Deliver(int serial, const SearchResult& result);
  void Clear();

  CHanborelView* view_;
  QLabel* status_;
  std::unique_ptr<Engine> engine_;  // made when first asked
  GuiBoard board_{};                // the position asked about
  int side_ = SIDE_RED;
  int serial_ = 0;  // results of older searches are not shown
  bool searching_ = false;
  GuiMove shown_{};
  QTimer hide_timer_;
};
