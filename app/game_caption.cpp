/*
 * Builds the two texts that name a game in the window: a title of the players, the optional file
 * name and the program name, and an info line of players, event, date and result joined by
 * full-width spaces. Known turns placeholder tag values into an empty string, and OrElse then puts
 * a default in its place, so a game without names still reads "红方 vs 黑方".
 */
#include "app/game_caption.h"

#include <QStringList>

namespace {

const QString PROGRAM_NAME = QStringLiteral("Hanborel");
const QString DASH = QStringLiteral(" — ");
const QString GAP = QStringLiteral("　");  // a full-width space between the parts

// A tag's value worth showing: "?", blanks and the record's "Unknown" say nothing.
QString Known(const std::string& value) {
  // Trimmed first, so " ? " and an all-blank value also come out empty.
  const QString text = QString::fromStdString(value).trimmed();
  return text == QLatin1String("?") || text == QLatin1String("Unknown") ? QString() : text;
}

QString OrElse(const QString& text, const QString& otherwise) {
  return text.isEmpty() ? otherwise : text;
}

}  // namespace

QString WindowTitle(const GameRecord& record, const QString& file_name) {
  QString title = QStringLiteral("%1 vs %2")
                      .arg(OrElse(Known(record.RedName()), QStringLiteral("红方")),
                           OrElse(Known(record.BlackName()), QStringLiteral("黑方")));
  if (!file_name.isEmpty()) title += DASH + file_name;
  // Qt replaces "[*]" with its changed mark when the window is set modified and drops it
  // otherwise; with file "a.pgn" the title is "甲 vs 乙 — a.pgn[*] — Hanborel".
  return title + QStringLiteral("[*]") + DASH + PROGRAM_NAME;
}

QString GameInfoLine(const GameRecord& record) {
  const QString unknown = QStringLiteral("未知");
  QStringList parts = {QStringLiteral("红方：") + OrElse(Known(record.RedName()), unknown),
                       QStringLiteral("黑方：") + OrElse(Known(record.BlackName()), unknown)};
  const QString event = Known(record.Tag("Event"));
  if (!event.isEmpty()) parts.append(QStringLiteral("赛事：") + event);
  const QString date = Known(record.Tag("Date"));
  if (!date.isEmpty()) parts.append(QStringLiteral("日期：") + date);
  const GameResult result = record.Outcome().result;
  // The result is always shown, unlike the event and date, which are left out when they are
  // unknown.
  parts.append(QStringLiteral("结果：") + QString::fromUtf8(result_words(result)));
  return parts.join(GAP);
}
