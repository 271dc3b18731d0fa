// config.ini on any bytes: the settings are read from it, and values written into it must read
// back after it has been saved and loaded again, whatever else the file holds.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

#include "app/ini_file.h"
#include "app/settings.h"
#include "fuzz_common.h"

namespace {

struct Entry {
  const char* section;
  const char* key;
};

// Every key the program reads or writes, as it passes them (some with a trailing blank).
constexpr Entry entries[] = {
    {"TIME", "STYLE"},
    {"TIME", "INCREMENT"},
    {"TIME", "OPERATION"},
    {"LIMIT", "TOTAL_TIME"},
    {"LIMIT", "TOTAL_MOVES"},
    {"SPLIT", "FIRST_TOTAL_TIME"},
    {"SPLIT", "FIRST_TOTAL_MOVES"},
    {"SPLIT", "SECOND_TOTAL_TIME"},
    {"SPLIT", "SECOND_TOTAL_MOVES"},
    {"CHESSSIZE", "SIZE"},
    {"CHESSBOARD", "BOARD "},
    {"BACKGROUND", "GROUD "},
    {"CHESSMAN", "STYLE "},
    {"OUTPUT", "LOCATION"},
    {"WINDOWPOS", "POSX"},
    {"WINDOWPOS", "POSY "},
    {"WINDOWPOS", "POSCX "},
    {"WINDOWPOS", "POSCY "},
    {"WINDOWINFOPOS", "POSCX "},
    {"WINDOWINFOPOS", "POSCY "},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::work_directory();
  fuzz::write_file("config.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadSettings();
  (void)MainWindowRect();

  IniFile ini;
  ini.Load(QStringLiteral("config.ini"));
  int value = static_cast<int>(size) - 1000;
  for (const Entry& entry : entries) ini.WriteInt(entry.section, entry.key, value++);
  if (!ini.Save(QStringLiteral("saved.ini"))) fuzz::fail("config.ini cannot be saved");
  IniFile again;
  again.Load(QStringLiteral("saved.ini"));
  value = static_cast<int>(size) - 1000;
  for (const Entry& entry : entries) {
    if (again.ReadInt(entry.section, entry.key) != value++)
      fuzz::fail("a value written to config.ini does not read back");
  }
  return 0;
}
