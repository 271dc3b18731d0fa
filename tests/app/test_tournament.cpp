// 引擎赛: a round robin of three tervalo processes at a small depth, stopped and continued,
// whose crosstable is the one of the games in its file, every game of which reads back; an
// engine that fails loses with the reason in Chinese; times taken as typed or refused; the
// settings kept; a running game followed on the board and a finished one opened; and no
// engine left when the program closes during a tournament.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <map>

#include "app/command_ids.h"
#include "app/tournament_window.h"
#include "app_fixture.h"
#include "child_processes.h"
#include "engine/book/pgn_reader.h"
#include "game/match/crosstable.h"
#include "game/pgn_file.h"
#include "test_engines.h"

using namespace app_fixture;

namespace {

// Drives the tournament window through its named child widgets, starts its runner and polls with
// long timeouts, then checks what it shows against the PGN file it wrote. ReadBack and
// ReaderErrors read that file with two different readers, and ResultOf turns each game's Result
// tag back into a score, so the crosstable can be rebuilt independently of the window. One program
// and one window_ are opened in initTestCase and kept for every test, so each test starts from the
// controls the previous one left. Only messages is reset before each test.
// ClosingTheProgramEndsTheEngines calls ExitInstance, so it has to stay the last slot declared.
constexpr int TOURNAMENT_TIMEOUT_MS = 240000;  // only catches a hang
const QStringList THREE = {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};

// The games of a game file, read back by the main-line reader and by the book builder's.
struct FileGame {
  int round = 0;
  std::string red, black, result, termination;
  int plies = 0;
};

// Returns an empty vector both when the file cannot be opened and when any game has a read error
// or stops early. Callers polling with !ReadBack(...).empty() therefore wait until the whole file
// reads cleanly.
std::vector<FileGame> ReadBack(const QString& path) {
  std::vector<FileGame> games;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return games;
  const GameCollection collection = ReadGameCollectionText(file.readAll().toStdString());
  MainLineReader reader;
  for (const GameListing& listing : collection.games) {
    const GameMainLine game = reader.Read(
        std::string_view(collection.text).substr(listing.begin, listing.end - listing.begin));
    // One bad game discards every game already read, so a broken file fails the count checks
    // instead of passing on a partial read.
    if (!game.error.empty() || game.stop != LoadStop::NONE) return {};  // an error
    FileGame read;
    // plies counts only the main line's moves, which is what the board's MoveCount is compared
    // against.
    read.plies = static_cast<int>(game.moves.size());
    for (const GameFileTag& tag : game.tags) {
      // A tag that is absent leaves the field at its default, round 0 or an empty string. A
      // non-numeric Round value makes std::stoi throw.
      if (tag.name == "Round") read.round = std::stoi(tag.value);
      if (tag.name == "Red") read.red = tag.value;
      if (tag.name == "Black") read.black = tag.value;
      if (tag.name == "Result") read.result = tag.value;
      if (tag.name == "Termination") read.termination = tag.value;
    }
    games.push_back(read);
  }
  return games;
}

// The errors the book builder's collection reader finds in the file.
int ReaderErrors(const QString& path) {
  PgnReader reader;
  reader.report_errors = false;
  reader.max_plies = 1000;
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  // -1 keeps a missing file apart from a file with zero errors, so QCOMPARE(..., 0) cannot pass on
  // a missing file.
  if (file == nullptr) return -1;
  pgn_read_games(&reader, file);
  std::fclose(file);
  return reader.errors;
}

MatchResult ResultOf(const std::string& text) {
  // Anything other than "1-0" or "0-1", including "*" or an empty tag, is counted as a draw.
  return text == "1-0"   ? MatchResult::RED_WINS
         : text == "0-1" ? MatchResult::BLACK_WINS
                         : MatchResult::DRAW;
}

}  // namespace

class TestTournament : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void ARoundRobinStoppedAndContinuedIsTheCrosstableOfItsFile();
  void AFailingEngineLosesWithItsReasonInChinese();
  void TimesAreTakenAsTypedOrRefused();
  void TheSettingsAreKeptInConfigIni();
  void TheBoardFollowsARunningGameAndOpensAFinishedOne();
  void ClosingTheProgramEndsTheEngines();

 private:
  // Chooses `engines` (by name) for a round robin and sets the other controls.
  void Choose(const QStringList& engines, int rounds, int depth, int concurrency,
              const QString& pgn);
  QString Pgn(const char* name) const {
    return QDir::current().filePath(QString::fromLatin1(name));
  }
  QComboBox* Box(const char* name) const {
    return window_->findChild<QComboBox*>(QString::fromLatin1(name));
  }
  QSpinBox* Spin(const char* name) const {
    return window_->findChild<QSpinBox*>(QString::fromLatin1(name));
  }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
  // Not owned here: it is the app's window, found after ID_TOURNAMENT is triggered. It stays the
  // same object across tests, even after it is closed and shown again.
  CTournamentWindow* window_ = nullptr;
};

void TestTournament::initTestCase() {
  folder_ = EnterScratchFolder();
  EngineList list;
  list.Put(Tervalo("t1", ProtocolChoice::UCCI));
  list.Put(Tervalo("t2", ProtocolChoice::UCI));
  list.Put(Tervalo("t3", ProtocolChoice::UCCI));
  // Copies with usebook set to false, used only by the watched-game test, where each move has to
  // be searched.
  for (const char* name : {"quick1", "quick2"}) {
    EngineConfig quick = Tervalo(name, ProtocolChoice::UCCI);
    quick.values.insert(QStringLiteral("usebook"), QStringLiteral("false"));
    list.Put(quick);
  }
  // The engine that fails in AFailingEngineLosesWithItsReasonInChinese.
  list.Put(Fake("illegal"));
  QString error;
  // The list is written to its default path before StartProgram runs.
  QVERIFY(list.Save(EngineList::DefaultPath(), &error));
  // Any replace question is answered yes without showing anything, so no test waits on a dialog.
  CTournamentWindow::SetReplaceQuestion([](QWidget*, const QString&) { return true; });
  QVERIFY(StartProgram(app_));
  UseTestLimits();
  app_->Frame()->Action(ID_TOURNAMENT)->trigger();
  window_ = app_->TournamentWindow();
  QVERIFY(window_ != nullptr);
  QVERIFY(window_->isVisible());
  // Non-modal, so the tests can go on using the main frame and its board while the window is open.
  QVERIFY(!window_->isModal());
}

void TestTournament::init() {
  messages.clear();
}

void TestTournament::cleanupTestCase() {
  EndProgram(app_);
}

void TestTournament::Choose(const QStringList& engines, int rounds, int depth, int concurrency,
                            const QString& pgn) {
  auto* entrants = window_->findChild<QListWidget*>(QStringLiteral("entrants"));
  for (int row = 0; row < entrants->count(); ++row) {
    QListWidgetItem* item = entrants->item(row);
    // Every entrant not named is unchecked, so engines chosen by an earlier test do not leak into
    // this one.
    item->setCheckState(engines.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
  }
  Box("kind")->setCurrentIndex(0);   // 循环赛
  Box("limit")->setCurrentIndex(0);  // 固定深度
  Spin("rounds")->setValue(rounds);
  Spin("depth")->setValue(depth);
  Spin("concurrency")->setValue(concurrency);
  window_->findChild<QLineEdit*>(QStringLiteral("pgn"))->setText(pgn);
  const TournamentChoices chosen = window_->Choices();
  // Choices lists the checked engines in the entrants list's order, so engines must be given in
  // that order for this comparison to hold.
  QCOMPARE(chosen.engines, engines);
  QCOMPARE(chosen.concurrency, concurrency);
}

void TestTournament::ARoundRobinStoppedAndContinuedIsTheCrosstableOfItsFile() {
  const QString pgn = Pgn("round-robin.pgn");
  // Three engines, 2 rounds, depth 2, two games at a time.
  Choose(THREE, 2, 2, 2, pgn);
  window_->StartTournament();
  QVERIFY2(window_->Runner().Running(), qPrintable(messages.join(QLatin1Char('\n'))));
  // 3 engines make 3 pairings, each played with both colours, so 6 games a round; over 2 rounds
  // that is 12.
  QCOMPARE(window_->Runner().GamesScheduled(), 12);
  QTRY_VERIFY_WITH_TIMEOUT(window_->Runner().GamesPlayed() >= 1, TOURNAMENT_TIMEOUT_MS);
  window_->StopTournament();
  QVERIFY(!window_->Runner().Running());
  // Stopping must leave no engine process running.
  QCOMPARE(RunningChildren(), 0);
  const int played = window_->Runner().GamesPlayed();
  // Every game the runner counts as played is already in the file when it stops.
  QCOMPARE(int(ReadBack(pgn).size()), played);
  // Column 3 holds each game's result, or 进行中 while a game is still being played.
  for (int row = 0; row < window_->Games()->rowCount(); ++row)  // no game is under way
    QVERIFY(window_->Games()->item(row, 3)->text() != QStringLiteral("进行中"));

  window_->ContinueTournament();
  QVERIFY(window_->Runner().Running());
  // Continuing takes the games already in the file as played rather than replaying them.
  QCOMPARE(window_->Runner().GamesPlayed(), played);  // the file's games count
  QTRY_VERIFY_WITH_TIMEOUT(window_->Runner().Finished(), TOURNAMENT_TIMEOUT_MS);
  QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
  QCOMPARE(RunningChildren(), 0);

  // Every game once, read back without an error by both readers.
  const std::vector<FileGame> games = ReadBack(pgn);
  QCOMPARE(int(games.size()), 12);
  QCOMPARE(ReaderErrors(pgn), 0);
  std::map<int, int> rounds;
  const std::vector<std::string> names = {"t1", "t2", "t3"};
  Crosstable expected(names);
  const auto index = [&](const std::string& name) {
    return int(std::find(names.begin(), names.end(), name) - names.begin());
  };
  for (const FileGame& game : games) {
    ++rounds[game.round];
    QVERIFY(index(game.red) < 3 && index(game.black) < 3);
    expected.Add(index(game.red), index(game.black), ResultOf(game.result));
  }
  // The Round tag here numbers the games themselves, 1 to 12, each used exactly once.
  for (int round = 1; round <= 12; ++round) QCOMPARE(rounds[round], 1);

  // The crosstable shown is the one of the file's results, row by row and cell by cell.
  QTableWidget* table = window_->Crosstable();
  QCOMPARE(table->rowCount(), 3);
  // Rows follow the ranking, and so do the opponent columns from 8 on, so the diagonal cell is
  // skipped.
  const std::vector<int> ranking = expected.Ranking();
  for (int row = 0; row < 3; ++row) {
    const int engine = ranking[size_t(row)];
    const MatchScore total = expected.Total(engine);
    QCOMPARE(table->item(row, 1)->text(), QString::fromStdString(names[size_t(engine)]));
    QCOMPARE(table->item(row, 2)->text(), QString::number(total.games()));
    QCOMPARE(table->item(row, 3)->text().toDouble(), total.points());
    QCOMPARE(table->item(row, 4)->text(), QString::number(total.wins));
    QCOMPARE(table->item(row, 5)->text(), QString::number(total.draws));
    QCOMPARE(table->item(row, 6)->text(), QString::number(total.losses));
    QVERIFY(!table->item(row, 7)->text().isEmpty());  // the Elo
    for (int column = 0; column < 3; ++column) {
      const int opponent = ranking[size_t(column)];
      if (opponent == engine) continue;
      const MatchScore& score = expected.Against(engine, opponent);
      // Whole points are shown without decimals and half points with one, for example 2/4 or
      // 1.5/2.
      QCOMPARE(table->item(row, 8 + column)->text(),
               QStringLiteral("%1/%2")
                   .arg(score.points(), 0, 'f', score.points() == int(score.points()) ? 0 : 1)
                   .arg(score.games()));
    }
  }
  // Each game is listed with its result and a reason in Chinese.
  QCOMPARE(window_->Games()->rowCount(), 12);
  for (const FileGame& game : games) {
    // The games table lists game n in row n-1.
    const int row = game.round - 1;
    QCOMPARE(window_->Games()->item(row, 3)->text(), QString::fromStdString(game.result));
    QCOMPARE(window_->Games()->item(row, 5)->text(), QString::fromStdString(game.termination));
    QVERIFY(QString::fromStdString(game.termination)
                .contains(QRegularExpression(QStringLiteral("\\p{Han}"))));
  }
}

void TestTournament::AFailingEngineLosesWithItsReasonInChinese() {
  // One round between t1 and illegal gives two games, one with each colour.
  Choose({QStringLiteral("t1"), QStringLiteral("illegal")}, 1, 1, 1, Pgn("failing.pgn"));
  window_->StartTournament();
  QTRY_VERIFY_WITH_TIMEOUT(window_->Runner().Finished(), TOURNAMENT_TIMEOUT_MS);
  QCOMPARE(window_->Games()->rowCount(), 2);
  for (int row = 0; row < 2; ++row)
    QCOMPARE(window_->Games()->item(row, 5)->text(), QStringLiteral("illegal 走了非法着法 a0a5"));
  QCOMPARE(window_->Crosstable()->item(0, 1)->text(), QStringLiteral("t1"));
  // t1 wins both games, so it heads the table with 2 points.
  QCOMPARE(window_->Crosstable()->item(0, 3)->text(), QStringLiteral("2"));
  QCOMPARE(RunningChildren(), 0);
}

void TestTournament::TimesAreTakenAsTypedOrRefused() {
  Choose(THREE, 1, 2, 1, Pgn("times.pgn"));
  Box("limit")->setCurrentIndex(1);  // 时钟
  auto* time = window_->findChild<QLineEdit*>(QStringLiteral("time"));
  auto* increment = window_->findChild<QLineEdit*>(QStringLiteral("increment"));
  auto* check = window_->findChild<QLabel*>(QStringLiteral("check"));
  struct Case {
    const char* time;
    const char* increment;
    // The table brackets the limits: a time of 0.1 s is taken and 0.05 s refused, 36001 s of time
    // and 601 s of increment are refused, and only plain decimals are accepted. Values are rounded
    // to whole milliseconds, so 0.15 gives 150 and 0.001 gives 1.
    long long time_ms;  // -1: refused
    long long increment_ms;
  };
  const Case cases[] = {
      {"0.1", "0.1", 100, 100},  {"60", "0", 60000, 0},  {".5", "1.25", 500, 1250},
      {"0.15", "0.001", 150, 1}, {"0.0001", "0", -1, 0}, {"1e3", "0", -1, 0},
      {"-1", "0", -1, 0},        {"", "0", -1, 0},       {"60", "0.1s", -1, 0},
      {"36001", "0", -1, 0},     {"60", "601", -1, 0},   {"0.05", "0", -1, 0},
  };
  for (const Case& c : cases) {
    time->setText(QString::fromLatin1(c.time));
    increment->setText(QString::fromLatin1(c.increment));
    TournamentSettings settings;
    QString error;
    const bool taken = window_->Settings(&settings, &error);
    QCOMPARE(taken, c.time_ms >= 0);
    // As typed, the label says what is wrong; the settings never hold another time.
    QCOMPARE(check->text().isEmpty(), taken);
    if (taken) {
      QVERIFY(settings.limits.clock);
      QCOMPARE(settings.limits.time_ms, c.time_ms);
      QCOMPARE(settings.limits.increment_ms, c.increment_ms);
    } else {
      QCOMPARE(error, check->text());
      messages.clear();
      // A refused time also stops StartTournament, whose only message is the same text the label
      // shows.
      window_->StartTournament();
      QCOMPARE(messages, QStringList{error});
      QVERIFY(!window_->Runner().Running());
    }
  }
  // A gauntlet's engine plays first, the others after it in the list's order.
  time->setText(QStringLiteral("1"));
  Box("kind")->setCurrentIndex(1);  // 车轮战
  Box("gauntlet")->setCurrentText(QStringLiteral("t3"));
  TournamentSettings settings;
  QString error;
  QVERIFY2(window_->Settings(&settings, &error), qPrintable(error));
  QCOMPARE(settings.kind, TournamentKind::GAUNTLET);
  QCOMPARE(settings.engines.size(), size_t{3});
  // The second entry is t1, not t2, which shows the remaining engines keep the list's order after
  // the gauntlet engine.
  QCOMPARE(settings.engines[0].name, std::string("t3"));
  QCOMPARE(settings.engines[1].name, std::string("t1"));
}

void TestTournament::TheSettingsAreKeptInConfigIni() {
  Choose({QStringLiteral("t2"), QStringLiteral("t3")}, 3, 5, 2, Pgn("kept.pgn"));
  Box("limit")->setCurrentIndex(1);  // 时钟
  window_->findChild<QLineEdit*>(QStringLiteral("time"))->setText(QStringLiteral("0.5"));
  window_->findChild<QLineEdit*>(QStringLiteral("increment"))->setText(QStringLiteral("0.1"));
  const TournamentChoices shown = window_->Choices();
  window_->close();
  // A second window built from the same engines reads back what closing the first one stored. It
  // is destroyed when this test returns.
  CTournamentWindow again(app_->Engines());
  const TournamentChoices read = again.Choices();
  QCOMPARE(read.engines, shown.engines);
  QCOMPARE(read.kind, shown.kind);
  QCOMPARE(read.rounds, 3);
  QCOMPARE(read.limit, 1);
  QCOMPARE(read.depth, 5);
  QCOMPARE(read.time, QStringLiteral("0.5"));
  QCOMPARE(read.increment, QStringLiteral("0.1"));
  QCOMPARE(read.concurrency, 2);
  QCOMPARE(read.pgn, Pgn("kept.pgn"));
  // This shows the same window_ again, which the next test goes on using.
  app_->OnTournament();  // shown again, as it was
  QVERIFY(window_->isVisible());
}

void TestTournament::TheBoardFollowsARunningGameAndOpensAFinishedOne() {
  // Without the book each move is searched: a game lasts long enough to be watched.
  const QString pgn = Pgn("watched.pgn");
  Choose({QStringLiteral("quick1"), QStringLiteral("quick2")}, 1, 3, 1, pgn);
  window_->StartTournament();
  // Waits until the first game's row shows at least one move in column 4.
  QTRY_VERIFY_WITH_TIMEOUT(
      window_->Games()->rowCount() > 0 && window_->Games()->item(0, 4)->text().toInt() >= 1,
      TOURNAMENT_TIMEOUT_MS);
  QVERIFY(window_->ClickGame(1));
  // WatchedGame gives the number of the game being followed, and 0 when no game is followed.
  QCOMPARE(app_->WatchedGame(), 1);
  QVERIFY(!app_->View()->InputEnabled());  // read-only while it runs
  const int shown = game_record->MoveCount();
  QVERIFY(shown >= 1);
  QCOMPARE(QString::fromStdString(game_record->RedName()), QStringLiteral("quick1"));
  // The board follows its moves, the built-in engine's position with it.
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() >= shown + 2 || app_->WatchedGame() == 0,
                           TOURNAMENT_TIMEOUT_MS);
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  // At its end the whole game is opened.
  QTRY_VERIFY_WITH_TIMEOUT(app_->WatchedGame() == 0, TOURNAMENT_TIMEOUT_MS);
  QTRY_VERIFY_WITH_TIMEOUT(!ReadBack(pgn).empty(), TOURNAMENT_TIMEOUT_MS);
  // Once the game ends, the board holds every ply of the first game in the file.
  QCOMPARE(game_record->MoveCount(), ReadBack(pgn).front().plies);
  QVERIFY(!app_->GameChanged());  // the tournament's file keeps it

  // A finished game opens in the move list.
  QTRY_VERIFY_WITH_TIMEOUT(window_->Runner().Finished(), TOURNAMENT_TIMEOUT_MS);
  const std::vector<FileGame> games = ReadBack(pgn);
  QCOMPARE(int(games.size()), 2);
  // Picks round 2 by its tag rather than by its position in the file.
  const FileGame& second = games[0].round == 2 ? games[0] : games[1];
  QVERIFY(window_->ClickGame(2));
  // Clicking a finished game opens it but does not follow it.
  QCOMPARE(app_->WatchedGame(), 0);
  QCOMPARE(game_record->MoveCount(), second.plies);
  QCOMPARE(game_record->RedName(), second.red);
  QVERIFY(messages.isEmpty());
}

void TestTournament::ClosingTheProgramEndsTheEngines() {
  Choose(THREE, 2, 2, 2, Pgn("closed.pgn"));
  window_->StartTournament();
  // With two games at a time there are at least two engine processes running once a game has
  // started.
  QTRY_VERIFY_WITH_TIMEOUT(RunningChildren() >= 2, TOURNAMENT_TIMEOUT_MS);
  // Exiting with the tournament running has to end every child process.
  app_->ExitInstance();
  QCOMPARE(RunningChildren(), 0);
}

QTEST_MAIN(TestTournament)
#include "test_tournament.moc"
