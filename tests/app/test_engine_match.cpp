// Matches in the program: two tervalo processes, one in UCCI and one in UCI, play twenty games
// at a small depth; the table fills, the score adds up, and the book builder's reader reads
// every saved game. A match stopped after a game continues with the next.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "app/dialogs/match_dialog.h"
#include "app/message_box.h"
#include "engine/book/book_file.h"
#include "engine/book/pgn_reader.h"
#include "engine/engine.h"
#include "test_engines.h"

namespace {

constexpr int MATCH_TIMEOUT_MS = 240000;  // only catches a hang
constexpr int GAMES = 20;
constexpr int DEPTH = 2;

QStringList messages;
void RecordMessage(QWidget*, const QString& text) {
  messages.append(text);
}

// The games the collection reader reads from the file, and its error count.
std::pair<int, int> ReadGames(const QString& path) {
  PgnReader reader;
  reader.report_errors = false;
  reader.max_plies = 1000;
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (file == nullptr) return {-1, -1};
  pgn_read_games(&reader, file);
  std::fclose(file);
  return {reader.games, reader.errors};
}

}  // namespace

class TestEngineMatch : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void TwentyGamesAreTabledAndSaved();
  void AStoppedMatchContinues();
  void BookOpeningsAreWalkedOnceWithEachColour();

 private:
  void SetUp(CMatchDlg& dialog, int games, const QString& pgn);

  QTemporaryDir folder_;
  EngineList engines_;
};

void TestEngineMatch::initTestCase() {
  initialize_engine_tables();  // the referee's rules read them
  SetMessageBoxHook(RecordMessage);
  engines_.Put(Tervalo("red-ucci", ProtocolChoice::UCCI));
  engines_.Put(Tervalo("black-uci", ProtocolChoice::UCI));
}

void TestEngineMatch::SetUp(CMatchDlg& dialog, int games, const QString& pgn) {
  dialog.Engine(0)->setCurrentIndex(1);
  dialog.Engine(1)->setCurrentIndex(2);
  dialog.Games()->setValue(games);
  dialog.Depth()->setValue(DEPTH);
  dialog.PgnPath()->setText(pgn);
}

void TestEngineMatch::TwentyGamesAreTabledAndSaved() {
  CMatchDlg dialog(engines_);
  const QString pgn = folder_.filePath(QStringLiteral("twenty.pgn"));
  SetUp(dialog, GAMES, pgn);
  dialog.StartMatch();
  QVERIFY(dialog.Runner()->Running());
  QTRY_VERIFY_WITH_TIMEOUT(dialog.Runner()->Finished() && !dialog.Runner()->Running(),
                           MATCH_TIMEOUT_MS);
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
  QCOMPARE(dialog.Results()->rowCount(), GAMES);
  const MatchScore& score = dialog.Runner()->Score();
  QCOMPARE(score.games(), GAMES);
  // The colours alternate, the first engine taking Red in the odd-numbered games.
  QCOMPARE(dialog.Results()->item(0, 1)->text(), QStringLiteral("red-ucci"));
  QCOMPARE(dialog.Results()->item(1, 1)->text(), QStringLiteral("black-uci"));
  QVERIFY(dialog.Summary()->text().contains(QStringLiteral("%1 局").arg(GAMES)));
  QVERIFY(dialog.Summary()->text().contains(QStringLiteral("Elo")));
  const auto [games, errors] = ReadGames(pgn);
  QCOMPARE(games, GAMES);
  QCOMPARE(errors, 0);
}

void TestEngineMatch::AStoppedMatchContinues() {
  CMatchDlg dialog(engines_);
  const QString pgn = folder_.filePath(QStringLiteral("stopped.pgn"));
  SetUp(dialog, 3, pgn);
  dialog.StartMatch();
  QTRY_VERIFY_WITH_TIMEOUT(dialog.Runner()->GamesPlayed() >= 1, MATCH_TIMEOUT_MS);
  dialog.Runner()->Stop();
  const int played = dialog.Runner()->GamesPlayed();
  QVERIFY(!dialog.Runner()->Running());
  QCOMPARE(ReadGames(pgn).first, played);
  dialog.Runner()->Continue();
  QTRY_VERIFY_WITH_TIMEOUT(dialog.Runner()->Finished() && !dialog.Runner()->Running(),
                           MATCH_TIMEOUT_MS);
  QCOMPARE(dialog.Results()->rowCount(), 3);
  QCOMPARE(ReadGames(pgn), std::make_pair(3, 0));
}

void TestEngineMatch::BookOpeningsAreWalkedOnceWithEachColour() {
  CMatchDlg dialog(engines_);
  const QString pgn = folder_.filePath(QStringLiteral("book.pgn"));
  SetUp(dialog, 2, pgn);
  dialog.OpeningsPath()->setText(QStringLiteral(HANBOREL_APP_FOLDER "/openingbook.bin"));
  dialog.StartMatch();
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
  QTRY_VERIFY_WITH_TIMEOUT(dialog.Runner()->Finished() && !dialog.Runner()->Running(),
                           MATCH_TIMEOUT_MS);
  // Both games played the one opening walk, once with each engine as Red.
  QCOMPARE(ReadGames(pgn), std::make_pair(2, 0));
  QFile file(pgn);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QCOMPARE(text.count("[Round "), 2);

  // A file that is no book is refused with a message, and no match starts.
  dialog.OpeningsPath()->setText(pgn + QStringLiteral(".bin"));
  dialog.StartMatch();
  QCOMPARE(messages.size(), 1);
  QVERIFY(!dialog.Runner()->Running());
}

QTEST_MAIN(TestEngineMatch)
#include "test_engine_match.moc"
