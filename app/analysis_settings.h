#pragma once
// The settings of the 分析 menu, kept in config.ini's [ANALYSIS] section: the engine that
// analyses and the one that may analyse beside it, how many lines analysis shows, how deep or how
// long the game review searches each position, how many points a move may lose against the engine's
// best before it is marked, and whether the lines' first moves are drawn on the board as arrows.

#include <QString>

constexpr int MIN_REVIEW_DEPTH = 1, MAX_REVIEW_DEPTH = 30;
constexpr int MAX_REVIEW_SECONDS = 600;
constexpr int MAX_LOSS_THRESHOLD = 5000;

struct AnalysisSettings {
  int lines = 3;           // 1-5
  int review_depth = 8;    // iterations per position; used when review_seconds is 0
  int review_seconds = 0;  // seconds per position, 0 for a fixed depth
  int mistake = 100;       // points lost for ？
  int blunder = 300;       // points lost for ？？
  QString engine;          // 分析模式's engine: a name in engines.ini, empty for Tervalo
  bool arrows = true;      // each line's first move drawn on the board
  QString second_engine;   // an engine of engines.ini analysing beside `engine`, empty for none
};
extern AnalysisSettings analysis_settings;

class IniFile;
// Missing or out-of-range values read as the defaults.
void ReadAnalysisSettings(const IniFile& ini);
void WriteAnalysisSettings(IniFile& ini);
