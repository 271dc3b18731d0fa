// 分析模式 with an engine of 引擎管理: tervalo in both protocols shows its three best lines and
// follows the board without a line of the old position; two engines analyse side by side, each
// in its column and with its arrows; an engine without MultiPV shows one line and says so; an
// engine that fails ends analysis with the reason and leaves the game as it was, or leaves it to
// the engine beside it; and no engine process outlives analysis.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <map>
#include <set>

#include "app/analysis_mode.h"
#include "app/analysis_settings.h"
#include "app/command_ids.h"
#include "app/dialogs/analysis_set_dialog.h"
#include "app/engine_list.h"
#include "app/engine_text.h"
#include "app/info_panel.h"
#include "app_fixture.h"
#include "child_processes.h"
#include "test_engines.h"

using namespace app_fixture;

namespace {

// A fault is noticed within these.
constexpr int ANSWER_MS = 1500;
constexpr int LINES = 3;
const QString SINGLE_LINE_NOTE = QStringLiteral("该引擎只提供一条分析线");

// The analysis lines of the engine page (a note is no line).
QStringList PageLines(const QString& page) {
  QStringList lines;
  for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.contains(QStringLiteral(". 深度"))) lines.append(line);
  return lines;
}

// The first move of an analysis line, "K. 深度 D  分数 S  " and then the moves.
QString FirstMove(const QString& line) {
  return line.mid(line.indexOf(QStringLiteral("分数")) + 2)
      .split(QLatin1Char(' '), Qt::SkipEmptyParts)
      .value(1);
}

// How many different first moves the page's lines begin with. While an iteration's lines come
// in, a line of the new depth may stand beside one of the last depth with the same move.
int DistinctFirstMoves(const QString& page) {
  std::set<QString> moves;
  for (const QString& line : PageLines(page)) moves.insert(FirstMove(line));
  return int(moves.size());
}

// The brief texts of every legal move of `side` in the engine's game position.
std::set<QString> LegalMoveTexts(int side) {
  Position pos = PlayEngine().position();
  Move moves[MAX_MOVES];
  const int count = legal_moves(&pos, side, moves);
  std::set<QString> texts;
  for (int i = 0; i < count; ++i) texts.insert(BriefText(moves[i], side).trimmed());
  return texts;
}

// The first of the page's lines that does not begin with a legal move of `side` in the engine's
// game position; empty when every line does.
QString IllegalLine(const QString& page, int side) {
  const std::set<QString> legal = LegalMoveTexts(side);
  for (const QString& line : PageLines(page))
    if (legal.count(FirstMove(line)) == 0) return line;
  return QString();
}

}  // namespace

class TestExternalAnalysis : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void TervaloShowsThreeLinesAndFollowsTheBoard_data();
  void TervaloShowsThreeLinesAndFollowsTheBoard();
  void TwoEnginesAnalyseSideBySide_data();
  void TwoEnginesAnalyseSideBySide();
  void WhenOneOfTwoEnginesFailsTheOtherGoesOn_data();
  void WhenOneOfTwoEnginesFailsTheOtherGoesOn();
  void AnEngineWithoutMultiPvShowsOneLineAndSaysSo();
  void ARemovedEngineLeavesAnalysisToTervalo();
  void TheSettingsDialogOffersTheEngines();
  void AFailingEngineEndsAnalysisAndTheGameStays_data();
  void AFailingEngineEndsAnalysisAndTheGameStays();

 private:
  QString EnginePage() { return app_->Frame()->InfoPanel()->EnginePage()->toPlainText(); }
  QTextEdit* SecondPage() { return app_->Frame()->InfoPanel()->SecondEnginePage(); }
  void StartAnalysis(const QString& engine, int lines);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestExternalAnalysis::initTestCase() {
  folder_ = EnterScratchFolder();
  EngineList list;
  // Without their books they search from the first move on, and have lines to show.
  EngineConfig ucci = Tervalo("ucci", ProtocolChoice::UCCI);
  ucci.values.insert(QStringLiteral("usebook"), QStringLiteral("false"));
  list.Put(ucci);
  EngineConfig uci = TestEngine(QStringLiteral("uci"), QStringLiteral(TERVALO_BINARY),
                                {QStringLiteral("uci")}, ProtocolChoice::UCI);
  uci.values.insert(QStringLiteral("OwnBook"), QStringLiteral("false"));
  list.Put(uci);
  for (const char* mode : {"oneline", "crash", "silent", "flood", "mute"}) list.Put(Fake(mode));
  list.Put(TestEngine(QStringLiteral("missing"), QStringLiteral("/nonexistent/engine"), {},
                      ProtocolChoice::UCCI));
  QString error;
  QVERIFY(list.Save(EngineList::DefaultPath(), &error));
  QVERIFY(StartProgram(app_));
  EngineTimeouts timeouts;
  timeouts.handshake_ms = ANSWER_MS;
  timeouts.detect_ms = ANSWER_MS / 2;
  timeouts.stop_ms = ANSWER_MS;
  timeouts.quit_ms = ANSWER_MS;
  app_->SetExternalTimeouts(timeouts, ANSWER_MS);
}

void TestExternalAnalysis::cleanupTestCase() {
  // Closing the program while two other engines analyse leaves no process behind.
  analysis_settings.second_engine = QStringLiteral("ucci");
  StartAnalysis(QStringLiteral("uci"), LINES);
  QTRY_VERIFY_WITH_TIMEOUT(!PageLines(EnginePage()).isEmpty(), MOVE_TIMEOUT_MS);
  QCOMPARE(RunningChildren(), 2);
  app_->ExitInstance();
  QCOMPARE(RunningChildren(), 0);
  app_.reset();
}

void TestExternalAnalysis::init() {
  UseTestLimits();
  analysis_settings = AnalysisSettings{};
  app_->OnNewGame();
  messages.clear();
}

void TestExternalAnalysis::cleanup() {
  if (app_->Analysis()->On()) app_->OnAnalysisMode();
  app_->OnNewGame();
  QTRY_COMPARE_WITH_TIMEOUT(RunningChildren(), 0, MOVE_TIMEOUT_MS);
}

void TestExternalAnalysis::StartAnalysis(const QString& engine, int lines) {
  analysis_settings.engine = engine;
  analysis_settings.lines = lines;
  app_->OnAnalysisMode();
  QVERIFY(app_->Analysis()->On());
  QVERIFY(app_->Frame()->Action(ID_ANALYSIS_MODE)->isChecked());
  QCOMPARE(app_->Analysis()->EngineName(), engine);
}

void TestExternalAnalysis::TervaloShowsThreeLinesAndFollowsTheBoard_data() {
  QTest::addColumn<QString>("engine");
  QTest::newRow("ucci") << QStringLiteral("ucci");
  QTest::newRow("uci") << QStringLiteral("uci");
}

void TestExternalAnalysis::TervaloShowsThreeLinesAndFollowsTheBoard() {
  QFETCH(QString, engine);
  StartAnalysis(engine, LINES);
  AnalysisMode* analysis = app_->Analysis();
  QVERIFY(analysis->Searching());
  QVERIFY(!app_->ThinkThreadExists());  // the built-in engine does not search
  // Three different lines.
  QTRY_COMPARE_WITH_TIMEOUT(DistinctFirstMoves(EnginePage()), LINES, MOVE_TIMEOUT_MS);
  QVERIFY2(IllegalLine(EnginePage(), SIDE_RED).isEmpty(), qPrintable(EnginePage()));
  QCOMPARE(RunningChildren(), 1);

  // Every page shown once Black is to move holds Black's lines only.
  QStringList black_pages;
  QTextEdit* page = app_->Frame()->InfoPanel()->EnginePage();
  const QMetaObject::Connection watch = connect(page, &QTextEdit::textChanged, this, [&] {
    if (game_record->SideToMove() == SIDE_BLACK) black_pages.append(page->toPlainText());
  });
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));
  QTRY_COMPARE(analysis->Side(), SIDE_BLACK);
  QVERIFY(analysis->Searching());
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(EnginePage()).size(), LINES, MOVE_TIMEOUT_MS);
  disconnect(watch);
  QVERIFY(!black_pages.isEmpty());
  for (const QString& text : black_pages)
    QVERIFY2(IllegalLine(text, SIDE_BLACK).isEmpty(), qPrintable(text));
  QCOMPARE(RunningChildren(), 1);  // the same engine goes on

  // Switching off ends the engine.
  app_->OnAnalysisMode();
  QVERIFY(!analysis->On());
  QVERIFY(!analysis->Searching());
  QVERIFY(PageLines(EnginePage()).isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(RunningChildren(), 0, MOVE_TIMEOUT_MS);
  QVERIFY(messages.isEmpty());
}

void TestExternalAnalysis::TwoEnginesAnalyseSideBySide_data() {
  QTest::addColumn<QString>("engine");  // empty for Tervalo
  QTest::addColumn<QString>("second");
  QTest::addColumn<int>("processes");
  QTest::newRow("Tervalo and another") << QString() << QStringLiteral("uci") << 1;
  QTest::newRow("two others") << QStringLiteral("ucci") << QStringLiteral("uci") << 2;
}

void TestExternalAnalysis::TwoEnginesAnalyseSideBySide() {
  QFETCH(QString, engine);
  QFETCH(QString, second);
  QFETCH(int, processes);
  analysis_settings.engine = engine;
  analysis_settings.second_engine = second;
  analysis_settings.lines = LINES;
  app_->OnAnalysisMode();
  AnalysisMode* analysis = app_->Analysis();
  const QString first = engine.isEmpty() ? QStringLiteral("Tervalo") : engine;
  QCOMPARE(analysis->EngineNames(), QStringList({first, second}));
  QVERIFY(!app_->ThinkThreadExists());
  // Each column under its engine's name, with three different lines of Red's.
  QVERIFY(SecondPage()->isVisibleTo(app_->Frame()->InfoPanel()));
  QTRY_COMPARE_WITH_TIMEOUT(DistinctFirstMoves(EnginePage()), LINES, MOVE_TIMEOUT_MS);
  QTRY_COMPARE_WITH_TIMEOUT(DistinctFirstMoves(SecondPage()->toPlainText()), LINES,
                            MOVE_TIMEOUT_MS);
  QVERIFY(EnginePage().startsWith(QStringLiteral("【%1】").arg(first)));
  QVERIFY(SecondPage()->toPlainText().startsWith(QStringLiteral("【%1】").arg(second)));
  const QString both = EnginePage() + '\n' + SecondPage()->toPlainText();
  QVERIFY2(IllegalLine(both, SIDE_RED).isEmpty(), qPrintable(both));
  // Each engine's arrows in a colour of its own, their tips naming it.
  std::map<QRgb, QString> owners;
  for (const EngineArrow& arrow : analysis->Arrows()) {
    const QString owner = arrow.tip.section(QStringLiteral("："), 0, 0);
    QVERIFY2(owner == first || owner == second, qPrintable(arrow.tip));
    QVERIFY(owners.emplace(arrow.colour.rgba(), owner).first->second == owner);
  }
  QCOMPARE(int(owners.size()), 2);
  QCOMPARE(RunningChildren(), processes);

  // Both follow the board.
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));
  QTRY_COMPARE(analysis->Side(), SIDE_BLACK);
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(EnginePage()).size(), LINES, MOVE_TIMEOUT_MS);
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(SecondPage()->toPlainText()).size(), LINES, MOVE_TIMEOUT_MS);
  const QString both_black = EnginePage() + '\n' + SecondPage()->toPlainText();
  QVERIFY2(IllegalLine(both_black, SIDE_BLACK).isEmpty(), qPrintable(both_black));
  QCOMPARE(RunningChildren(), processes);  // the same engines go on

  // Switching off ends both, and the second column goes.
  app_->OnAnalysisMode();
  QVERIFY(!analysis->Searching());
  QVERIFY(PageLines(EnginePage()).isEmpty());
  QVERIFY(!SecondPage()->isVisibleTo(app_->Frame()->InfoPanel()));
  QVERIFY(analysis->Arrows().empty());
  QTRY_COMPARE_WITH_TIMEOUT(RunningChildren(), 0, MOVE_TIMEOUT_MS);
  QVERIFY(messages.isEmpty());
}

void TestExternalAnalysis::WhenOneOfTwoEnginesFailsTheOtherGoesOn_data() {
  QTest::addColumn<QString>("engine");  // empty for Tervalo
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("failing");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("survivor");
  QTest::addColumn<int>("processes");
  QTest::newRow("the second crashes")
      << QString() << QStringLiteral("crash") << QStringLiteral("crash")
      << QStringLiteral("程序意外退出") << QStringLiteral("Tervalo") << 0;
  QTest::newRow("the first crashes")
      << QStringLiteral("crash") << QStringLiteral("uci") << QStringLiteral("crash")
      << QStringLiteral("程序意外退出") << QStringLiteral("uci") << 1;
  QTest::newRow("the second does not start")
      << QStringLiteral("ucci") << QStringLiteral("missing") << QStringLiteral("missing")
      << QStringLiteral("无法启动") << QStringLiteral("ucci") << 1;
}

void TestExternalAnalysis::WhenOneOfTwoEnginesFailsTheOtherGoesOn() {
  QFETCH(QString, engine);
  QFETCH(QString, second);
  QFETCH(QString, failing);
  QFETCH(QString, reason);
  QFETCH(QString, survivor);
  QFETCH(int, processes);
  analysis_settings.engine = engine;
  analysis_settings.second_engine = second;
  analysis_settings.lines = LINES;
  app_->OnAnalysisMode();
  QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, MOVE_TIMEOUT_MS);
  QVERIFY2(messages[0].contains(failing) && messages[0].contains(reason), qPrintable(messages[0]));
  AnalysisMode* analysis = app_->Analysis();
  QVERIFY(analysis->On());
  QCOMPARE(analysis->EngineNames(), QStringList{survivor});
  QVERIFY(!SecondPage()->isVisibleTo(app_->Frame()->InfoPanel()));
  // The other engine's lines go on in the one column, without a name over them.
  QTRY_COMPARE_WITH_TIMEOUT(DistinctFirstMoves(EnginePage()), LINES, MOVE_TIMEOUT_MS);
  QVERIFY(!EnginePage().startsWith(QStringLiteral("【")));
  QTRY_COMPARE_WITH_TIMEOUT(RunningChildren(), processes, MOVE_TIMEOUT_MS);
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(EnginePage()).size(), LINES, MOVE_TIMEOUT_MS);
  QCOMPARE(messages.size(), 1);
}

void TestExternalAnalysis::AnEngineWithoutMultiPvShowsOneLineAndSaysSo() {
  StartAnalysis(QStringLiteral("oneline"), LINES);
  QTRY_VERIFY_WITH_TIMEOUT(EnginePage().contains(QStringLiteral("1. 深度")), MOVE_TIMEOUT_MS);
  QTest::qWait(100);  // time for more lines, were any to come
  const QStringList lines = PageLines(EnginePage());
  QCOMPARE(lines.size(), 1);
  // The line ends before the engine's illegal third move.
  QCOMPARE(lines[0], QStringLiteral("1. 深度  1  分数    +12  炮二平五 马８进７ "));
  QCOMPARE(EnginePage().count(SINGLE_LINE_NOTE), 1);

  // 新棋局 ends analysis and the engine with it.
  app_->OnNewGame();
  QVERIFY(!app_->Analysis()->On());
  QVERIFY(!EnginePage().contains(SINGLE_LINE_NOTE));
  QTRY_COMPARE_WITH_TIMEOUT(RunningChildren(), 0, MOVE_TIMEOUT_MS);
}

void TestExternalAnalysis::ARemovedEngineLeavesAnalysisToTervalo() {
  analysis_settings.engine = QStringLiteral("gone");
  analysis_settings.lines = LINES;
  app_->OnAnalysisMode();
  QCOMPARE(app_->Analysis()->EngineName(), QStringLiteral("Tervalo"));
  QVERIFY(EnginePage().startsWith(QStringLiteral("引擎 gone 已不在引擎列表中")));
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(EnginePage()).size(), LINES, MOVE_TIMEOUT_MS);
  QCOMPARE(RunningChildren(), 0);

  // A 对比引擎 no longer in the list is named in the note; Tervalo analyses alone.
  app_->OnAnalysisMode();
  analysis_settings.engine.clear();
  analysis_settings.second_engine = QStringLiteral("gone too");
  app_->OnAnalysisMode();
  QCOMPARE(app_->Analysis()->EngineNames(), QStringList{QStringLiteral("Tervalo")});
  QVERIFY(EnginePage().startsWith(QStringLiteral("对比引擎 gone too 已不在引擎列表中")));
  QTRY_COMPARE_WITH_TIMEOUT(PageLines(EnginePage()).size(), LINES, MOVE_TIMEOUT_MS);
  QCOMPARE(RunningChildren(), 0);
}

void TestExternalAnalysis::TheSettingsDialogOffersTheEngines() {
  const QStringList names{QStringLiteral("ucci"), QStringLiteral("uci")};
  AnalysisSettings settings;
  settings.engine = QStringLiteral("uci");
  CAnalysisSetDlg dialog(settings, names);
  QComboBox* engine = dialog.Engine();
  QCOMPARE(engine->count(), 3);  // Tervalo first
  QCOMPARE(engine->currentText(), QStringLiteral("uci"));
  engine->setCurrentIndex(0);
  QComboBox* second = dialog.SecondEngine();
  QCOMPARE(second->count(), 3);  // none first
  QCOMPARE(second->currentIndex(), 0);
  second->setCurrentIndex(second->findText(QStringLiteral("ucci")));
  dialog.accept();
  QVERIFY(settings.engine.isEmpty());
  QCOMPARE(settings.second_engine, QStringLiteral("ucci"));
  // A name no longer in the list is offered as Tervalo, which analyses for it.
  settings.engine = QStringLiteral("gone");
  CAnalysisSetDlg again(settings, names);
  QCOMPARE(again.Engine()->currentIndex(), 0);
}

void TestExternalAnalysis::AFailingEngineEndsAnalysisAndTheGameStays_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<bool>("move_on");  // the fault shows when the board changes
  QTest::addColumn<QString>("reason");
  QTest::newRow("crash") << QStringLiteral("crash") << false << QStringLiteral("程序意外退出");
  QTest::newRow("no answer to stop")
      << QStringLiteral("silent") << true << QStringLiteral("收到 stop 后未出着");
  QTest::newRow("flood") << QStringLiteral("flood") << false << QStringLiteral("输出信息过多");
  QTest::newRow("no greeting") << QStringLiteral("mute") << false
                               << QStringLiteral("没有应答 ucci");
  QTest::newRow("no program") << QStringLiteral("missing") << false << QStringLiteral("无法启动");
}

void TestExternalAnalysis::AFailingEngineEndsAnalysisAndTheGameStays() {
  QFETCH(QString, engine);
  QFETCH(bool, move_on);
  QFETCH(QString, reason);
  analysis_settings.engine = engine;
  analysis_settings.lines = LINES;
  app_->OnAnalysisMode();  // a program that does not start ends it at once
  if (move_on) {
    QTest::qWait(ANSWER_MS / 3);  // the engine has greeted and searches
    QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));
  }
  const int moves = game_record->MoveCount();
  const TreeNode* shown = game_record->Current();
  QTRY_VERIFY_WITH_TIMEOUT(!app_->Analysis()->On(), MOVE_TIMEOUT_MS);
  QCOMPARE(messages.size(), 1);
  QVERIFY2(messages[0].contains(engine) && messages[0].contains(reason), qPrintable(messages[0]));
  QVERIFY(!app_->Analysis()->Searching());
  QVERIFY(!app_->Frame()->Action(ID_ANALYSIS_MODE)->isChecked());
  QVERIFY(app_->Frame()->Action(ID_ANALYSIS_MODE)->isEnabled());
  QCOMPARE(RunningChildren(), 0);
  // The game is as it was, and goes on.
  QCOMPARE(game_record->MoveCount(), moves);
  QCOMPARE(game_record->Current(), shown);
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  QVERIFY(PlayByClicks(*app_, LegalMove(game_record->SideToMove())));
}

QTEST_MAIN(TestExternalAnalysis)
#include "test_external_analysis.moc"
