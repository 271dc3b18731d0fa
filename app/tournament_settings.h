#pragma once
// What the 引擎赛 window was last set to, kept in config.ini's [TOURNAMENT] section: the kind,
// the engines taking part, the rounds, the limit of each move, the openings, how many games at
// once, the game file, and the seed the book's openings of the last tournament were drawn
// with, so that it can be continued after the program was closed. Times are kept as typed.

#include <QString>
#include <QStringList>

// The ranges the window offers, and config.ini's values are read within.
constexpr int MAX_TOURNAMENT_ROUNDS = 1000;
constexpr int MAX_TOURNAMENT_DEPTH = 62;
constexpr int MAX_OPENING_PLIES = 200;

struct TournamentChoices {
  int kind = 0;         // 0 循环赛, 1 车轮战
  QStringList engines;  // the names of those taking part, in the list's order
  QString gauntlet;     // 车轮战: the engine that plays all the others
  int rounds = 1;
  int limit = 0;  // 0 a fixed depth, 1 a clock
  int depth = 4;
  QString time = QStringLiteral("60");      // seconds for each side
  QString increment = QStringLiteral("0");  // seconds added after each move
  QString openings;  // a PGN collection or a book (.bin); empty: the start position
  int plies = 8;
  int concurrency = 1;
  QString pgn;   // where the games go
  QString seed;  // of the book's walks, a decimal number
};

// Missing or out-of-range values read as the defaults; a missing game file is "tournament.pgn"
// in the current folder.
TournamentChoices ReadTournamentChoices();
// False when config.ini could not be written (the old one is kept).
bool WriteTournamentChoices(const TournamentChoices& choices);

// Seconds as the user types them, "60", "0.1" or ".5", to whole milliseconds: at most three
// decimals, no sign, no exponent, within [low_ms, high_ms]. False for anything else; nothing
// is rounded or changed.
bool MillisecondsOf(const QString& text, long long low_ms, long long high_ms, long long* ms);
