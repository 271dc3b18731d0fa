/*
 * Keeps the tournament window's choices in the [TOURNAMENT] section of the settings file, and
 * turns typed seconds into milliseconds. Reading loads the file and reads each integer within its
 * range, so a missing or out-of-range value becomes the struct's default. Writing loads the file
 * first so that the other sections stay as they are, then rewrites every key of this section and
 * saves. The engine names are stored as one tab-joined string.
 */
#include "app/tournament_settings.h"

#include <QDir>

#include "app/ini_file.h"
#include "app/settings.h"

namespace {

constexpr const char* SECTION = "TOURNAMENT";
const QChar NAME_SEPARATOR = QLatin1Char('\t');  // no engine's name holds a tab
constexpr int MAX_CONCURRENCY = 64;
constexpr int MAX_DECIMALS = 3;
constexpr int MAX_WHOLE_DIGITS = 9;

}  // namespace

TournamentChoices ReadTournamentChoices() {
  IniFile ini;
  ini.Load(SettingsPath());
  const TournamentChoices defaults;
  TournamentChoices c;
  c.kind = ini.ReadInt(SECTION, "KIND", 0, 1, defaults.kind);
  // SkipEmptyParts turns a missing or empty value into an empty list instead of a list holding one
  // empty name.
  c.engines = ini.ReadString(SECTION, "ENGINES").split(NAME_SEPARATOR, Qt::SkipEmptyParts);
  c.gauntlet = ini.ReadString(SECTION, "GAUNTLET");
  c.rounds = ini.ReadInt(SECTION, "ROUNDS", 1, MAX_TOURNAMENT_ROUNDS, defaults.rounds);
  c.limit = ini.ReadInt(SECTION, "LIMIT", 0, 1, defaults.limit);
  c.depth = ini.ReadInt(SECTION, "DEPTH", 1, MAX_TOURNAMENT_DEPTH, defaults.depth);
  // An empty TIME or INCREMENT keeps the struct's default text ("60", "0") instead of a blank
  // field.
  for (auto [key, value] : {std::pair{"TIME", &c.time}, {"INCREMENT", &c.increment}}) {
    const QString text = ini.ReadString(SECTION, key);
    if (!text.isEmpty()) *value = text;
  }
  c.openings = ini.ReadString(SECTION, "OPENINGS");
  c.plies = ini.ReadInt(SECTION, "PLIES", 1, MAX_OPENING_PLIES, defaults.plies);
  c.concurrency = ini.ReadInt(SECTION, "CONCURRENCY", 1, MAX_CONCURRENCY, defaults.concurrency);
  c.pgn = ini.ReadString(SECTION, "PGN");
  // The default path is taken against the working directory at the moment of reading.
  if (c.pgn.isEmpty()) c.pgn = QDir::current().filePath(QStringLiteral("tournament.pgn"));
  c.seed = ini.ReadString(SECTION, "SEED");
  return c;
}

bool WriteTournamentChoices(const TournamentChoices& c) {
  IniFile ini;
  ini.Load(SettingsPath());
  ini.WriteInt(SECTION, "KIND", c.kind);
  ini.WriteString(SECTION, "ENGINES", c.engines.join(NAME_SEPARATOR));
  ini.WriteString(SECTION, "GAUNTLET", c.gauntlet);
  ini.WriteInt(SECTION, "ROUNDS", c.rounds);
  ini.WriteInt(SECTION, "LIMIT", c.limit);
  ini.WriteInt(SECTION, "DEPTH", c.depth);
  ini.WriteString(SECTION, "TIME", c.time);
  ini.WriteString(SECTION, "INCREMENT", c.increment);
  ini.WriteString(SECTION, "OPENINGS", c.openings);
  ini.WriteInt(SECTION, "PLIES", c.plies);
  ini.WriteInt(SECTION, "CONCURRENCY", c.concurrency);
  ini.WriteString(SECTION, "PGN", c.pgn);
  ini.WriteString(SECTION, "SEED", c.seed);
  return ini.Save(SettingsPath());
}

bool MillisecondsOf(const QString& text, long long low_ms, long long high_ms, long long* ms) {
  const QString trimmed = text.trimmed();
  const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? trimmed : trimmed.left(point);
  const QString decimals = point < 0 ? QString() : trimmed.mid(point + 1);
  const auto digits = [](const QString& part) {
    for (const QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
  };
  // Any character other than a digit fails, and so do signs, exponents and spaces inside the text.
  // So do more than nine whole digits or three decimals, an empty text, a lone ".", and a trailing
  // point such as "5.".
  if (!digits(whole) || !digits(decimals) || whole.size() > MAX_WHOLE_DIGITS ||
      decimals.size() > MAX_DECIMALS || (whole.isEmpty() && decimals.isEmpty()) ||
      (point >= 0 && decimals.isEmpty()))
    return false;
  // Nine whole digits times 1000 stays well inside long long. For example, "0.1" gives 0, plus "1"
  // padded to "100", which is 100 ms. ".5" gives 500 ms, and "60" gives 60000 ms.
  long long value = whole.isEmpty() ? 0 : whole.toLongLong() * 1000;
  if (!decimals.isEmpty())
    value += decimals.leftJustified(MAX_DECIMALS, QLatin1Char('0')).toLongLong();
  // *ms is written only when the text is accepted; on false it keeps its old value.
  if (value < low_ms || value > high_ms) return false;
  *ms = value;
  return true;
}
