// The game and its files in the window: the question before a changed game goes (新棋局, closing
// the window), the title and the line above the move list, 棋局信息, the chooser of a file of
// several games and the recent files that remember the game, the folder the file dialogs open
// in, where 对局双方 plays from, and the copy of a changed game that comes back after the
// program was killed.

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <functional>

#include "app/autosave.h"
#include "app/command_ids.h"
#include "app/dialogs/game_chooser_dialog.h"
#include "app/dialogs/game_info_dialog.h"
#include "app/dialogs/players_dialog.h"
#include "app/info_panel.h"
#include "app/ini_file.h"
#include "app/save_question.h"
#include "app/settings.h"
#include "app_fixture.h"
#include "game/pgn_file.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int CHILD_TIMEOUT_MS = 60000;

int save_questions = 0;
SaveAnswer save_answer = SaveAnswer::DISCARD;
SaveAnswer AnswerSaveQuestion(QWidget*) {
  ++save_questions;
  return save_answer;
}

int question_answer = 0;
int AnswerQuestion(QWidget*, const QString& text, const QStringList&) {
  questions.append(text);
  return question_answer;
}

// Runs `act` on the first visible top-level widget of type T, once it is up (a modal dialog
// opened by the call that follows).
template <class T>
void WhenShown(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* wanted = qobject_cast<T*>(widget); wanted && wanted->isVisible()) {
        act(wanted);
        return;
      }
    }
    WhenShown<T>(act);
  });
}

GuiMove MoveOf(int from, int to) {
  const GuiBoard& board = game_record->Board();
  return GuiMove{board.squares[from], board.squares[to], static_cast<int8_t>(from),
                 static_cast<int8_t>(to)};
}

QString TagsFile(const QString& name) {
  const QString path = QDir::current().filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(
      "[Event \"全国个人赛\"]\n[Date \"1996.4.17\"]\n[Red \"许银川\"]\n[Black \"吕钦\"]\n"
      "[Opening \"中炮对屏风马\"]\n[Result \"1-0\"]\n1. 炮二平五 马８进７\n2. 马二进三 "
      "车９平８\n1-0\n");
  return path;
}

}  // namespace

class TestGameFiles : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void NewGameAndClosingAskOnlyForAChangedGame();
  void TheTitleAndTheInfoLineNameTheGame();
  void GameInfoEditsTheTags();
  void ACollectionOpensTheChosenGameAndTheRecentListRemembersIt();
  void FileDialogsOpenInTheLastFolder();
  void ChoosingPlayersAsksWhereToPlayFrom();
  void AChangedGameComesBackAfterTheProgramWasKilled();

 private:
  bool Play(int from, int to) { return PlayByClicks(*app_, MoveOf(from, to)); }
  // Runs the program that copies a game of two moves and kills it once it has.
  static bool RunAndKillAChangedGame();
  QString Title() const { return app_->Frame()->windowTitle(); }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestGameFiles::initTestCase() {
  folder_ = EnterScratchFolder();
  SetSaveQuestionHook(AnswerSaveQuestion);
  QVERIFY(StartProgram(app_));
}

void TestGameFiles::cleanupTestCase() {
  EndProgram(app_);
}

void TestGameFiles::init() {
  UseTestLimits();
  save_answer = SaveAnswer::DISCARD;
  app_->OnNewGame();
  save_questions = 0;
  messages.clear();
  questions.clear();
  SetQuestionHook(CancelQuestion);
}

void TestGameFiles::cleanup() {
  QVERIFY(StopComputer(*app_));
  app_->ChoosePlayers(PlayerChoice{}, PlayerChoice{});
  RestoreEngineSettings();
}

void TestGameFiles::NewGameAndClosingAskOnlyForAChangedGame() {
  CMainFrame* frame = app_->Frame();
  app_->OnNewGame();  // nothing played: no question
  QVERIFY(frame->close());
  QCOMPARE(save_questions, 0);
  frame->show();

  QVERIFY(Play(72, 42));
  QVERIFY(frame->isWindowModified());
  save_answer = SaveAnswer::CANCEL;
  app_->OnNewGame();
  QCOMPARE(save_questions, 1);
  QCOMPARE(game_record->MoveCount(), 1);  // kept
  QVERIFY(!frame->close());               // the exit is cancelled too
  QCOMPARE(save_questions, 2);
  QVERIFY(frame->isVisible());
  frame->findChild<QAction*>(QString::number(ID_APP_EXIT))->trigger();
  QCOMPARE(save_questions, 3);
  QVERIFY(frame->isVisible());

  // Saved, the game goes without a question.
  QVERIFY(app_->SaveGameFile(QDir::current().filePath(QStringLiteral("changed.pgn"))));
  QVERIFY(!frame->isWindowModified());
  app_->OnNewGame();
  QCOMPARE(save_questions, 3);
  QCOMPARE(game_record->MoveCount(), 0);

  // Dropped, it goes too.
  QVERIFY(Play(72, 42));
  save_answer = SaveAnswer::DISCARD;
  QVERIFY(frame->close());
  QCOMPARE(save_questions, 4);
  frame->show();
}

void TestGameFiles::TheTitleAndTheInfoLineNameTheGame() {
  QCOMPARE(Title(), QStringLiteral("红方 vs 黑方[*] — Hanborel"));
  const QString path = TagsFile(QStringLiteral("tags.pgn"));
  QVERIFY(app_->OpenGameFile(path));
  QCOMPARE(Title(), QStringLiteral("许银川 vs 吕钦 — tags.pgn[*] — Hanborel"));
  QVERIFY(!app_->Frame()->isWindowModified());
  const QString info = app_->Frame()->InfoPanel()->GameInfo()->text();
  for (const char* part : {"许银川", "吕钦", "全国个人赛", "1996.4.17", "红胜"}) {
    QVERIFY2(info.contains(QString::fromUtf8(part)), qPrintable(info));
  }
  // A move played makes it a changed game; a new game has no file.
  app_->OnHistoryPrevious();
  QVERIFY(Play(89, 88));  // 车９进１ in place of 车９平８: a variation
  QVERIFY(app_->Frame()->isWindowModified());
  app_->OnNewGame();
  QCOMPARE(Title(), QStringLiteral("红方 vs 黑方[*] — Hanborel"));
  QVERIFY(app_->GameFile().isEmpty());
}

void TestGameFiles::GameInfoEditsTheTags() {
  QVERIFY(app_->OpenGameFile(TagsFile(QStringLiteral("info.pgn"))));
  QCOMPARE(app_->Frame()->Action(ID_GAME_INFO)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  WhenShown<CGameInfoDlg>([](CGameInfoDlg* dialog) {
    QCOMPARE(dialog->Field(QStringLiteral("Red"))->text(), QStringLiteral("许银川"));
    QCOMPARE(dialog->ResultBox()->currentIndex(), 1);  // 红胜
    QTableWidget* others = dialog->OtherTags();
    QCOMPARE(others->rowCount(), 1);
    QCOMPARE(others->item(0, 1)->text(), QStringLiteral("中炮对屏风马"));
    dialog->Field(QStringLiteral("Black"))->setText(QStringLiteral("胡荣华"));
    dialog->Field(QStringLiteral("Round"))->setText(QStringLiteral("5"));
    dialog->ResultBox()->setCurrentIndex(3);  // 和棋
    others->item(0, 1)->setText(QStringLiteral("顺炮"));
    dialog->findChild<QPushButton*>(QStringLiteral("addTag"))->click();
    others->item(1, 0)->setText(QStringLiteral("Annotator"));
    others->item(1, 1)->setText(QStringLiteral("张三"));
    dialog->accept();
  });
  app_->Frame()->Action(ID_GAME_INFO)->trigger();
  QCOMPARE(Title(), QStringLiteral("许银川 vs 胡荣华 — info.pgn[*] — Hanborel"));
  QVERIFY(app_->Frame()->isWindowModified());
  QCOMPARE(game_record->Outcome().result, GameResult::DRAW);

  const QString saved = QDir::current().filePath(QStringLiteral("edited.pgn"));
  QVERIFY(app_->SaveGameFile(saved));
  QFile file(saved);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromStdString(decode_game_file(file.readAll().toStdString()));
  const QString expected =
      "[Event \"全国个人赛\"]\n[Site \"?\"]\n[Date \"1996.4.17\"]\n[Round \"5\"]\n"
      "[Red \"许银川\"]\n[Black \"胡荣华\"]\n[Opening \"顺炮\"]\n[Result \"1/2-1/2\"]\n"
      "[Annotator \"张三\"]\n";
  QVERIFY2(text.startsWith(expected), qPrintable(text));
  QVERIFY2(text.endsWith(QStringLiteral("\n1/2-1/2\n")), qPrintable(text));
}

void TestGameFiles::ACollectionOpensTheChosenGameAndTheRecentListRemembersIt() {
  GameCollection collection;
  std::string error;
  QVERIFY(ReadGameCollection(COLLECTION.toStdString(), &collection, &error));
  const GameListing& wanted = collection.games[500];
  const auto tag = [&](const char* name) {
    for (const GameFileTag& t : wanted.tags)
      if (t.name == name) return QString::fromStdString(t.value);
    return QString();
  };
  const QString red = tag("Red");
  const QString date = tag("Date");

  // The chooser lists every game; the filter keeps the games of one player on one day.
  WhenShown<CGameChooserDlg>([&](CGameChooserDlg* chooser) {
    QCOMPARE(chooser->Games()->model()->rowCount(), 1000);
    QCOMPARE(chooser->Games()->model()->columnCount(), 6);
    chooser->Filter()->setText(date);
    const int left = chooser->Games()->model()->rowCount();
    QVERIFY(left >= 1 && left < 1000);
    for (int row = 0; row < left; ++row) {
      if (chooser->Games()->model()->index(row, 1).data().toString() == red &&
          chooser->Games()->model()->index(row, 0).data().toInt() == 501) {
        chooser->Games()->selectRow(row);
      }
    }
    QCOMPARE(chooser->Chosen(), 500);
    chooser->accept();
  });
  QVERIFY(app_->OpenGameFile(COLLECTION));
  QCOMPARE(QString::fromStdString(game_record->RedName()), red);
  QCOMPARE(game_record->Tag("Date"), date.toStdString());
  QVERIFY(Title().contains(QStringLiteral("（第 501 局）")));
  QCOMPARE(app_->Frame()->RecentGame(COLLECTION), 500);

  // From the recent list the same game opens without a question; a cancelled chooser leaves
  // the game on the board.
  app_->OnNewGame();
  emit app_->Frame()->RecentFileChosen(app_->Frame()->RecentFiles().first(), 500);
  QCOMPARE(QString::fromStdString(game_record->RedName()), red);
  WhenShown<CGameChooserDlg>([](CGameChooserDlg* chooser) {
    QCOMPARE(chooser->Chosen(), 500);  // the game last opened is at hand
    chooser->reject();
  });
  QVERIFY(!app_->OpenGameFile(COLLECTION));
  QCOMPARE(QString::fromStdString(game_record->RedName()), red);
}

void TestGameFiles::FileDialogsOpenInTheLastFolder() {
  QDir().mkpath(QStringLiteral("games"));
  const QString games = QDir::current().absoluteFilePath(QStringLiteral("games"));
  QVERIFY(Play(72, 42));
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    dialog->selectFile(games + QStringLiteral("/there.pgn"));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept is protected
  });
  app_->OnFileSave();
  QVERIFY(QFile::exists(games + QStringLiteral("/there.pgn")));
  QCOMPARE(RememberedFolder(FileFolder::GAMES), games);
  QString opened_in;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    opened_in = dialog->directory().absolutePath();
    dialog->reject();
  });
  app_->OnFileOpen();
  QCOMPARE(opened_in, games);
  // Kept in config.ini for the next start.
  SaveSettings();
  IniFile ini;
  ini.Load(SettingsPath());
  QCOMPARE(ini.ReadString("FOLDERS", "GAMES"), games);
}

void TestGameFiles::ChoosingPlayersAsksWhereToPlayFrom() {
  QVERIFY(Play(72, 42));  // 炮二平五
  QVERIFY(Play(79, 67));  // 马８进７
  const auto tervalo_plays_red = [](CPlayersDlg* dialog) {
    dialog->Box(SIDE_RED)->setCurrentIndex(1);
    dialog->accept();
  };
  // At the game's last move: no question.
  WhenShown<CPlayersDlg>(tervalo_plays_red);
  SetQuestionHook(AnswerQuestion);
  app_->OnChoosePlayers();
  QVERIFY(questions.isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(game_record->MoveCount() == 3, MOVE_TIMEOUT_MS);
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  app_->ChoosePlayers(PlayerChoice{}, PlayerChoice{});

  // Looking at the start: cancelled, nothing is played; "the last move" plays on after it.
  app_->OnHistoryFirst();
  for (const int answer : {2, 0}) {
    question_answer = answer;
    questions.clear();
    WhenShown<CPlayersDlg>(tervalo_plays_red);
    app_->OnChoosePlayers();
    QCOMPARE(questions.size(), 1);
    if (answer == 2) {
      QVERIFY(!app_->ComputerPlaysRed());
      QVERIFY(game_record->AtStart());
    }
  }
  QVERIFY(app_->ComputerPlaysRed());
  QTRY_VERIFY_WITH_TIMEOUT(!app_->ThinkThreadExists(), MOVE_TIMEOUT_MS);
  QVERIFY(!game_record->Tree().HasVariations());
}

void TestGameFiles::AChangedGameComesBackAfterTheProgramWasKilled() {
  // A game saved and dropped leaves no copy; nor does a program that ends normally.
  QVERIFY(Play(72, 42));
  app_->WriteAutosave();
  const QString slot = app_->AutosaveSlot()->Path();
  QVERIFY(slot.startsWith(Autosave::Folder()));
  QVERIFY(QFile::exists(slot));
  QVERIFY(app_->SaveGameFile(QDir::current().filePath(QStringLiteral("kept.pgn"))));
  QVERIFY(!QFile::exists(slot));
  QVERIFY(Play(79, 67));
  app_->WriteAutosave();
  QVERIFY(QFile::exists(slot));
  EndProgram(app_);
  QVERIFY(!QFile::exists(slot));

  // Another program plays two moves and is killed once they are copied; the next start offers
  // the game back. Declined, the copy goes; taken, the game is on the board, not yet saved.
  SetQuestionHook(AnswerQuestion);
  for (const int answer : {1, 0}) {
    QVERIFY(RunAndKillAChangedGame());
    question_answer = answer;
    questions.clear();
    QVERIFY(StartProgram(app_));
    QCOMPARE(questions.size(), 1);
    if (answer == 1) {
      QCOMPARE(game_record->MoveCount(), 0);
      QVERIFY(app_->AutosaveSlot()->LeftGame().isEmpty());
      app_->ExitInstance();
    }
  }
  QCOMPARE(game_record->MoveCount(), 2);
  QCOMPARE(game_record->LastNode()->from, int8_t{79});
  QVERIFY(app_->GameChanged());
  QVERIFY(app_->Frame()->isWindowModified());
  QVERIFY(app_->GameFile().isEmpty());
}

bool TestGameFiles::RunAndKillAChangedGame() {
  QDir().mkpath(QStringLiteral("child"));
  QProcess child;
  child.setWorkingDirectory(QDir::current().absoluteFilePath(QStringLiteral("child")));
  child.start(QStringLiteral(AUTOSAVE_CHILD), {});
  if (!child.waitForStarted(CHILD_TIMEOUT_MS)) return false;
  QByteArray said;
  const bool saved = QTest::qWaitFor(
      [&] {
        said += child.readAllStandardOutput();
        return said.contains("saved");
      },
      CHILD_TIMEOUT_MS);
  child.kill();
  return child.waitForFinished(CHILD_TIMEOUT_MS) && saved;
}

QTEST_MAIN(TestGameFiles)
#include "test_game_files.moc"
