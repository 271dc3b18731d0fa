/*
 * Maps each level to the name the program shows, using a table indexed by the enum value. It reads
 * the config text back by comparing it, after trimming and with case counting, to each level's
 * protocol key and shown name in turn.
 */
#include "app/level_setting.h"

#include <QStringList>

QString LevelName(Level level) {
  // The names are listed in the order of the Level values, from 0 to LEVEL_COUNT - 1.
  static const char16_t* const names[LEVEL_COUNT] = {u"入门", u"初级",     u"中级", u"高级",
                                                     u"大师", u"特级大师", u"最强"};
  return QString::fromUtf16(names[static_cast<int>(level)]);
}

Level LevelFromSetting(const QString& text, QString* refusal) {
  refusal->clear();
  const QString value = text.trimmed();
  if (value.isEmpty()) return Level::STRONGEST;
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    const Level level = static_cast<Level>(i);
    if (value == QLatin1String(level_key(level)) || value == LevelName(level)) return level;
  }
  QStringList known;
  for (int i = 0; i < LEVEL_COUNT; ++i) known << QLatin1String(level_key(static_cast<Level>(i)));
  *refusal = QStringLiteral("config.ini: [ENGINE] LEVEL=%1 is not a level (%2); playing at %3")
                 .arg(value, known.join(QStringLiteral(", ")), LevelName(Level::STRONGEST));
  return Level::STRONGEST;
}
