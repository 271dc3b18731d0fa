// The program speaks Chinese in every dialog it shows: with Qt's own translations loaded, as the
// program loads them, every dialog that the commands open (the program's own, the file and print
// dialogs, the message boxes and questions) has its standard buttons in Chinese, and every
// message box carries the program's name in a title wide enough to be shown.

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>

#include "app/command_ids.h"
#include "app/dialogs/engine_edit_dialog.h"
#include "app/info_panel.h"
#include "app/qt_translations.h"
#include "app/save_question.h"
#include "app/tournament_window.h"
#include "app_fixture.h"
#include "engine/book/book_search.h"

using namespace app_fixture;

namespace {

const QString COLLECTION = QStringLiteral(HANBOREL_TESTDATA "/ccpd/collection-1000.pgn");
constexpr int WATCH_MS = 20;

// Closes every modal dialog as it comes up, after noting its title and any standard button
// whose text has no Chinese in it.
class DialogWatch : public QObject {
 public:
  DialogWatch() {
    connect(&timer_, &QTimer::timeout, this, &DialogWatch::Look);
    timer_.start(WATCH_MS);
  }

  QStringList seen;     // the titles of the dialogs, in order
  QStringList foreign;  // "title: button text"
  QStringList narrow;   // message boxes too narrow for their title

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    seen << modal->windowTitle();
    QList<QAbstractButton*> buttons;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      buttons = box->buttons();
      if (box->windowTitle() != QLatin1String("Hanborel") || box->sizeHint().width() < 300) {
        narrow << box->text();
      }
    }
    for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
      buttons += box->buttons();
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (QAbstractButton* button : buttons) {
      if (button->isVisible() && !button->text().contains(chinese)) {
        foreign << modal->windowTitle() + QStringLiteral(": ") + button->text();
      }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  QTimer timer_;
};

}  // namespace

class TestChineseButtons : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void EveryDialogOfTheCommandsSpeaksChinese();
  void MessageBoxesQuestionsAndInnerDialogsSpeakChinese();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<CHanborelApp> app_;
};

void TestChineseButtons::initTestCase() {
  folder_ = EnterScratchFolder();
  // The real boxes, which the watch answers.
  SetMessageBoxHook(nullptr);
  SetQuestionHook(nullptr);
  SetSaveQuestionHook(nullptr);
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
  app_ = std::make_unique<CHanborelApp>();
  app_->GameEngine().books().open_books(HANBOREL_APP_FOLDER);  // a book, for a row of the book page
  QVERIFY(app_->InitInstance());
  UseTestLimits();
}

void TestChineseButtons::cleanupTestCase() {
  EndProgram(app_);
}

void TestChineseButtons::EveryDialogOfTheCommandsSpeaksChinese() {
  const int commands[] = {
      ID_FILE_OPEN,      ID_FILE_SAVE,      ID_FILE_PRINT,        ID_POSITION_SETUP,
      ID_GAME_INFO,      ID_TIME_SETTINGS,  ID_MAKE_BOOK,         ID_BOARD_SCHEME,
      ID_ENGINE_MANAGER, ID_CHOOSE_PLAYERS, ID_ANALYSIS_SETTINGS, ID_APP_ABOUT,
  };
  for (int command : commands) {
    DialogWatch watch;
    QAction* action = app_->Frame()->Action(command);
    QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    action->trigger();
    QVERIFY2(!watch.seen.isEmpty(), qPrintable(action->text()));
    QVERIFY2(watch.foreign.isEmpty(), qPrintable(watch.foreign.join(QLatin1Char('\n'))));
    QVERIFY2(watch.narrow.isEmpty(), qPrintable(watch.narrow.join(QLatin1Char('\n'))));
  }
  // 引擎赛 is a window beside the main one, not a dialog: its buttons are the program's own.
  app_->Frame()->Action(ID_TOURNAMENT)->trigger();
  static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  QVERIFY(app_->TournamentWindow() != nullptr);
  for (QAbstractButton* button : app_->TournamentWindow()->findChildren<QAbstractButton*>())
    QVERIFY2(button->text().isEmpty() || button->text().contains(chinese),
             qPrintable(button->text()));
  app_->TournamentWindow()->close();
}

void TestChineseButtons::MessageBoxesQuestionsAndInnerDialogsSpeakChinese() {
  DialogWatch watch;
  ShowMessageBox(app_->Frame(), QStringLiteral("游戏结束"), QStringLiteral("结果：红胜"));
  AskQuestion(app_->Frame(), QStringLiteral("？"), {QStringLiteral("是"), QStringLiteral("否")});
  // A changed game asked about at 新棋局; the chooser of a collection; a book row's editor.
  const GuiBoard& board = game_record->Board();
  QVERIFY(PlayByClicks(*app_, GuiMove{board.squares[72], 0, 72, 42}));
  app_->Frame()->Action(ID_NEW_GAME)->trigger();
  QCOMPARE(game_record->MoveCount(), 1);  // the question was closed: cancelled
  app_->OpenGameFile(COLLECTION);
  QVERIFY(app_->Frame()->InfoPanel()->BookPage()->rowCount() > 0);
  emit app_->Frame()->InfoPanel()->BookRowActivated(0);
  QCOMPARE(watch.seen.size(), 5);
  CEngineEditDlg editor(EngineConfig{}, app_->Frame());
  editor.show();
  for (QAbstractButton* button : editor.findChild<QDialogButtonBox*>()->buttons()) {
    QVERIFY2(button->text().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
             qPrintable(button->text()));
  }
  QVERIFY2(watch.foreign.isEmpty(), qPrintable(watch.foreign.join(QLatin1Char('\n'))));
  QVERIFY2(watch.narrow.isEmpty(), qPrintable(watch.narrow.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestChineseButtons)
#include "test_chinese_buttons.moc"
