#pragma once
// Shared by the tests that run the whole program: a private working folder (config.ini, game
// files and books go there), user profile and data folder (the autosaved game), recorded message
// boxes and questions (a changed game is dropped unsaved, every other question cancelled), the
// program started and ended, the computer stopped and the engine's settings put back after a
// test, the engine kept to a small depth, and moves entered by clicks on the board.

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/board_view.h"
#include "app/hanborel_app.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/save_question.h"
#include "engine/engine.h"

namespace app_fixture {

// Small enough that a computer move takes a few milliseconds.
constexpr int TEST_DEPTH = 3;
// Generous: a computer move at TEST_DEPTH on a busy machine.
constexpr int MOVE_TIMEOUT_MS = 20000;

inline QStringList messages;
inline void RecordMessage(QWidget*, const QString& text) {
  messages.append(text);
}

inline QStringList questions;
inline int CancelQuestion(QWidget*, const QString& text, const QStringList& answers) {
  questions.append(text);
  return static_cast<int>(answers.size()) - 1;
}

inline SaveAnswer DropChangedGame(QWidget*) {
  return SaveAnswer::DISCARD;
}

// A folder of its own for config.ini, the user's profile and data; made before anything reads
// them.
inline std::unique_ptr<QTemporaryDir> EnterScratchFolder() {
  auto folder = std::make_unique<QTemporaryDir>();
  QDir::setCurrent(folder->path());
  for (const auto& [variable, name] :
       {std::pair{"XDG_CONFIG_HOME", "profile"}, std::pair{"XDG_DATA_HOME", "data"}}) {
    const QString path = folder->filePath(QLatin1String(name));
    QDir().mkpath(path);
    qputenv(variable, path.toUtf8());
  }
  SetMessageBoxHook(RecordMessage);
  SetQuestionHook(CancelQuestion);
  SetSaveQuestionHook(DropChangedGame);
  return folder;
}

// The whole program, started in the folder EnterScratchFolder made (with whatever the test put
// there first). False when it cannot start.
inline bool StartProgram(std::unique_ptr<CHanborelApp>& app) {
  app = std::make_unique<CHanborelApp>();
  return app->InitInstance();
}

inline void EndProgram(std::unique_ptr<CHanborelApp>& app) {
  app->ExitInstance();
  app.reset();
}

// Whatever a test left the computer doing ends: 自动对战 goes off, a think moves now and its move
// is taken. False when the think does not end in time.
inline bool StopComputer(CHanborelApp& app) {
  if (app.ComputerPlaysRed() && app.ComputerPlaysBlack()) app.OnAutoPlay();
  app.OnMoveNow();
  return QTest::qWaitFor([&] { return !app.ThinkThreadExists(); }, MOVE_TIMEOUT_MS);
}

// The play engine: the one the program's game record keeps at its position.
inline Engine& PlayEngine() {
  return game_record->GameEngine();
}

// The play engine's settings as the program starts with them, from the standard start.
inline void RestoreEngineSettings() {
  Engine& engine = PlayEngine();
  engine.forget_searches();
  engine.set_use_book(1);
  engine.set_ponder_enabled(1);
  engine.set_max_search_depth(MAX_ITERATIONS);
  engine.set_force_different_move(0);
  engine.set_game_start_position(initial_position);
}

inline void UseTestLimits() {
  SearchLimits limits;
  limits.depth = TEST_DEPTH;
  PlayEngine().set_search_limits(limits);
}

// Enters `move` by two clicks on the board; true once the record holds one move more.
inline bool PlayByClicks(CHanborelApp& app, GuiMove move) {
  const int count = game_record->MoveCount();
  CHanborelView* view = app.View();
  if (!view->InputEnabled()) return false;
  view->ClickAt(view->SquareCentre(move.from));
  view->ClickAt(view->SquareCentre(move.to));
  return QTest::qWaitFor([&] { return game_record->MoveCount() > count; }, MOVE_TIMEOUT_MS);
}

// The first legal move of `side` in the record's position, in square order.
inline GuiMove LegalMove(int side) {
  const GuiBoard& board = game_record->Board();
  for (int from = 0; from < BOARD_SQUARES; ++from) {
    const int piece = board.squares[from];
    if (piece == 0 || (piece > 0) != (side == SIDE_RED)) continue;
    for (int to = 0; to < BOARD_SQUARES; ++to) {
      const GuiMove move{static_cast<int8_t>(piece), board.squares[to], static_cast<int8_t>(from),
                         static_cast<int8_t>(to)};
      if (PlayEngine().check_human_move(side, engine_move_of(move)) != MoveVerdict::ILLEGAL)
        return move;
    }
  }
  return GuiMove{};
}

inline bool SameMove(GuiMove a, GuiMove b) {
  return a.piece == b.piece && a.captured == b.captured && a.from == b.from && a.to == b.to;
}

inline bool SameBoard(const GuiBoard& a, const int8_t* b) {
  return std::memcmp(a.squares, b, BOARD_SQUARES) == 0;
}

}  // namespace app_fixture
