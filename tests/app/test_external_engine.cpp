// The driver of other engines on the program's adapter (QProcess), with tervalo itself in both
// protocols and a misbehaving fake engine; the engine list's file; and the engine dialog's
// handshake.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <set>

#include "app/dialogs/engine_edit_dialog.h"
#include "app/dialogs/engine_manager_dialog.h"
#include "app/engine_list.h"
#include "app/qt_process_host.h"
#include "child_processes.h"
#include "driver_reports.h"
#include "engine/board/fen.h"
#include "engine/engine.h"
#include "engine_fault_cases.h"
#include "game/match/engine_driver.h"
#include "game/match/match_wording.h"
#include "test_engines.h"

namespace {

// Besides bounding every QTRY wait, it is also passed as the last argument of the Go and PonderHit
// calls that expect a real move, so those searches are never cut short by it.
constexpr int WAIT_MS = 20000;  // generous: only catches a hang

// An engine as the user adds it, before the list names it after its program.
EngineConfig Unnamed(EngineConfig config) {
  // Only the name is cleared; everything else is kept. TheEngineListSurvivesItsFile and
  // TheManagerWritesEveryChange then expect the list to name such a fake engine "fake_engine".
  config.name.clear();
  return config;
}

// These are far below WAIT_MS, so a mute, crashing or silent engine fails within about 1.5 s and
// the surrounding QTRY waits see the failure long before they would time out.
EngineTimeouts ShortTimeouts() {
  EngineTimeouts timeouts;
  timeouts.handshake_ms = 1500;
  timeouts.detect_ms = 500;
  timeouts.stop_ms = 500;
  timeouts.quit_ms = 500;
  return timeouts;
}

// What the driver reported, and its failure in the program's words.
struct Reports : DriverReports {
  // Gives an empty string when nothing failed, so QVERIFY2 still has a message to print. Otherwise
  // the fault's Chinese wording, which the tests match with startsWith or compare whole.
  QString Failure() const {
    return failure ? QString::fromStdString(failure_text(*failure, Wording::CHINESE)) : QString();
  }
};

// True when `move` moves a piece of `side` in the start position.
bool MovesPieceOf(const std::string& move, int side) {
  // Looks only at the start position. It reports which side owns the piece standing on the move's
  // from-square there. It does not check that the move is legal, and it gives false when the move
  // text does not parse or the square is empty.
  FenPosition position;
  parse_fen(START_FEN, &position);
  int from = 0, to = 0;
  return iccs_squares(move, &from, &to) && position.board[from] != 0 &&
         (position.board[from] > 0) == (side == SIDE_RED);
}

}  // namespace

// QtTest runs the private slots in declaration order. Each *_data slot supplies the rows for the
// slot of the same name, and each test builds its own drivers or dialogs.
class TestExternalEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();

  void TervaloGreetsAndPlaysInEachProtocol_data();
  void TervaloGreetsAndPlaysInEachProtocol();
  void AFailedHandshakeSaysWhy_data();
  void AFailedHandshakeSaysWhy();
  void EachFaultIsNamedAndTheProgramKilled();
  void TheUsersOptionValuesReachTheEngine();
  void PonderingEndsInAHitOrInANewSearch_data();
  void PonderingEndsInAHitOrInANewSearch();
  void AnEndlessSearchGivesWayWithoutItsMove_data();
  void AnEndlessSearchGivesWayWithoutItsMove();

  void TheEngineListSurvivesItsFile();
  void TheEngineListGivesEveryEngineItsOwnName();
  void TheEngineDialogShowsTheEnginesNameAndOptions();
  void TheEngineDialogShowsAFailure();
  void TheManagerWritesEveryChange();

 private:
  // Every EngineDriver in these tests is built on this one host. Each driver lives only for the
  // test or loop pass that creates it.
  QtProcessHost host_;
};

void TestExternalEngine::initTestCase() {
  // Runs once, before any test slot, so the engine library's tables are filled before the first
  // FEN is parsed or move is read.
  initialize_engine_tables();
}

void TestExternalEngine::TervaloGreetsAndPlaysInEachProtocol_data() {
  // Choices and protocols are stored as plain ints, so QFETCH needs no metatype registration for
  // the enums.
  QTest::addColumn<int>("choice");
  QTest::addColumn<int>("protocol");
  QTest::newRow("ucci") << int(ProtocolChoice::UCCI) << int(EngineProtocol::UCCI);
  QTest::newRow("uci") << int(ProtocolChoice::UCI) << int(EngineProtocol::UCI);
  // Tervalo takes the first greeting, UCCI's.
  QTest::newRow("detect") << int(ProtocolChoice::DETECT) << int(EngineProtocol::UCCI);
}

void TestExternalEngine::TervaloGreetsAndPlaysInEachProtocol() {
  QFETCH(int, choice);
  QFETCH(int, protocol);
  EngineDriver engine(host_);
  Reports reports;
  // The handlers are installed before Start, so `reports` counts everything from the handshake on.
  engine.SetHandlers(reports.handlers());
  // Without the book it searches, and reports its lines.
  EngineConfig config = Tervalo("tervalo", static_cast<ProtocolChoice>(choice));
  config.values.insert(QStringLiteral("usebook"), QStringLiteral("false"));
  config.values.insert(QStringLiteral("OwnBook"), QStringLiteral("false"));
  engine.Start(SetupOf(config), true);
  // Waiting for either outcome lets a failed start end the wait early. The next line then prints
  // the reason instead of timing out.
  QTRY_VERIFY_WITH_TIMEOUT(reports.ready > 0 || reports.failure, WAIT_MS);
  QVERIFY2(!reports.failure, qPrintable(reports.Failure()));
  // In the detect row this must be UCCI, the protocol whose greeting Tervalo answers first.
  QCOMPARE(int(engine.Protocol()), protocol);
  // A rfind at position 0 is a starts-with test; the engine's name may go on after "Tervalo".
  QVERIFY(engine.Name().rfind("Tervalo", 0) == 0);
  QVERIFY(!engine.Author().empty());
  QVERIFY(!engine.Options().empty());

  // Black's answer to the central cannon, searched to a small depth, is a legal move.
  MoveLimits limits;
  limits.depth = 3;
  // The position is the start FEN plus Red's h2e2, so Black is to move.
  engine.Go(START_FEN, {"h2e2"}, SIDE_BLACK, limits, SideClocks{}, WAIT_MS);
  QTRY_VERIFY_WITH_TIMEOUT(!reports.moves.empty() || reports.failure, WAIT_MS);
  QCOMPARE(int(reports.moves.front().kind), int(BestMove::Kind::MOVE));
  QVERIFY(MovesPieceOf(reports.moves.front().move, SIDE_BLACK));
  QVERIFY(!reports.infos.empty());
  QVERIFY(!reports.infos.back().pv.empty());
  // After its move the engine is idle again. Quit must then end the process, with no child left
  // behind.
  QVERIFY(engine.IsReady());
  engine.Quit();
  QTRY_VERIFY_WITH_TIMEOUT(reports.gone, WAIT_MS);
  QVERIFY(!engine.Running());
  QCOMPARE(RunningChildren(), 0);
}

void TestExternalEngine::AFailedHandshakeSaysWhy_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("reason");
  QTest::newRow("no program") << QStringLiteral("/nonexistent/engine") << QStringList()
                              << int(ProtocolChoice::UCCI) << QStringLiteral("无法启动");
  QTest::newRow("silent ucci") << QStringLiteral(FAKE_ENGINE_BINARY)
                               << QStringList{QStringLiteral("mute")} << int(ProtocolChoice::UCCI)
                               << QStringLiteral("没有应答 ucci");
  QTest::newRow("silent uci") << QStringLiteral(FAKE_ENGINE_BINARY)
                              << QStringList{QStringLiteral("mute")} << int(ProtocolChoice::UCI)
                              << QStringLiteral("没有应答 uci");
  QTest::newRow("neither") << QStringLiteral(FAKE_ENGINE_BINARY)
                           << QStringList{QStringLiteral("mute")} << int(ProtocolChoice::DETECT)
                           << QStringLiteral("既不应答 UCCI 也不应答 UCI");
  // A program that is no engine ends at once.
  QTest::newRow("ends") << QStringLiteral("/bin/true") << QStringList() << int(ProtocolChoice::UCCI)
                        << QStringLiteral("启动后即退出");
}

void TestExternalEngine::AFailedHandshakeSaysWhy() {
  QFETCH(QString, program);
  QFETCH(QStringList, arguments);
  QFETCH(int, choice);
  QFETCH(QString, reason);
  EngineDriver engine(host_, ShortTimeouts());
  Reports reports;
  engine.SetHandlers(reports.handlers());
  // The name is left empty because only the failure text is checked.
  engine.Start(
      SetupOf(TestEngine(QString(), program, arguments, static_cast<ProtocolChoice>(choice))));
  QTRY_VERIFY_WITH_TIMEOUT(reports.failure.has_value(), WAIT_MS);
  QVERIFY2(reports.Failure().startsWith(reason), qPrintable(reports.Failure()));
  // A failed handshake never counts as ready, and the process is gone afterwards.
  QCOMPARE(reports.ready, 0);
  QVERIFY(!engine.Running());
}

void TestExternalEngine::EachFaultIsNamedAndTheProgramKilled() {
  // Each case gets a fresh driver and fresh reports, so one case's failure cannot leak into the
  // next.
  for (const DriverFaultCase& c : DRIVER_FAULT_CASES) {
    EngineDriver engine(host_, ShortTimeouts());
    Reports reports;
    engine.SetHandlers(reports.handlers());
    engine.Start(SetupOf(Fake(c.mode)));
    // Some faults appear during the handshake. For those the failure is already set and no search
    // is started.
    QTRY_VERIFY_WITH_TIMEOUT(reports.ready > 0 || reports.failure, WAIT_MS);
    if (!reports.failure) {
      MoveLimits limits;
      limits.depth = 1;
      // Cases that fail on stop get the long limit and then an explicit Stop. The others get 1500
      // ms, so their fault shows during the search itself.
      engine.Go(START_FEN, {}, SIDE_RED, limits, SideClocks{}, c.stop ? WAIT_MS : 1500);
      if (c.stop) engine.Stop();
      QTRY_VERIFY_WITH_TIMEOUT(reports.failure.has_value(), WAIT_MS);
    }
    // Dereferencing is sound here: either the failure was set before the branch, or the QTRY wait
    // above required it.
    QVERIFY2(reports.failure->fault == c.fault, c.mode);
    QCOMPARE(reports.Failure(), QString::fromUtf8(c.chinese));
    QVERIFY2(reports.moves.empty(), c.mode);
    QVERIFY2(!engine.Running(), c.mode);
    // The driver must have ended the faulty program; a leftover process would fail this count.
    QCOMPARE(RunningChildren(), 0);
  }
}

void TestExternalEngine::TheUsersOptionValuesReachTheEngine() {
  // Tervalo answers the start position from its book at once, without a line of search; with
  // the book turned off it searches.
  for (const bool book : {true, false}) {
    EngineConfig config = Tervalo("tervalo", ProtocolChoice::UCCI);
    // On the first pass the user's values are left untouched, so the book stays on. On the second
    // pass usebook=false must reach the engine for search lines to appear.
    if (!book) config.values.insert(QStringLiteral("usebook"), QStringLiteral("false"));
    EngineDriver engine(host_);
    Reports reports;
    engine.SetHandlers(reports.handlers());
    engine.Start(SetupOf(config));
    QTRY_VERIFY_WITH_TIMEOUT(reports.ready > 0, WAIT_MS);
    MoveLimits limits;
    limits.depth = 2;
    engine.Go(START_FEN, {}, SIDE_RED, limits, SideClocks{}, WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(!reports.moves.empty(), WAIT_MS);
    // With the book on, no info lines are reported; with it off, at least one is.
    QCOMPARE(reports.infos.empty(), book);
  }
}

void TestExternalEngine::PonderingEndsInAHitOrInANewSearch_data() {
  QTest::addColumn<int>("choice");
  QTest::addColumn<bool>("hit");
  QTest::newRow("ucci hit") << int(ProtocolChoice::UCCI) << true;
  QTest::newRow("ucci miss") << int(ProtocolChoice::UCCI) << false;
  QTest::newRow("uci hit") << int(ProtocolChoice::UCI) << true;
  QTest::newRow("uci miss") << int(ProtocolChoice::UCI) << false;
}

void TestExternalEngine::PonderingEndsInAHitOrInANewSearch() {
  QFETCH(int, choice);
  QFETCH(bool, hit);
  EngineDriver engine(host_);
  Reports reports;
  engine.SetHandlers(reports.handlers());
  engine.Start(SetupOf(Tervalo("tervalo", static_cast<ProtocolChoice>(choice))));
  QTRY_VERIFY_WITH_TIMEOUT(reports.ready > 0, WAIT_MS);
  // Pondering is only tried because Tervalo advertises it during the handshake.
  QVERIFY(engine.CanPonder());
  MoveLimits limits;
  limits.depth = 3;
  // Red ponders on Black's expected reply; Black plays it, or another move.
  const std::vector<std::string> game{"h2e2", "h9g7", "h0g2"};
  const std::string expected = "i9h9";
  const std::string other = "b9c7";
  std::vector<std::string> pondered = game;
  // The ponder position ends with Black's expected reply i9h9. The miss case instead plays b9c7.
  pondered.push_back(expected);
  engine.Ponder(START_FEN, pondered, SIDE_RED, limits, SideClocks{});
  QVERIFY(engine.Pondering());
  // Gives a ponder search time to report a move it should not send. The check that follows would
  // then catch it.
  QTest::qWait(200);
  QVERIFY(reports.moves.empty());  // a ponder search does not move by itself
  if (hit) {
    // A hit turns the running ponder search into the real one. A miss starts a new Go, and the
    // driver must drop the ponder search's answer.
    engine.PonderHit(WAIT_MS);
  } else {
    std::vector<std::string> played = game;
    played.push_back(other);
    engine.Go(START_FEN, played, SIDE_RED, limits, SideClocks{}, WAIT_MS);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!reports.moves.empty(), WAIT_MS);
  // Waits a little longer so a second, late move would still be counted.
  QTest::qWait(100);
  QCOMPARE(reports.moves.size(), size_t{1});  // the stopped ponder search's move is dropped
  QVERIFY(!reports.failure);
  QCOMPARE(int(reports.moves.front().kind), int(BestMove::Kind::MOVE));
  // A move of Red's in the position it was asked about.
  QVERIFY(MovesPieceOf(reports.moves.front().move, SIDE_RED));
  QVERIFY(engine.IsReady());
}

void TestExternalEngine::AnEndlessSearchGivesWayWithoutItsMove_data() {
  QTest::addColumn<int>("choice");
  QTest::newRow("ucci") << int(ProtocolChoice::UCCI);
  QTest::newRow("uci") << int(ProtocolChoice::UCI);
}

void TestExternalEngine::AnEndlessSearchGivesWayWithoutItsMove() {
  QFETCH(int, choice);
  EngineDriver engine(host_);
  Reports reports;
  engine.SetHandlers(reports.handlers());
  engine.Start(SetupOf(Tervalo("tervalo", static_cast<ProtocolChoice>(choice))));
  QTRY_VERIFY_WITH_TIMEOUT(reports.ready > 0, WAIT_MS);
  // The option's own name is used in SetOption below, so the engine receives its own spelling
  // whichever protocol it speaks.
  const EngineOption* multi_pv = engine.FindOption("MULTIPV");
  QVERIFY(multi_pv != nullptr);
  QCOMPARE(int(multi_pv->type), int(EngineOption::Type::SPIN));
  QCOMPARE(multi_pv->max, 5LL);

  // Red's position in two lines, then Black's in three, while the first search runs.
  MoveLimits endless;
  endless.infinite = true;
  engine.SetOption(multi_pv->name, "2");
  // With an infinite search the last argument is 0. The second Go below is sent while this search
  // still runs.
  engine.Go(START_FEN, {}, SIDE_RED, endless, SideClocks{}, 0);
  QTRY_VERIFY_WITH_TIMEOUT(!reports.infos.empty(), WAIT_MS);
  engine.SetOption(multi_pv->name, "3");
  engine.Go(START_FEN, {"h2e2"}, SIDE_BLACK, endless, SideClocks{}, 0);
  QVERIFY(engine.Thinking());
  // Cleared after the second Go. Every report kept from here on must be from Black's search, so
  // any Red line still arriving from the first search would fail the loop below.
  reports.infos.clear();
  QTRY_VERIFY_WITH_TIMEOUT(reports.infos.size() >= 3, WAIT_MS);
  // Every report is of Black's search now (Black's pieces move first), ranked 1 to 3.
  std::set<int> ranks;
  for (const SearchInfo& line : reports.infos) {
    QVERIFY2(MovesPieceOf(line.pv.front(), SIDE_BLACK), line.pv.front().c_str());
    // The three ranks show that the second MultiPV value, 3, reached the engine before Black's
    // search.
    ranks.insert(line.multipv);
  }
  QCOMPARE(ranks, (std::set<int>{1, 2, 3}));

  // Abandoned: the move that answers stop is dropped, and the engine is idle again.
  engine.Abandon();
  QTRY_VERIFY_WITH_TIMEOUT(engine.IsReady(), WAIT_MS);
  QVERIFY(reports.moves.empty());
  QVERIFY(!reports.failure);
  engine.Quit();
  QTRY_VERIFY_WITH_TIMEOUT(!engine.Running(), WAIT_MS);
}

void TestExternalEngine::TheEngineListSurvivesItsFile() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("engines.ini"));
  EngineList list;
  EngineConfig first = Tervalo("tervalo", ProtocolChoice::UCI);
  // The name, arguments, folder and combo choices hold spaces, '=' and non-ASCII text, so the
  // file's format has to keep them apart when it is read back.
  first.name = QStringLiteral("天狼 = 2");
  first.author = QStringLiteral("某人");
  first.arguments = {QStringLiteral("a b"), QStringLiteral("c=d")};
  first.folder = QStringLiteral("/tmp/some folder");
  EngineOption spin;
  spin.name = "Hash Size";
  spin.type = EngineOption::Type::SPIN;
  spin.default_value = "16";
  spin.min = 1;
  spin.max = 1024;
  EngineOption combo;
  combo.name = "Style";
  combo.type = EngineOption::Type::COMBO;
  combo.default_value = "Normal";
  combo.choices = {"Solid", "Normal", "Very Risky"};
  first.options = {spin, combo};
  first.values.insert(QStringLiteral("Hash Size"), QStringLiteral("128"));
  first.values.insert(QStringLiteral("Style"), QStringLiteral("Very Risky"));
  list.Put(first);
  list.Put(Unnamed(Fake("illegal", ProtocolChoice::DETECT)));
  QString error;
  QVERIFY(list.Save(path, &error));

  EngineList read;
  QVERIFY(read.Load(path, &error));
  QCOMPARE(read.Engines().size(), 2);
  // Equality after a save and load means every field, options and values included, survived the
  // file.
  QVERIFY(read.Engines()[0] == list.Engines()[0]);
  QVERIFY(read.Engines()[1] == list.Engines()[1]);
  QCOMPARE(read.Engines()[1].name, QStringLiteral("fake_engine"));

  // A missing file is an empty list; one that cannot be read is an error, and unreadable lines
  // and entries without a program are passed over.
  QVERIFY(read.Load(folder.filePath(QStringLiteral("none.ini")), &error));
  QVERIFY(read.Engines().isEmpty());
  QVERIFY(!read.Load(folder.path(), &error));
  QVERIFY(!error.isEmpty());
  QFile broken(path);
  QVERIFY(broken.open(QIODevice::WriteOnly));
  // In this file the "junk" line and the entry without a program are passed over. The second entry
  // survives, with the unknown protocol "martian" read as DETECT and its malformed option dropped.
  broken.write(
      "junk\n[engine]\nname=no program\n[engine]\nprogram=/bin/x\nprotocol=martian\n"
      "option=dial\tx\nvalue=novalue\n");
  broken.close();
  QVERIFY(read.Load(path, &error));
  QCOMPARE(read.Engines().size(), 1);
  QCOMPARE(read.Engines()[0].protocol, ProtocolChoice::DETECT);
  QVERIFY(read.Engines()[0].options.empty());
  // A failed write leaves the old file.
  QVERIFY(!list.Save(folder.filePath(QStringLiteral("no/such/folder/engines.ini")), &error));
  QVERIFY(read.Load(path, &error));
  QCOMPARE(read.Engines().size(), 1);
}

void TestExternalEngine::TheEngineListGivesEveryEngineItsOwnName() {
  EngineList list;
  EngineConfig config = Tervalo("tervalo", ProtocolChoice::UCCI);
  config.name = QStringLiteral("Tervalo");
  list.Put(config);
  list.Put(config);
  // Passing index 0 replaces that entry. Since it would only clash with itself, it keeps
  // "Tervalo", while the second Put became "Tervalo (2)".
  list.Put(config, 0);  // replacing itself keeps its name
  QCOMPARE(list.Engines()[0].name, QStringLiteral("Tervalo"));
  QCOMPARE(list.Engines()[1].name, QStringLiteral("Tervalo (2)"));
  QCOMPARE(list.Find(QStringLiteral("Tervalo (2)")), &list.Engines()[1]);
  // Removing the first entry does not rename the second. It stays "Tervalo (2)", so a lookup of
  // plain "Tervalo" finds nothing.
  list.Remove(0);
  QCOMPARE(list.Engines().size(), 1);
  QVERIFY(list.Find(QStringLiteral("Tervalo")) == nullptr);
}

void TestExternalEngine::TheEngineDialogShowsTheEnginesNameAndOptions() {
  CEngineEditDlg dialog(EngineConfig{});
  dialog.findChild<QLineEdit*>(QStringLiteral("program"))->setText(QStringLiteral(TERVALO_BINARY));
  dialog.findChild<QComboBox*>(QStringLiteral("protocol"))->setCurrentIndex(2);  // UCI
  // The handshake runs asynchronously; Testing() stays true until it ends.
  dialog.TestEngine();
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), WAIT_MS);
  QVERIFY2(dialog.StatusLine()->text().contains(QStringLiteral("Tervalo")),
           qPrintable(dialog.StatusLine()->text()));
  auto* options = dialog.findChild<QTableWidget*>(QStringLiteral("options"));
  QVERIFY(options->rowCount() >= 3);
  // Unchecking OwnBook is kept as a value; the options left at their defaults are not.
  for (int row = 0; row < options->rowCount(); ++row) {
    if (options->item(row, 0)->text() == QLatin1String("OwnBook"))
      options->item(row, 2)->setCheckState(Qt::Unchecked);
  }
  const EngineConfig config = dialog.Config();
  QVERIFY(config.name.startsWith(QStringLiteral("Tervalo")));
  QCOMPARE(config.protocol, ProtocolChoice::UCI);
  QCOMPARE(config.values.size(), 1);
  QCOMPARE(config.values.value(QStringLiteral("OwnBook")), QStringLiteral("false"));
}

void TestExternalEngine::TheEngineDialogShowsAFailure() {
  CEngineEditDlg dialog(EngineConfig{});
  dialog.findChild<QLineEdit*>(QStringLiteral("program"))->setText(QStringLiteral("/bin/true"));
  dialog.accept();  // OK greets the program first, and stays open when it fails
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.Testing(), WAIT_MS);
  QVERIFY(dialog.StatusLine()->text().startsWith(QStringLiteral("引擎连接失败")));
  // The failed greeting kept accept from closing the dialog, so its result is still the default
  // Rejected.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestExternalEngine::TheManagerWritesEveryChange() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("engines.ini"));
  EngineList list;
  // The manager edits `list` and rewrites the file at `path` after each change. The loads below
  // read that file, not the list.
  CEngineManagerDlg manager(list, path);
  // An index of -1 appends. An index of 0 later replaces the first entry under its new name.
  manager.PutEngine(Unnamed(Tervalo("tervalo", ProtocolChoice::UCCI)), -1);
  manager.PutEngine(Unnamed(Fake("crash")), -1);
  EngineConfig renamed = list.Engines()[0];
  renamed.name = QStringLiteral("本机引擎");
  manager.PutEngine(renamed, 0);
  QCOMPARE(manager.List()->count(), 2);
  QVERIFY(manager.List()->item(0)->text().startsWith(QStringLiteral("本机引擎")));
  EngineList read;
  QString error;
  QVERIFY(read.Load(path, &error));
  QCOMPARE(read.Engines().size(), 2);
  QCOMPARE(read.Engines()[0].name, QStringLiteral("本机引擎"));
  manager.RemoveEngine(0);
  QVERIFY(read.Load(path, &error));
  QCOMPARE(read.Engines().size(), 1);
  // After the first entry is removed, only the fake engine remains, still under the name taken
  // from its program.
  QCOMPARE(read.Engines()[0].name, QStringLiteral("fake_engine"));
}

QTEST_MAIN(TestExternalEngine)
#include "test_external_engine.moc"
