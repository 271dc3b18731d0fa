/*
 * A fixture for the game tests that keeps a GameRecord and the Engine it was built on in step.
 * SetUp attaches the listener, starts a new game with Red to move and resets the engine's game.
 * play then checks each move with the engine and makes it there before adding it to the record.
 * RecordingListener turns each window callback into a short string, so a test can compare the
 * whole sequence of events in one EXPECT_EQ, and the two operator== let moves and boards be
 * compared the same way.
 */
#pragma once
// Shared by the game-record and game-file tests: a fresh engine and record per test, and a
// listener that records what the record tells the windows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/game_record.h"

class RecordingListener : public GameListener {
 public:
  void MoveRemoved() override { events.push_back("removed"); }
  void TakebackDone(GuiMove restored, GuiMove new_last) override {
    events.push_back("takeback " + std::to_string(restored.from) + "-" +
                     std::to_string(restored.to) + " last " + std::to_string(new_last.from) + "-" +
                     std::to_string(new_last.to));
  }
  void DisableInput() override { events.push_back("disable"); }
  void ClocksAfterTakeBack(int red_time, int black_time, int side_to_move) override {
    events.push_back("clocks " + std::to_string(red_time) + " " + std::to_string(black_time) + " " +
                     std::to_string(side_to_move));
  }
  void NewGameFrame() override { events.push_back("newgame frame"); }
  void NewGameView() override { events.push_back("newgame view"); }
  void MoveAdded(GuiMove move) override {
    events.push_back("added " + std::to_string(move.from) + "-" + std::to_string(move.to));
  }

  std::vector<std::string> events;
};

class GameTest : public testing::Test {
 protected:
  // The listener is attached before NewGame, so any event the new game sends is recorded.
  void SetUp() override {
    ASSERT_TRUE(engine_->ready());
    record.SetListener(&listener);
    record.NewGame(SIDE_RED);
    engine().set_game(nullptr, nullptr, 0, ChargeMode::NONE, SIDE_RED);
  }

  Engine& engine() const { return *engine_; }

  // Adds the move from-to as played on the board: to the record and to the engine.
  void play(int from, int to, int time = 0) {
    // Piece and captured piece are read from the board before the move, so the move carries what
    // stood on both squares.
    const GuiBoard& board = record.Board();
    const GuiMove move{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                       static_cast<int8_t>(to)};
    // The check runs on the position before the move. Only after it passes does the engine make
    // the move, and the record adds it last.
    ASSERT_NE(engine().check_human_move(record.SideToMove(), engine_move_of(move)),
              MoveVerdict::ILLEGAL)
        << from << "-" << to;
    engine().make_game_move(engine_move_of(move), record.SideToMove());
    ASSERT_TRUE(record.AddMove(move, time));
  }

  std::vector<GuiMove> moves_of(const GameRecord& r) const {
    std::vector<GuiMove> moves;
    // Walks the main line from FirstNode along next to its end.
    for (const MoveNode* node = r.FirstNode(); node != nullptr; node = node->next) {
      moves.push_back(gui_move_of(*node));
    }
    return moves;
  }

  // engine_ is declared before record, so it is built first and record is handed a live pointer.
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  GameRecord record{engine_.get()};
  RecordingListener listener;
};

inline bool operator==(const GuiMove& a, const GuiMove& b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

inline bool operator==(const GuiBoard& a, const GuiBoard& b) {
  // Compares BOARD_SQUARES bytes, one int8_t per square.
  return std::memcmp(a.squares, b.squares, BOARD_SQUARES) == 0;
}
