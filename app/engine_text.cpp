/*
 * Turns engine reports into the text the main frame shows. Every move, in a variation or in the
 * status line, goes through BriefText in the notation the user chose, and the status line turns
 * the mover's score into Red's view before ScoreText writes it.
 */
#include "app/engine_text.h"

#include "app/settings.h"
#include "game/notation.h"

namespace {

constexpr int STATUS_INDENT = 69;  // puts the status line beside the window's other panes

}  // namespace

QString BriefText(Move move, int side) {
  return QString::fromStdString(BriefMoveText(gui_move_of(move, side), display_notation));
}

QString PvLine(const PvInfo& info) {
  QString line = QStringLiteral("%1层:  %2  ")
                     .arg(QString::number(info.depth), 2)
                     .arg(QString::number(info.score), 6);
  int side = info.side;
  // `side ^= 1` alternates the mover after each move, starting from the line's first side.
  for (int i = 0; i < info.count; ++i, side ^= 1) line += BriefText(info.moves[i], side);
  return line + QLatin1Char('\n');
}

QString ScoreText(int red_score) {
  const int size = red_score < 0 ? -red_score : red_score;
  // Only magnitudes from MATE_BOUND to MATE_SCORE are mates; a score 3 plies short of MATE_SCORE
  // gives (3 + 1) / 2 = 2 moves, 1 ply gives 1.
  if (size < MATE_BOUND || size > MATE_SCORE) return QString::number(red_score);
  const int moves = (MATE_SCORE - size + 1) / 2;  // plies to the mate, as moves of the winner
  return red_score > 0 ? QStringLiteral("%1步杀棋").arg(moves)
                       : QStringLiteral("%1步被杀").arg(moves);
}

QString StatusLine(const SearchStats& stats) {
  const QString gap(3, QLatin1Char(' '));
  // The engine's score is from the side to move, so it is negated when Black moves.
  const int red_score = stats.side == SIDE_RED ? stats.score : -stats.score;
  return QString(STATUS_INDENT, QLatin1Char(' ')) + QString::number(stats.depth) + gap +
         BriefText(stats.best_move, stats.side) + gap + ScoreText(red_score) + gap +
         QString::number(stats.knps) + QStringLiteral("k ");
}

QString BookQualityText(int quality) {
  switch (quality) {
    case BOOK_QUALITY_BAD:
      return QStringLiteral("差");
    case BOOK_QUALITY_EVEN:
      return QStringLiteral("中");
    case BOOK_QUALITY_GOOD:
      return QStringLiteral("优");
    default:
      return QStringLiteral("未知");
  }
}
