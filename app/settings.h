#pragma once
// The user's settings in config.ini in the current directory: the time control (kept in the
// engine's TimeControlSettings), the engine's search threads, the board scheme, the notation
// moves are shown in, the engine's level (难度), the sizes of the main window and the info panel,
// and the folders the file dialogs open in. Read once at start, the window sizes written when the
// main window closes, the rest at exit. A missing file or key reads as 0 (or empty), the threads as
// the default.

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

#include "engine/level.h"
#include "engine/search/time_control.h"
#include "game/game_clock.h"
#include "game/notation.h"

// Scheme values; each is clamped to its range when read.
struct BoardScheme {
  uint8_t board;       // 0-2: 棋盘1-3
  uint8_t piece_set;   // 0-2: 棋子1-3
  uint8_t background;  // 0 模纱, 1 大理石, 2 绿色
  uint8_t size;        // 0 large, 1 medium, 2 small
  uint8_t location;    // where the info panel docks: PANEL_RIGHT ... PANEL_TOP
};

// The info panel's places, as config.ini stores them.
constexpr int PANEL_RIGHT = 0;
constexpr int PANEL_BOTTOM = 1;
constexpr int PANEL_LEFT = 2;
constexpr int PANEL_TOP = 3;

struct WindowSettings {
  int x;
  int y;
  int width;
  int height;
  int info_width;
  int info_height;
};

extern BoardScheme board_scheme;
extern WindowSettings window_settings;
// The nine time settings; the game control hands them to its engine.
extern TimeControlSettings time_settings;
// 超时判负: a side whose time runs out loses (or draws, see outcome_on_time); off (超时不判负,
// config.ini TIME NO_TIME_LOSS=1), the clocks run on below zero as in a casual game.
extern bool time_loss;
// 双方不同: Black's times in a game at time odds ([TIME] ODDS, BLACK_INCREMENT, [LIMIT]
// BLACK_TOTAL_TIME, [SPLIT] BLACK_FIRST_TOTAL_TIME and BLACK_SECOND_TOTAL_TIME; a file without
// them gives both sides the same times).
extern TimeOdds time_odds;
// 线程数: the search threads of the program's engines ([ENGINE] THREADS), MIN_THREADS to
// MAX_THREADS; missing or out of range: default_thread_count().
extern int search_threads;
// 难度: the level the built-in engine plays the game's moves at ([ENGINE] LEVEL).
extern Level play_level;
// How the move list, the engine's lines, the status line and the book page write moves.
extern Notation display_notation;

// Size of a main window that shows the large board and the info panel, used when config.ini
// holds no window size.
constexpr int DEFAULT_WINDOW_WIDTH = 900;
constexpr int DEFAULT_WINDOW_HEIGHT = 640;

// The folders the file dialogs open in: where the user last chose a file of that kind.
enum class FileFolder { GAMES, ENGINES };
// Empty before any was chosen: the dialog opens where it likes.
QString RememberedFolder(FileFolder kind);
// Remembers the folder of `chosen_path`, a file the user chose in a dialog.
void RememberFolder(FileFolder kind, const QString& chosen_path);

QString SettingsPath();

void LoadSettings();
// frame: the main window's screen rectangle; info_panel: the info panel's client size.
void SaveWindowSettings(const QRect& frame, const QSize& info_panel);
void SaveSettings();

// Where the main window opens: the saved rectangle, or the default size at (x, y) when no size
// was saved.
QRect MainWindowRect();
