/*
 * Holds the program's settings as globals, filled from config.ini by LoadSettings and written back
 * by SaveSettings and SaveWindowSettings. Each save first loads the existing file and then writes
 * only its own keys, so sections and keys it does not write stay as they were. Values that could
 * select missing pictures or break window arithmetic are read with a range and a default of 0. The
 * remembered file folders live in a private array indexed by FileFolder, which RememberFolder
 * updates and SaveSettings writes out.
 */
#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "app/analysis_settings.h"
#include "app/ini_file.h"
#include "app/level_setting.h"
#include "engine/engine.h"

BoardScheme board_scheme;
WindowSettings window_settings;
TimeControlSettings time_settings = NO_TIME_LIMIT_SETTINGS;
bool time_loss = true;
TimeOdds time_odds;
int search_threads = MIN_THREADS;
Level play_level = Level::STRONGEST;
Notation display_notation = Notation::CHINESE;

namespace {

// Values outside a scheme setting's range would select pictures that do not exist.
uint8_t SchemeValue(const IniFile& ini, const char* section, const char* key, int count) {
  // The range 0 to count - 1 and the default 0 go to ReadInt: a count of 3 allows 0, 1 or 2.
  return static_cast<uint8_t>(ini.ReadInt(section, key, 0, count - 1, 0));
}

// A window corner or size no screen comes near; beyond it Qt's geometry arithmetic (right edge =
// left + width - 1) would overflow, so such a value reads as missing.
constexpr int WINDOW_VALUE_LIMIT = 1 << 20;

int WindowValue(const IniFile& ini, const char* section, const char* key) {
  // The range is symmetric and stays just inside the limit, from -(2^20 - 1) to 2^20 - 1.
  return ini.ReadInt(section, key, -WINDOW_VALUE_LIMIT + 1, WINDOW_VALUE_LIMIT - 1, 0);
}

constexpr const char* FOLDER_SECTION = "FOLDERS";
// The order must match FileFolder's values, since they are cast to indexes into this and
// remembered_folders.
constexpr const char* FOLDER_KEYS[] = {"GAMES", "ENGINES"};  // by FileFolder
QString remembered_folders[std::size(FOLDER_KEYS)];

}  // namespace

QString RememberedFolder(FileFolder kind) {
  // Empty when nothing was read from the file or remembered for that kind.
  return remembered_folders[static_cast<int>(kind)];
}

void RememberFolder(FileFolder kind, const QString& chosen_path) {
  // An empty path leaves the remembered folder as it was.
  if (!chosen_path.isEmpty()) {
    // Only the folder of the chosen file is kept: a path /a/b/game.pgn remembers /a/b.
    remembered_folders[static_cast<int>(kind)] = QFileInfo(chosen_path).absolutePath();
  }
}

QString SettingsPath() {
  // Resolved against the current directory at the time of each call.
  return QDir::current().filePath(QStringLiteral("config.ini"));
}

void LoadSettings() {
  IniFile ini;
  ini.Load(SettingsPath());

  TimeControlSettings& t = time_settings;
  t.style = ini.ReadInt("TIME", "STYLE");
  t.increment = ini.ReadInt("TIME", "INCREMENT");
  t.operation = ini.ReadInt("TIME", "OPERATION");
  // The file keeps the inverse flag: NO_TIME_LOSS 0 means a game is lost on time.
  time_loss = ini.ReadInt("TIME", "NO_TIME_LOSS") == 0;
  time_odds.on = ini.ReadInt("TIME", "ODDS") != 0;
  time_odds.increment = ini.ReadInt("TIME", "BLACK_INCREMENT");
  time_odds.total_time = ini.ReadInt("LIMIT", "BLACK_TOTAL_TIME");
  time_odds.first_time = ini.ReadInt("SPLIT", "BLACK_FIRST_TOTAL_TIME");
  time_odds.second_time = ini.ReadInt("SPLIT", "BLACK_SECOND_TOTAL_TIME");
  t.total_time = ini.ReadInt("LIMIT", "TOTAL_TIME");
  t.total_moves = ini.ReadInt("LIMIT", "TOTAL_MOVES");
  t.first_time = ini.ReadInt("SPLIT", "FIRST_TOTAL_TIME");
  t.first_moves = ini.ReadInt("SPLIT", "FIRST_TOTAL_MOVES");
  t.second_time = ini.ReadInt("SPLIT", "SECOND_TOTAL_TIME");
  t.second_moves = ini.ReadInt("SPLIT", "SECOND_TOTAL_MOVES");
  search_threads =
      ini.ReadInt("ENGINE", "THREADS", MIN_THREADS, MAX_THREADS, default_thread_count());
  QString refusal;
  play_level = LevelFromSetting(ini.ReadString("ENGINE", "LEVEL"), &refusal);
  // A refused level only logs a warning; play_level keeps whatever LevelFromSetting returned.
  if (!refusal.isEmpty()) qWarning("%s", qUtf8Printable(refusal));

  board_scheme.size = SchemeValue(ini, "CHESSSIZE", "SIZE", 3);
  board_scheme.board = SchemeValue(ini, "CHESSBOARD", "BOARD ", 3);
  board_scheme.background = SchemeValue(ini, "BACKGROUND", "GROUD ", 3);
  board_scheme.piece_set = SchemeValue(ini, "CHESSMAN", "STYLE ", 3);
  board_scheme.location = SchemeValue(ini, "OUTPUT", "LOCATION", 4);
  constexpr int NOTATIONS = 3;  // Notation's values, in its order
  display_notation = static_cast<Notation>(SchemeValue(ini, "MOVELIST", "NOTATION", NOTATIONS));

  window_settings.x = WindowValue(ini, "WINDOWPOS", "POSX");
  window_settings.y = WindowValue(ini, "WINDOWPOS", "POSY ");
  window_settings.width = WindowValue(ini, "WINDOWPOS", "POSCX ");
  window_settings.height = WindowValue(ini, "WINDOWPOS", "POSCY ");
  window_settings.info_width = WindowValue(ini, "WINDOWINFOPOS", "POSCX ");
  window_settings.info_height = WindowValue(ini, "WINDOWINFOPOS", "POSCY ");
  // Each folder is read under the key at its FileFolder index.
  for (size_t i = 0; i < std::size(FOLDER_KEYS); ++i) {
    remembered_folders[i] = ini.ReadString(FOLDER_SECTION, FOLDER_KEYS[i]);
  }
  ReadAnalysisSettings(ini);
}

void SaveWindowSettings(const QRect& frame, const QSize& info_panel) {
  // The globals are updated too, so MainWindowRect returns the saved geometry without another
  // load.
  window_settings = {frame.left(),   frame.top(),        frame.width(),
                     frame.height(), info_panel.width(), info_panel.height()};
  IniFile ini;
  // Loading first keeps every other section of the file when it is saved again.
  ini.Load(SettingsPath());
  ini.WriteInt("WINDOWPOS", "POSX", window_settings.x);
  ini.WriteInt("WINDOWPOS", "POSY", window_settings.y);
  ini.WriteInt("WINDOWPOS", "POSCX", window_settings.width);
  ini.WriteInt("WINDOWPOS", "POSCY", window_settings.height);
  ini.WriteInt("WINDOWINFOPOS", "POSCX", window_settings.info_width);
  ini.WriteInt("WINDOWINFOPOS", "POSCY", window_settings.info_height);
  ini.Save(SettingsPath());  // a failed write keeps the old file; nothing to tell the user
}

void SaveSettings() {
  const TimeControlSettings& t = time_settings;
  IniFile ini;
  ini.Load(SettingsPath());
  ini.WriteInt("TIME", "STYLE", t.style);
  ini.WriteInt("TIME", "INCREMENT", t.increment);
  ini.WriteInt("TIME", "OPERATION", t.operation);
  // Written inverted, the same way LoadSettings reads it.
  ini.WriteInt("TIME", "NO_TIME_LOSS", time_loss ? 0 : 1);
  ini.WriteInt("TIME", "ODDS", time_odds.on ? 1 : 0);
  ini.WriteInt("TIME", "BLACK_INCREMENT", time_odds.increment);
  ini.WriteInt("LIMIT", "BLACK_TOTAL_TIME", time_odds.total_time);
  ini.WriteInt("SPLIT", "BLACK_FIRST_TOTAL_TIME", time_odds.first_time);
  ini.WriteInt("SPLIT", "BLACK_SECOND_TOTAL_TIME", time_odds.second_time);
  ini.WriteInt("LIMIT", "TOTAL_TIME", t.total_time);
  ini.WriteInt("LIMIT", "TOTAL_MOVES", t.total_moves);
  ini.WriteInt("SPLIT", "FIRST_TOTAL_TIME", t.first_time);
  ini.WriteInt("SPLIT", "FIRST_TOTAL_MOVES", t.first_moves);
  ini.WriteInt("SPLIT", "SECOND_TOTAL_TIME", t.second_time);
  ini.WriteInt("SPLIT", "SECOND_TOTAL_MOVES", t.second_moves);
  ini.WriteInt("ENGINE", "THREADS", search_threads);
  // The level is stored as its key text, which LevelFromSetting reads back.
  ini.WriteString("ENGINE", "LEVEL", QLatin1String(level_key(play_level)));
  ini.WriteInt("CHESSSIZE", "SIZE", board_scheme.size);
  ini.WriteInt("CHESSBOARD", "BOARD", board_scheme.board);
  ini.WriteInt("BACKGROUND", "GROUD", board_scheme.background);
  ini.WriteInt("CHESSMAN", "STYLE", board_scheme.piece_set);
  ini.WriteInt("OUTPUT", "LOCATION", board_scheme.location);
  ini.WriteInt("MOVELIST", "NOTATION", static_cast<int>(display_notation));
  for (size_t i = 0; i < std::size(FOLDER_KEYS); ++i) {
    // Folders never set are left out, so the file keeps any value it already had for them.
    if (!remembered_folders[i].isEmpty()) {
      ini.WriteString(FOLDER_SECTION, FOLDER_KEYS[i], remembered_folders[i]);
    }
  }
  WriteAnalysisSettings(ini);
  ini.Save(SettingsPath());
}

QRect MainWindowRect() {
  const WindowSettings& w = window_settings;
  // A missing or non-positive size, read as 0, gives the default size at the stored corner.
  if (w.width <= 0 || w.height <= 0) {
    return QRect(w.x, w.y, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
  }
  return QRect(w.x, w.y, w.width, w.height);
}
