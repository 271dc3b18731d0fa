// The game to look back on: the 棋谱 page, the four history commands and their keys, clicks on
// the list, variations made on the board, promoted and deleted from the list's menu, saved and
// loaded, and Qt's own dialogs in Chinese.

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>
#include <cstring>

#include "app/clock_ctrl.h"
#include "app/command_ids.h"
#include "app/comment_box.h"
#include "app/info_panel.h"
#include "app/move_list_view.h"
#include "app/qt_translations.h"
#include "app/study_export.h"
#include "app_fixture.h"
#include "game/notation.h"
#include "game/pgn_file.h"

using namespace app_fixture;

namespace {

const QString CCPD_GAME = QStringLiteral(HANBOREL_TESTDATA "/ccpd/games/game0001.pgn");

int fake_clock = 0;
int FakeClock(ClockKind kind) {
  if (kind == ClockKind::WALL) return fake_clock;
  return system_clock(kind);
}

GuiMove MoveOf(int from, int to) {
  const GuiBoard& board = game_record->Board();
  return GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                 static_cast<int8_t>(to)};
}

std::vector<GuiMove> LineMoves() {
  std::vector<GuiMove> moves;
  for (const MoveNode* node = game_record->FirstNode(); node; node = node->next) {
    moves.push_back(gui_move_of(*node));
  }
  return moves;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The menu command of that caption.
QAction* Named(const QList<QAction*>& actions, const QString& text) {
  for (QAction* action : actions) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

const QString PROMOTE = QStringLiteral("升为主线");
const QString DELETE_VARIATION = QStringLiteral("删除变着");

}  // namespace

class TestMoveList : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void StepsThroughALoadedGameToEveryPly();
  void KeysAndClicksOnTheListShowPositions();
  void NoHistoryWhileTheComputerThinks();
  void TakeBackThenPlayOnFromAnEarlierPositionAgainstTheComputer();
  void ClocksRestWhileAnEarlierPositionIsShown();
  void VariationsArePromotedDeletedSavedAndLoaded();
  void AFileWithoutVariationsSavesAsItWasRead();
  void SymbolsAndCommentsAreSetFromTheList();
  void TheRightButtonDrawsAndNeverMoves();
  void TheStudyIsPrintedWithItsDiagrams();
  void QtDialogsSpeakChinese();

 private:
  bool Play(GuiMove move);
  bool Enabled(int command) { return app_->Frame()->Action(command)->isEnabled(); }
  void Trigger(int command) { app_->Frame()->Action(command)->trigger(); }
  CMoveListView* List() { return app_->Frame()->InfoPanel()->MovePage(); }
  QTableWidgetItem* ItemOf(const TreeNode* node) {
    const QModelIndex index = List()->IndexOf(node);
    return index.isValid() ? List()->item(index.row(), index.column()) : nullptr;
  }
  // The list highlights the shown move, and the board shows its position with its frames.
  void CheckShown(const std::vector<GuiMove>& moves, size_t ply);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestMoveList::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
}

void TestMoveList::cleanupTestCase() {
  EndProgram(app_);
}

void TestMoveList::init() {
  UseTestLimits();
  app_->OnNewGame();
  messages.clear();
}

void TestMoveList::cleanup() {
  QVERIFY(StopComputer(*app_));
  PlayEngine().stop_searches();
  PlayEngine().set_clock(nullptr);
  app_->SetTimeSettings(TimeControlSettings{});
  PlayEngine().set_game_start_position(initial_position);
  app_->OnNewGame();
}

bool TestMoveList::Play(GuiMove move) {
  const TreeNode* before = game_record->Current();
  CHanborelView* view = app_->View();
  if (!view->InputEnabled()) return false;
  view->ClickAt(view->SquareCentre(move.from));
  view->ClickAt(view->SquareCentre(move.to));
  return QTest::qWaitFor([&] { return game_record->Current()->parent == before; },
                         MOVE_TIMEOUT_MS) &&
         SameMove(game_record->Current()->move, move);
}

void TestMoveList::CheckShown(const std::vector<GuiMove>& moves, size_t ply) {
  GuiBoard board = game_record->Moves().start();
  GuiBoard before = board;
  for (size_t i = 0; i < ply; ++i) {
    before = board;
    board.squares[moves[i].from] = 0;
    board.squares[moves[i].to] = moves[i].piece;
  }
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), board.squares));
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  QVERIFY(SameMove(app_->View()->LastMove(), ply == 0 ? GuiMove{} : moves[ply - 1]));
  const QTableWidgetItem* shown = ItemOf(game_record->Current());
  QVERIFY(shown != nullptr);
  // Only the shown move is highlighted.
  int bold = 0;
  for (int row = 0; row < List()->rowCount(); ++row) {
    for (int column = 0; column < List()->columnCount(); ++column) {
      const QTableWidgetItem* item = List()->item(row, column);
      bold += item != nullptr && item->font().bold();
      QCOMPARE(item != nullptr && item->background().color() == QColor(255, 214, 120),
               item == shown);
    }
  }
  QCOMPARE(bold, 1);
  QVERIFY(shown->font().bold());
  if (ply > 0) {
    QCOMPARE(shown->text(), QString::fromStdString(MoveText(before, moves[ply - 1])).trimmed());
  }
}

void TestMoveList::StepsThroughALoadedGameToEveryPly() {
  QVERIFY(app_->OpenGameFile(CCPD_GAME));
  const std::vector<GuiMove> moves = LineMoves();
  QVERIFY(moves.size() > 50);
  // A row per move number and one for the start.
  QCOMPARE(List()->rowCount(), static_cast<int>((moves.size() + 1) / 2 + 1));
  QVERIFY(Enabled(ID_HISTORY_FIRST) && Enabled(ID_HISTORY_PREVIOUS));
  QVERIFY(!Enabled(ID_HISTORY_NEXT) && !Enabled(ID_HISTORY_LAST));

  Trigger(ID_HISTORY_FIRST);
  QVERIFY(!Enabled(ID_HISTORY_FIRST) && !Enabled(ID_HISTORY_PREVIOUS));
  for (size_t ply = 0; ply <= moves.size(); ++ply) {
    CheckShown(moves, ply);
    QCOMPARE(game_record->MoveCount(), static_cast<int>(ply));
    QCOMPARE(app_->View()->InputEnabled(), true);
    QCOMPARE(app_->View()->RedToMove(), game_record->SideToMove() == SIDE_RED);
    if (ply < moves.size()) {
      QVERIFY(Enabled(ID_HISTORY_NEXT));
      Trigger(ID_HISTORY_NEXT);
    }
  }
  QVERIFY(!Enabled(ID_HISTORY_NEXT));
  for (size_t ply = moves.size(); ply-- > 0;) {
    Trigger(ID_HISTORY_PREVIOUS);
    CheckShown(moves, ply);
  }
  Trigger(ID_HISTORY_LAST);
  CheckShown(moves, moves.size());
}

void TestMoveList::KeysAndClicksOnTheListShowPositions() {
  QVERIFY(app_->OpenGameFile(CCPD_GAME));
  const std::vector<GuiMove> moves = LineMoves();
  CMainFrame* frame = app_->Frame();
  frame->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(frame));
  const struct {
    Qt::Key key;
    size_t ply;
  } keys[] = {{Qt::Key_Home, 0},
              {Qt::Key_Right, 1},
              {Qt::Key_Down, 2},
              {Qt::Key_Left, 1},
              {Qt::Key_Up, 0},
              {Qt::Key_End, moves.size()},
              {Qt::Key_Left, moves.size() - 1}};
  for (const auto& k : keys) {
    QTest::keyClick(frame, k.key);
    QCOMPARE(game_record->MoveCount(), static_cast<int>(k.ply));
  }
  // A click on Black's third move, then on the start row.
  const TreeNode* third_black = game_record->Tree().root();
  for (int i = 0; i < 6; ++i) third_black = third_black->main_child();
  QTableWidgetItem* item = ItemOf(third_black);
  QVERIFY(item != nullptr);
  QCOMPARE(item->column(), 2);
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
  CheckShown(moves, 6);
  List()->scrollToTop();
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(List()->item(0, 0)).center());
  CheckShown(moves, 0);
}

void TestMoveList::NoHistoryWhileTheComputerThinks() {
  QVERIFY(Play(MoveOf(72, 42)));
  PlayEngine().change_search_limits(
      [&](SearchLimits& limits) { limits.depth = 64; });  // thinks until told
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(app_->ThinkThreadExists());
  for (int command : {ID_HISTORY_FIRST, ID_HISTORY_PREVIOUS, ID_HISTORY_NEXT, ID_HISTORY_LAST}) {
    QVERIFY(!Enabled(command));
  }
  app_->OnHistoryFirst();  // refused as well
  QCOMPARE(game_record->MoveCount(), 1);
  app_->OnMoveNow();
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  QVERIFY(Enabled(ID_HISTORY_FIRST));
}

void TestMoveList::TakeBackThenPlayOnFromAnEarlierPositionAgainstTheComputer() {
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(MoveOf(72, 42)));  // 炮二平五
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  QVERIFY(Play(MoveOf(70, 62)));  // 马二进三
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  QCOMPARE(game_record->MoveCount(), 4);

  // Take back the last pair: gone from the list, the game goes on from there.
  app_->OnTakeBack();
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(game_record->AtLineEnd());
  QCOMPARE(List()->rowCount(), 2);

  // Back to the start, where Red (the human) moves: another first move starts a variation, and
  // the computer answers it from there.
  Trigger(ID_HISTORY_FIRST);
  QVERIFY(app_->Browsing());
  QVERIFY(app_->View()->InputEnabled());
  QVERIFY(Play(MoveOf(12, 42)));  // 炮八平五
  QVERIFY(!app_->Browsing());
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  const TreeNode* root = game_record->Tree().root();
  QCOMPARE(root->children.size(), size_t{2});
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(game_record->Current()->parent == root->children[1].get());
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
  // The variation is listed, indented and bracketed, under Red's first move.
  const QTableWidgetItem* variation = ItemOf(root->children[1].get());
  QVERIFY(variation != nullptr);
  QVERIFY(variation->text().startsWith(QLatin1Char('(')));
  QVERIFY(List()->item(variation->row(), 0)->text().startsWith(QLatin1Char(' ')));

  // Shown where the computer is to move, the board waits; switched off and on there, the
  // computer plays on from that position.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(ItemOf(root->main_child())).center());
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(!app_->View()->InputEnabled());
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(app_->View()->InputEnabled() && !app_->View()->RedToMove());
  app_->OnComputerSide(SIDE_BLACK);
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  QCOMPARE(game_record->MoveCount(), 2);
  QVERIFY(game_record->Current()->parent == root->main_child());
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));
}

void TestMoveList::ClocksRestWhileAnEarlierPositionIsShown() {
  app_->SetTimeSettings(TimeControlSettings{TIME_STYLE_TOTAL, 600, 0, 0, 0, 0, 0, 0, 10});
  fake_clock = 1000;
  PlayEngine().set_clock(FakeClock);
  app_->OnComputerSide(SIDE_BLACK);
  QVERIFY(Play(MoveOf(72, 42)));
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists() && app_->View()->InputEnabled(),
                           MOVE_TIMEOUT_MS);
  CClockCtrl* red = app_->View()->SideClock(SIDE_RED);
  CClockCtrl* black = app_->View()->SideClock(SIDE_BLACK);
  QCOMPARE(red->State(), ClockRunning);

  fake_clock = 2000;
  Trigger(ID_HISTORY_PREVIOUS);
  // Before Red's first move both clocks held the whole allowance.
  QCOMPARE(red->State(), ClockPaused);
  QCOMPARE(black->State(), ClockPaused);
  QCOMPARE(red->Hundredths(), 60000);
  fake_clock = 9000;  // 70 s spent looking back
  Trigger(ID_HISTORY_LAST);
  QVERIFY(!app_->Browsing());
  QCOMPARE(red->State(), ClockRunning);
  QCOMPARE(black->State(), ClockPaused);
  QCOMPARE(red->Hundredths(), 60000 - 1000);

  // Red's move is charged 10 s before and 5 s after looking back.
  fake_clock = 9500;
  QVERIFY(Play(MoveOf(70, 62)));
  QCOMPARE(game_record->Current()->time, 1500);
}

void TestMoveList::VariationsArePromotedDeletedSavedAndLoaded() {
  QVERIFY(Play(MoveOf(72, 42)));  // 1. 炮二平五 马８进７ 2. 马二进三
  QVERIFY(Play(MoveOf(79, 67)));
  QVERIFY(Play(MoveOf(70, 62)));
  const TreeNode* first = game_record->Tree().root()->main_child();
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(ItemOf(first)).center());
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(Play(MoveOf(19, 27)));  // 1... 马２进３: variation A
  QVERIFY(Play(MoveOf(10, 22)));  // 2. 马八进七
  const TreeNode* a_second = game_record->Current();
  Trigger(ID_HISTORY_PREVIOUS);
  Trigger(ID_HISTORY_PREVIOUS);
  QVERIFY(Play(MoveOf(89, 88)));  // 1... 车９进１: variation B
  QCOMPARE(first->children.size(), size_t{3});

  // Promote A from its second move's menu: A becomes the main line.
  QList<QAction*> actions = List()->MenuActions(ItemOf(a_second));
  QVERIFY(Named(actions, PROMOTE)->isEnabled());
  Named(actions, PROMOTE)->trigger();
  qDeleteAll(actions);
  QCOMPARE(first->main_child()->move.from, int8_t{19});
  QVERIFY(ItemOf(first->main_child())->text().indexOf(QLatin1Char('(')) < 0);
  // On the main line there is nothing to promote or delete.
  actions = List()->MenuActions(ItemOf(first));
  QVERIFY(!Named(actions, PROMOTE)->isEnabled() && !Named(actions, DELETE_VARIATION)->isEnabled());
  qDeleteAll(actions);

  // Delete B, which is shown: the position before it is shown.
  const TreeNode* b = game_record->Current();
  actions = List()->MenuActions(ItemOf(b));
  Named(actions, DELETE_VARIATION)->trigger();
  qDeleteAll(actions);
  QCOMPARE(first->children.size(), size_t{2});
  QVERIFY(game_record->Current() == first);
  QVERIFY(SameBoard(app_->View()->DisplayBoard(), game_record->Board().squares));
  QVERIFY(SameBoard(game_record->Board(), PlayEngine().position().board));

  // Saved and loaded: the same tree, the same file (which dates the game with the day of the
  // save).
  const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy.M.d")).toStdString();
  const std::string text = GameFileText(*game_record, today);
  const QString path = QDir::current().filePath(QStringLiteral("variations.pgn"));
  QVERIFY(app_->SaveGameFile(path));
  app_->OnNewGame();
  QCOMPARE(List()->rowCount(), 1);
  QVERIFY(app_->OpenGameFile(path));
  QVERIFY(messages.isEmpty());
  QCOMPARE(GameFileText(*game_record, "d"), text);  // the date is the game's own now
  const TreeNode* loaded = game_record->Tree().root()->main_child();
  QCOMPARE(loaded->children.size(), size_t{2});
  QCOMPARE(loaded->children[0]->move.from, int8_t{19});
  QCOMPARE(loaded->children[1]->move.from, int8_t{79});
  QCOMPARE(game_record->MoveCount(), 3);  // the main line's end is shown
  const QString again = QDir::current().filePath(QStringLiteral("again.pgn"));
  QVERIFY(app_->SaveGameFile(again));
  QCOMPARE(FileBytes(again), FileBytes(path));
}

void TestMoveList::AFileWithoutVariationsSavesAsItWasRead() {
  QVERIFY(app_->OpenGameFile(CCPD_GAME));
  const QString ours = QDir::current().filePath(QStringLiteral("ours.pgn"));
  QVERIFY(app_->SaveGameFile(ours));
  // Looking back changes nothing in the file.
  Trigger(ID_HISTORY_FIRST);
  Trigger(ID_HISTORY_NEXT);
  QVERIFY(app_->OpenGameFile(ours));
  const QString again = QDir::current().filePath(QStringLiteral("again.pgn"));
  QVERIFY(app_->SaveGameFile(again));
  // The Date tag is today's in both.
  QCOMPARE(FileBytes(again), FileBytes(ours));
  QVERIFY(!game_record->Tree().HasVariations());
}

void TestMoveList::SymbolsAndCommentsAreSetFromTheList() {
  QVERIFY(Play(MoveOf(72, 42)));  // 1. 炮二平五 马８进７
  QVERIFY(Play(MoveOf(79, 67)));
  const TreeNode* first = game_record->Tree().root()->main_child();
  const TreeNode* second = game_record->Current();
  CCommentBox* box = app_->Frame()->InfoPanel()->CommentBox();

  // The keys mark the shown move; the menu the move it was opened on.
  app_->Frame()->findChild<QAction*>(QStringLiteral("symbolKey2"))->trigger();
  QCOMPARE(second->nags, std::vector<int>{2});
  QList<QAction*> actions = List()->MenuActions(ItemOf(first));
  Named(actions, QStringLiteral("妙着 !!"))->trigger();
  qDeleteAll(actions);
  actions = List()->MenuActions(ItemOf(first));
  QVERIFY(Named(actions, QStringLiteral("妙着 !!"))->isChecked());
  Named(actions, QStringLiteral("红优 ±"))->trigger();
  qDeleteAll(actions);
  QCOMPARE(first->nags, (std::vector<int>{3, 16}));
  QVERIFY(ItemOf(first)->text().endsWith(QStringLiteral("!!±")));
  QVERIFY(ItemOf(second)->text().endsWith(QLatin1Char('?')));
  app_->Frame()->findChild<QAction*>(QStringLiteral("symbolKey0"))->trigger();
  QVERIFY(second->nags.empty());

  // A comment written for the first move while the second is shown; the drawing the comment
  // carries stays when its words change and when they are deleted.
  game_record->SetComment(first, "[%cal Gh2e2] 旧话");
  actions = List()->MenuActions(ItemOf(first));
  Named(actions, QStringLiteral("编辑注释"))->trigger();
  qDeleteAll(actions);
  QVERIFY(box->Edited() == first);
  QCOMPARE(box->toPlainText(), QStringLiteral("旧话"));
  box->selectAll();
  box->insertPlainText(QStringLiteral("中炮"));
  QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
  QVERIFY(box->Edited() == nullptr);
  QCOMPARE(first->comment, std::string("[%cal Gh2e2] 中炮"));
  QCOMPARE(box->toPlainText(), QString());  // the shown move's, which has none
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                    List()->visualItemRect(ItemOf(first)).center());
  QCOMPARE(box->toPlainText(), QStringLiteral("中炮"));

  // Escape drops the words; moving on keeps them.
  box->Edit(first);
  box->insertPlainText(QStringLiteral("！"));
  QTest::keyClick(box, Qt::Key_Escape);
  QCOMPARE(first->comment, std::string("[%cal Gh2e2] 中炮"));
  box->Edit(first);
  box->insertPlainText(QStringLiteral("好"));
  Trigger(ID_HISTORY_NEXT);
  QCOMPARE(first->comment, std::string("[%cal Gh2e2] 中炮好"));
  actions = List()->MenuActions(ItemOf(first));
  Named(actions, QStringLiteral("删除注释"))->trigger();
  qDeleteAll(actions);
  QCOMPARE(first->comment, std::string("[%cal Gh2e2]"));
  // The start's comment is edited the same way.
  box->Edit(game_record->Tree().root());
  box->insertPlainText(QStringLiteral("开局前"));
  box->Keep();
  QCOMPARE(game_record->Tree().root()->comment, std::string("开局前"));
}

void TestMoveList::TheRightButtonDrawsAndNeverMoves() {
  QVERIFY(Play(MoveOf(72, 42)));  // 1. 炮二平五
  const TreeNode* first = game_record->Current();
  CHanborelView* view = app_->View();
  const auto drag = [&](int from, int to, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(view, Qt::RightButton, modifiers, view->SquareCentre(from));
    QTest::mouseRelease(view, Qt::RightButton, modifiers, view->SquareCentre(to));
  };
  const GuiBoard board = game_record->Board();

  // Black's knight dragged along a legal move: an arrow, no move.
  drag(79, 67, {});
  QCOMPARE(first->comment, std::string("[%cal Gh9g7]"));
  drag(40, 40, Qt::ShiftModifier);    // a click: a red circle
  drag(79, 67, Qt::ControlModifier);  // the same arrow in blue
  QCOMPARE(first->comment, std::string("[%csl Re0][%cal Bh9g7]"));
  QVERIFY(game_record->Current() == first);
  QCOMPARE(game_record->MoveCount(), 1);
  QVERIFY(SameBoard(view->DisplayBoard(), board.squares));
  QVERIFY(SameBoard(board, PlayEngine().position().board));
  QVERIFY(!view->Selected());
  QCOMPARE(view->DrawnArrows().size(), size_t{1});
  QCOMPARE(view->MarkedSquares().size(), size_t{1});

  // The drawing goes and comes with its move; the words box shows none of it.
  QCOMPARE(app_->Frame()->InfoPanel()->CommentBox()->toPlainText(), QString());
  Trigger(ID_HISTORY_FIRST);
  QVERIFY(view->DrawnArrows().empty() && view->MarkedSquares().empty());
  Trigger(ID_HISTORY_NEXT);
  QCOMPARE(view->DrawnArrows().size(), size_t{1});

  // The left button still plays; the new move starts with a clean board.
  QVERIFY(Play(MoveOf(79, 67)));
  QVERIFY(view->DrawnArrows().empty());
  drag(40, 40, Qt::ShiftModifier);
  drag(40, 40, Qt::ShiftModifier);  // the same circle again takes it away
  QCOMPARE(game_record->Current()->comment, std::string());

  // Saved and opened again: the drawing is shown with its move.
  const QString path = QDir::current().filePath(QStringLiteral("drawing.pgn"));
  QVERIFY(app_->SaveGameFile(path));
  app_->OnNewGame();
  QVERIFY(app_->OpenGameFile(path));
  Trigger(ID_HISTORY_PREVIOUS);
  QCOMPARE(game_record->Current()->comment, std::string("[%csl Re0][%cal Bh9g7]"));
  QCOMPARE(view->DrawnArrows(), (std::vector<BoardArrow>{{'B', 79, 67}}));
  QCOMPARE(view->MarkedSquares(), (std::vector<MarkedSquare>{{'R', 40}}));
}

void TestMoveList::TheStudyIsPrintedWithItsDiagrams() {
  const QString path = QDir::current().filePath(QStringLiteral("study.pgn"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("[Event \"中炮\"]\n1. 炮二平五 {中炮} 马８进７ !?\n"
                            "2. 马二进三 (2. 马八进七 {另一路}) 车９平８ {[%cal Gi9h9]}\n"
                            "3. 车一平二\n")
                 .toUtf8());
  file.close();
  QVERIFY(app_->OpenGameFile(path));
  const std::vector<const TreeNode*> line = [] {
    std::vector<const TreeNode*> nodes;
    for (const TreeNode* n = game_record->Tree().root()->main_child(); n; n = n->main_child())
      nodes.push_back(n);
    return nodes;
  }();

  // A diagram after each move with words, a symbol or a drawing; the words and symbols in the
  // text, the commands not.
  QTextDocument document;
  const std::vector<const TreeNode*> diagrams = BuildStudyDocument(document, *game_record, {});
  QCOMPARE(diagrams, (std::vector<const TreeNode*>{line[0], line[1], line[3]}));
  const QString text = document.toPlainText();
  for (const QString& part : {QStringLiteral("炮二平五"), QStringLiteral("中炮"),
                              QStringLiteral("马８进７!?"), QStringLiteral("(2. 马八进七 另一路)")})
    QVERIFY2(text.contains(part), qPrintable(text));
  QVERIFY(!text.contains(QStringLiteral("%cal")));
  // After every move, as chosen.
  QTextDocument every;
  QCOMPARE(BuildStudyDocument(every, *game_record, {Notation::WXF, 1}).size(), line.size());
  QVERIFY(every.toPlainText().contains(QStringLiteral("C2.5")));

  // The PDF; a folder that does not exist is an error and leaves nothing behind.
  const QString pdf = QDir::current().filePath(QStringLiteral("study.pdf"));
  QString error;
  QVERIFY2(ExportStudyPdf(*game_record, {}, pdf, &error), qPrintable(error));
  QVERIFY(FileBytes(pdf).startsWith("%PDF"));
  QVERIFY(!ExportStudyPdf(*game_record, {}, QStringLiteral("/nonexistent/study.pdf"), &error));
  QVERIFY(!error.isEmpty());
}

void TestMoveList::QtDialogsSpeakChinese() {
  QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
  QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

QTEST_MAIN(TestMoveList)
#include "test_move_list.moc"
