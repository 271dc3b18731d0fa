// The 分析 menu: analysis follows the position shown and gives way to the game commands without
// leaving a thread behind; the game review scores every move, marks a dropped rook, plots one
// point per move that a click shows, saves its scores with the game and survives a cancel.

#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QProgressDialog>
#include <QPushButton>
#include <QScatterSeries>
#include <QTextEdit>
#include <cstring>

#include "app/analysis_mode.h"
#include "app/analysis_settings.h"
#include "app/command_ids.h"
#include "app/game_review.h"
#include "app/info_panel.h"
#include "app/ini_file.h"
#include "app/move_list_view.h"
#include "app/score_chart.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "game/move_symbols.h"
#include "game/review_note.h"

using namespace app_fixture;

namespace {

const QString CCPD_GAME = QStringLiteral(HANBOREL_TESTDATA "/ccpd/games/game0001.pgn");
const QString ROOK_BLUNDER = QStringLiteral(HANBOREL_TESTDATA "/review/rook_blunder.pgn");
constexpr int REVIEW_DEPTH = 3;
constexpr int REVIEW_TIMEOUT_MS = 120000;

std::vector<const TreeNode*> MainLine() {
  std::vector<const TreeNode*> moves;
  for (const TreeNode* node = game_record->Tree().root()->main_child(); node != nullptr;
       node = node->main_child()) {
    moves.push_back(node);
  }
  return moves;
}

}  // namespace

class TestAnalysis : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void AnalysisFollowsTheShownPositionAndGivesWayToGameCommands();
  void TheSettingsAreKeptInConfigIni();
  void TheLinesFirstMovesAreArrowsOnTheBoard();
  void ReviewScoresEveryMoveAndTheChartShowsThem();
  void ADroppedRookIsMarkedABlunderWithTheBetterMove();
  void OlderReviewNotesStillShow();
  void CancellingKeepsTheGameAndTheEarlierScores();

 private:
  bool Review(const QString& path, int depth);
  QString EnginePage() { return app_->Frame()->InfoPanel()->EnginePage()->toPlainText(); }
  bool Play(GuiMove move);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestAnalysis::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
}

void TestAnalysis::cleanupTestCase() {
  EndProgram(app_);
}

void TestAnalysis::init() {
  UseTestLimits();
  analysis_settings = AnalysisSettings{};
  app_->OnNewGame();
  messages.clear();
}

void TestAnalysis::cleanup() {
  if (app_->Review()->Running()) app_->Review()->Cancel();
  if (app_->Analysis()->On()) app_->OnAnalysisMode();
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
}

bool TestAnalysis::Play(GuiMove move) {
  const TreeNode* before = game_record->Current();
  CHanborelView* view = app_->View();
  view->ClickAt(view->SquareCentre(move.from));
  view->ClickAt(view->SquareCentre(move.to));
  return QTest::qWaitFor([&] { return game_record->Current()->parent == before; }, MOVE_TIMEOUT_MS);
}

bool TestAnalysis::Review(const QString& path, int depth) {
  if (!app_->OpenGameFile(path)) return false;
  analysis_settings.review_depth = depth;
  if (!app_->ReviewGame()) return false;
  return QTest::qWaitFor([&] { return !app_->Review()->Running(); }, REVIEW_TIMEOUT_MS);
}

void TestAnalysis::AnalysisFollowsTheShownPositionAndGivesWayToGameCommands() {
  analysis_settings.lines = 3;
  const SearchLimits game_limits = PlayEngine().settings().search_limits;
  app_->OnAnalysisMode();
  AnalysisMode* analysis = app_->Analysis();
  QVERIFY(analysis->On());
  QVERIFY(app_->Frame()->Action(ID_ANALYSIS_MODE)->isChecked());
  QVERIFY(analysis->Searching());
  QCOMPARE(analysis->Side(), SIDE_RED);
  QTRY_VERIFY_WITH_TIMEOUT(EnginePage().contains(QStringLiteral("3. 深度")), MOVE_TIMEOUT_MS);
  QVERIFY(!app_->ThinkThreadExists());

  // A move on the board: the search starts again for Black.
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QTRY_COMPARE(analysis->Side(), SIDE_BLACK);
  QVERIFY(analysis->Searching());
  QTRY_VERIFY_WITH_TIMEOUT(EnginePage().startsWith(QStringLiteral("1. 深度")), MOVE_TIMEOUT_MS);

  // Back in the move list: Red's position again.
  app_->OnHistoryPrevious();
  QTRY_COMPARE(analysis->Side(), SIDE_RED);
  QVERIFY(analysis->Searching());

  // A game command ends it at once, the game's own limits back, nothing left running.
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(!analysis->On());
  QVERIFY(!analysis->Searching());
  QVERIFY(!app_->Frame()->Action(ID_ANALYSIS_MODE)->isChecked());
  QVERIFY(!app_->Frame()->Action(ID_ANALYSIS_MODE)->isEnabled());
  QCOMPARE(PlayEngine().settings().search_limits.depth, game_limits.depth);
  QCOMPARE(PlayEngine().settings().use_book, 1);
  app_->OnComputerSide(SIDE_BLACK);

  // So do a new game and switching it off.
  for (void (CHanborelApp::*command)() :
       {&CHanborelApp::OnNewGame, &CHanborelApp::OnAnalysisMode}) {
    app_->OnAnalysisMode();
    QVERIFY(analysis->Searching());
    (app_.get()->*command)();
    QVERIFY(!analysis->On());
    QVERIFY(!analysis->Searching());
  }
  QVERIFY(!EnginePage().contains(QStringLiteral("深度")));
}

void TestAnalysis::TheSettingsAreKeptInConfigIni() {
  analysis_settings = AnalysisSettings{
      4, 6, 2, 80, 250, QStringLiteral("象棋 引擎"), false, QStringLiteral("对比")};
  SaveSettings();
  analysis_settings = AnalysisSettings{};
  LoadSettings();
  QCOMPARE(analysis_settings.lines, 4);
  QCOMPARE(analysis_settings.review_depth, 6);
  QCOMPARE(analysis_settings.review_seconds, 2);
  QCOMPARE(analysis_settings.mistake, 80);
  QCOMPARE(analysis_settings.blunder, 250);
  QCOMPARE(analysis_settings.engine, QStringLiteral("象棋 引擎"));
  QVERIFY(!analysis_settings.arrows);
  QCOMPARE(analysis_settings.second_engine, QStringLiteral("对比"));
  // A config.ini of an earlier version has no ARROWS: they are on.
  analysis_settings.arrows = false;
  ReadAnalysisSettings(IniFile{});
  QVERIFY(analysis_settings.arrows);
}

void TestAnalysis::TheLinesFirstMovesAreArrowsOnTheBoard() {
  analysis_settings.lines = 3;
  CHanborelView* view = app_->View();
  const GuiBoard board = game_record->Board();
  app_->OnAnalysisMode();
  QTRY_VERIFY_WITH_TIMEOUT(view->EngineArrows().size() == 3, MOVE_TIMEOUT_MS);
  QTRY_VERIFY_WITH_TIMEOUT(EnginePage().contains(QStringLiteral("3. 深度")), MOVE_TIMEOUT_MS);
  const std::vector<EngineArrow> arrows = view->EngineArrows();
  for (size_t i = 0; i < arrows.size(); ++i) {
    const EngineArrow& arrow = arrows[i];
    QVERIFY(board.squares[arrow.from] > 0);  // a Red piece moves
    const GuiMove move{board.squares[arrow.from], board.squares[arrow.to],
                       static_cast<int8_t>(arrow.from), static_cast<int8_t>(arrow.to)};
    QVERIFY(PlayEngine().check_human_move(SIDE_RED, engine_move_of(move)) != MoveVerdict::ILLEGAL);
    QVERIFY(arrow.tip.startsWith(QString::number(i + 1) + QStringLiteral(". 深度")));
    if (i > 0) QVERIFY(arrow.width < arrows[i - 1].width);  // the better line, the wider
  }
  // The tip under the pointer on the best arrow's target.
  QCOMPARE(view->EngineArrowTip(view->SquareCentre(arrows[0].to)).left(2), QStringLiteral("1."));
  QVERIFY(SameBoard(view->DisplayBoard(), board.squares));

  // A move: the old arrows go at once, the new position's come.
  QVERIFY(Play(LegalMove(SIDE_RED)));
  QTRY_VERIFY_WITH_TIMEOUT(!view->EngineArrows().empty(), MOVE_TIMEOUT_MS);
  QVERIFY(game_record->Board().squares[view->EngineArrows()[0].from] < 0);  // Black's now

  // Switched off in the settings, and with analysis.
  analysis_settings.arrows = false;
  app_->ShowEngineArrows();
  QVERIFY(view->EngineArrows().empty());
  analysis_settings.arrows = true;
  app_->ShowEngineArrows();
  app_->OnAnalysisMode();
  QVERIFY(view->EngineArrows().empty());
}

void TestAnalysis::ReviewScoresEveryMoveAndTheChartShowsThem() {
  QVERIFY(Review(CCPD_GAME, REVIEW_DEPTH));
  const std::vector<const TreeNode*> moves = MainLine();
  QVERIFY(moves.size() > 50);
  for (const TreeNode* move : moves) QVERIFY(CommentScore(move->comment).has_value());
  ScoreChart* chart = app_->Chart();
  QVERIFY(chart->isVisible());
  QCOMPARE(chart->Moves().size(), moves.size());
  QCOMPARE(chart->Points()->count(), static_cast<int>(moves.size()));
  QCOMPARE(chart->Line()->count(), static_cast<int>(moves.size()));
  QVERIFY(QTest::qWaitForWindowExposed(app_->Frame()));
  QTest::qWait(200);  // the chart lays its new points out

  // A click on the tenth point shows the position after the tenth move.
  QChartView* view = chart->View();
  const QPointF point = chart->Points()->at(9);
  const QPoint at =
      view->mapFromScene(view->chart()->mapToScene(view->chart()->mapToPosition(point)));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTRY_COMPARE(game_record->Current(), moves[9]);
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));

  // The scores go into the saved file and come back with it.
  const QString path = folder_->filePath(QStringLiteral("reviewed.pgn"));
  QVERIFY(app_->SaveGameFile(path));
  app_->OnNewGame();
  QVERIFY(!chart->isVisible());
  QVERIFY(app_->OpenGameFile(path));
  const std::vector<const TreeNode*> read = MainLine();
  QCOMPARE(read.size(), moves.size());
  for (const TreeNode* move : read) QVERIFY(CommentScore(move->comment).has_value());
  QCOMPARE(chart->Points()->count(), static_cast<int>(read.size()));
  QVERIFY(chart->isVisible());
}

void TestAnalysis::ADroppedRookIsMarkedABlunderWithTheBetterMove() {
  QVERIFY(Review(ROOK_BLUNDER, 4));
  const std::vector<const TreeNode*> moves = MainLine();
  QCOMPARE(moves.size(), size_t{6});
  // The blunder: its symbol, its score and the engine's better move as a variation.
  QCOMPARE(moves[2]->nags, std::vector<int>{NAG_BLUNDER});
  QVERIFY(*CommentScore(moves[2]->comment) < -300);  // Red is a rook down from here on
  QCOMPARE(moves[2]->parent->children.size(), size_t{2});
  const TreeNode* better = moves[2]->parent->children[1].get();
  QVERIFY(*CommentScore(better->comment) > -300);
  // Black's capture is the engine's own move.
  QVERIFY(moves[3]->nags.empty());
  QCOMPARE(moves[3]->parent->children.size(), size_t{1});
  // The list shows the symbol beside the move, the better move under it, and no score.
  CMoveListView* list = app_->Frame()->InfoPanel()->MovePage();
  const QModelIndex index = list->IndexOf(moves[2]);
  const QString text = list->item(index.row(), index.column())->text();
  QVERIFY2(text.endsWith(QStringLiteral("??")), qPrintable(text));
  QVERIFY(list->IndexOf(better).isValid());
  // Its column shows the whole of it.
  const QFont font = list->item(index.row(), index.column())->font();
  QVERIFY(list->columnWidth(index.column()) >= QFontMetrics(font).horizontalAdvance(text));
  for (int row = 0; row < list->rowCount(); ++row)
    for (int column = 0; column < list->columnCount(); ++column)
      if (const QTableWidgetItem* item = list->item(row, column))
        QVERIFY2(!item->text().contains(QStringLiteral("%eval")), qPrintable(item->text()));
}

// Games reviewed before the standard form: their scores reach the chart and their marks the list.
void TestAnalysis::OlderReviewNotesStillShow() {
  const QString path = folder_->filePath(QStringLiteral("older.pgn"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("1. 炮二平五 {[评分 +20]}\n").toUtf8());
  file.close();
  QVERIFY(app_->OpenGameFile(path));
  QCOMPARE(app_->Chart()->Points()->count(), 1);
  game_record->SetComment(game_record->Current(), "好 [评分 -350 ？？ 马２进３]");
  CMoveListView* list = app_->Frame()->InfoPanel()->MovePage();
  const QModelIndex index = list->IndexOf(game_record->Current());
  QVERIFY(
      list->item(index.row(), index.column())->text().endsWith(QStringLiteral("？？(马２进３)")));
  QCOMPARE(app_->Chart()->Points()->at(0).y(), -350.0);
}

void TestAnalysis::CancellingKeepsTheGameAndTheEarlierScores() {
  QVERIFY(Review(CCPD_GAME, 1));
  const std::vector<const TreeNode*> moves = MainLine();
  std::vector<GuiMove> played;
  for (const TreeNode* move : moves) played.push_back(move->move);
  const TreeNode* shown = game_record->Current();

  // A deeper review, cancelled from its progress window once a few moves are judged anew.
  analysis_settings.review_depth = 10;
  QVERIFY(app_->ReviewGame());
  QProgressDialog* progress = app_->Review()->Progress();
  QVERIFY(progress->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 3, REVIEW_TIMEOUT_MS);
  QPushButton* cancel = progress->findChild<QPushButton*>();
  QVERIFY(cancel != nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  QVERIFY(!app_->Review()->Running());
  QVERIFY(!progress->isVisible());

  const std::vector<const TreeNode*> after = MainLine();
  QCOMPARE(after.size(), moves.size());
  for (size_t i = 0; i < after.size(); ++i) {
    QVERIFY(SameMove(after[i]->move, played[i]));
    QVERIFY(CommentScore(after[i]->comment).has_value());
  }
  QCOMPARE(game_record->Current(), shown);
  // The engine holds the shown position again, and the game's limits.
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  QCOMPARE(PlayEngine().settings().search_limits.depth, TEST_DEPTH);
  QVERIFY(app_->Frame()->Action(ID_REVIEW_GAME)->isEnabled());
}

QTEST_MAIN(TestAnalysis)
#include "test_analysis.moc"
