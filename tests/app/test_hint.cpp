// 提示: the engine's move for the side to move is drawn as an arrow on the board and named in the
// status bar, never played; the game's engine and the game stay as they were, and the hint goes
// when the position changes. A mate in one is the move to find.

#include <QAction>
#include <QLabel>
#include <QSignalSpy>

#include "app/command_ids.h"
#include "app/hint.h"
#include "app/main_frame.h"
#include "app_fixture.h"
#include "engine/board/fen.h"

using namespace app_fixture;

namespace {

// Black mates at once with the rook from b3 to b0 whatever Red plays; Red plays first.
constexpr const char* BLACK_MATES_IN_ONE = "3k5/9/9/8P/9/9/1r7/9/r8/4K4 w";

}  // namespace

class TestHint : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void TheHintIsShownNotPlayed();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestHint::initTestCase() {
  folder_ = EnterScratchFolder();
  QVERIFY(StartProgram(app_));
  UseTestLimits();
}

void TestHint::cleanupTestCase() {
  EndProgram(app_);
}

void TestHint::TheHintIsShownNotPlayed() {
  FenPosition position;
  QVERIFY(parse_fen(BLACK_MATES_IN_ONE, &position) == nullptr);
  PlayEngine().set_game_start_position(position.board);
  app_->OnNewGame();
  QVERIFY(PlayByClicks(*app_, LegalMove(SIDE_RED)));  // Red's king steps aside, or the pawn
  const uint64_t key = PlayEngine().position().hash_key;
  QSignalSpy found(app_->HintSearch(), &Hint::Found);
  app_->Frame()->Action(ID_HINT)->trigger();
  QVERIFY(!app_->Frame()->Action(ID_HINT)->isEnabled());  // one hint at a time
  QVERIFY(found.wait(MOVE_TIMEOUT_MS));

  // The mate: the rook from a1 or b3 to the back rank, drawn and named.
  const GuiMove hint = app_->View()->HintMove();
  QCOMPARE(hint.piece, int8_t(-ROOK));
  QCOMPARE(hint.to % 10, 0);
  QVERIFY(app_->Frame()->StatusPane()->text().startsWith(QStringLiteral("提示：车")));
  QCOMPARE(game_record->MoveCount(), 1);
  QCOMPARE(PlayEngine().position().hash_key, key);
  QVERIFY(!app_->ThinkThreadExists());
  QVERIFY(app_->View()->InputEnabled());
  QVERIFY(app_->Frame()->Action(ID_HINT)->isEnabled());

  // The hint is Black's to play or not: a move takes the arrow away.
  QVERIFY(PlayByClicks(*app_, hint));
  QCOMPARE(app_->View()->HintMove().piece, int8_t(0));
  QTRY_VERIFY(game_record->IsGameOver());
  QVERIFY(!app_->Frame()->Action(ID_HINT)->isEnabled());  // nothing left to hint
}

QTEST_MAIN(TestHint)
#include "test_hint.moc"
