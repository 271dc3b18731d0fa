/*
 * Turns a library row's stored date and a game's result into the short text the library's windows
 * show.
 */
#include "app/library_text.h"

// The date number packs year, month and day as yyyymmdd: 19960417 gives 1996, 4 and 17 and shows
// as 1996-04-17, while 19960400 stops at 1996-04. A zero year means the row has no number, so the
// date text is shown as stored.
QString DisplayDate(const GameRow& row) {
  const int year = row.date_number / 10000;
  const int month = row.date_number / 100 % 100;
  const int day = row.date_number % 100;
  if (year == 0) {
    return QString::fromStdString(row.date);
  }
  QString text = QString::number(year);
  if (month > 0) {
    text += QStringLiteral("-%1").arg(month, 2, 10, QLatin1Char('0'));
    if (day > 0) {
      text += QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0'));
    }
  }
  return text;
}

QString ResultWord(GameResult result) {
  return result == GameResult::UNFINISHED ? QStringLiteral("*")
                                          : QString::fromUtf8(result_words(result));
}
