#pragma once
// The program's command numbers: menu items, tool-bar buttons and accelerators carry them (as
// QAction data and object name), so that a command can be found by its number.

#include "engine/level.h"

enum CommandId : int {
  // 文件
  ID_NEW_GAME = 32800,  // 新棋局
  ID_FILE_OPEN = 57601,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,  // 另存为: PGN in a chosen notation, or XQF
  ID_FILE_PRINT = 57607,
  ID_PRINT_STUDY = 32960,     // 打印棋谱: the annotated game with its diagrams
  ID_EXPORT_STUDY = 32961,    // 导出棋谱 PDF
  ID_FILE_MRU_FIRST = 57616,  // the four recent files: 57616-57619
  ID_APP_EXIT = 57665,
  ID_LIBRARY = 32950,                   // 棋库 (Ctrl+L)
  ID_SAVE_TO_LIBRARY = 32951,           // 保存到棋库
  ID_SAVE_FINISHED_TO_LIBRARY = 32952,  // 对局结束时自动保存到棋库

  // 编辑
  ID_COPY_POSITION = 32890,   // 复制局面 (FEN)
  ID_COPY_GAME = 32891,       // 复制棋谱
  ID_EDIT_PASTE = 57637,      // 粘贴
  ID_POSITION_SETUP = 32892,  // 编辑局面
  ID_GAME_INFO = 32870,       // 棋局信息: the game's tags and result

  // 控制
  ID_COMPUTER_RED = 32782,
  ID_COMPUTER_BLACK = 32783,
  ID_AUTO_PLAY = 32784,
  ID_TAKE_BACK = 32785,
  ID_MOVE_NOW = 32786,
  ID_FORCE_DIFFERENT_MOVE = 32836,
  ID_HISTORY_FIRST = 32805,
  ID_HISTORY_PREVIOUS = 32803,
  ID_HISTORY_NEXT = 32809,
  ID_HISTORY_LAST = 32804,

  // 设置
  ID_USE_BOOK = 32815,
  ID_PONDER = 32814,
  ID_TIME_SETTINGS = 32788,
  ID_ENGINE_SETTINGS = 32787,
  ID_SEARCH_THREADS = 32837,  // 线程数
  ID_MAKE_BOOK = 32816,
  ID_BOARD_SCHEME = 32826,
  ID_SCREEN_LINKER = 32811,
  ID_LEVEL_FIRST = 32970,  // 难度: 入门 to 最强, one command a level in Level's order
  ID_LEVEL_LAST = ID_LEVEL_FIRST + LEVEL_COUNT - 1,

  // 引擎
  ID_ENGINE_MANAGER = 32850,
  ID_CHOOSE_PLAYERS = 32851,
  ID_TOURNAMENT = 32852,
  // 分析
  ID_ANALYSIS_MODE = 32900,      // 分析模式
  ID_REVIEW_GAME = 32901,        // 分析整局
  ID_ANALYSIS_SETTINGS = 32902,  // 分析设置

  // 视图
  ID_VIEW_STANDARD_BAR = 32821,
  ID_VIEW_HISTORY_BAR = 32774,
  ID_VIEW_CONTROL_BAR = 32822,
  ID_VIEW_INFO_PANEL = 32775,
  ID_VIEW_STATUS_BAR = 59393,
  ID_FLIP_UP_DOWN = 32796,
  ID_FLIP_LEFT_RIGHT = 32797,
  ID_NOTATION_CHINESE = 32910,  // the notation of the move list and the engine's lines
  ID_NOTATION_WXF = 32911,
  ID_NOTATION_ICCS = 32912,

  // 帮助
  ID_APP_ABOUT = 57664,

  ID_HINT = 32980,  // 控制 > 提示

  // 文件 > 让子开局: the initial position again, then each preset given by Red, then by Black
  // (HANDICAP_PRESETS' order).
  ID_HANDICAP_NONE = 32930,
  ID_HANDICAP_RED_FIRST = 32931,
  ID_HANDICAP_BLACK_FIRST = 32941,
};

constexpr int RECENT_FILES = 4;
